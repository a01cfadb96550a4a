#pragma once
// A video made of composed frames: the frames are handed to the ffmpeg program through a pipe,
// one after another, as raw pictures; ffmpeg encodes them as MP4 (H.264) or as an animated GIF.

#include "raster/status.h"
#include "tools/run_options.h"

#include <QProcess>
#include <cstdint>
#include <memory>
#include <string>

class QImage;

namespace antsim {

class TVideoEncoder {
public:
    /// The program's name, as looked up on the PATH.
    static constexpr const char* kProgram = "ffmpeg";

    TVideoEncoder() = default;
    /// Stops ffmpeg if it still runs (the video is then incomplete).
    ~TVideoEncoder();
    TVideoEncoder(const TVideoEncoder&) = delete;
    TVideoEncoder& operator=(const TVideoEncoder&) = delete;

    /// Starts ffmpeg writing `path` in `format`, for frames of width × height at `fps` frames a
    /// second; into the file `writeTo` instead when given (messages still name `path`). Fails,
    /// naming what is missing, when ffmpeg is not installed or does not start.
    TStatus Start(const std::string& path, TVideoFormat format, int32_t width, int32_t height, int fps,
                  const std::string& writeTo = {});
    /// Hands one frame (32 bits a dot, the top byte ignored, of the size given to Start) to ffmpeg.
    TStatus Add(const QImage& frame);
    /// Ends the input, waits for ffmpeg to write the file and says whether it did.
    TStatus Finish();
    int64_t FramesAdded() const { return framesAdded_; }

private:
    TStatus Failed(const std::string& what);

    std::unique_ptr<QProcess> process_;
    std::string path_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int64_t framesAdded_ = 0;
};

} // namespace antsim
