#include "fuzz/picture_fuzz_check.h"

#include "raster/picture_loader.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace antsim {

namespace {

// The playfield's limits, but a million dots at most: inputs claiming bigger pictures take the
// "too large" path instead of seconds of decoding each.
constexpr TPictureLimits kFuzzLimits{kPlayfieldPictureLimits.MaxSide, 1024 * 1024};

// Qt's readers log their complaints; thousands of runs a second would drown the fuzzer's output.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

[[noreturn]] void Broken(const char* what)
{
    fprintf(stderr, "picture loader broke its promise: %s\n", what);
    std::abort();
}

} // namespace

void CheckPictureDecoding(const std::uint8_t* data, std::size_t size, PictureKind kind)
{
    static const bool quiet = (qInstallMessageHandler(Quiet), true);
    (void)quiet;

    const std::string name = kind == PictureKind::Jpeg ? "fuzz.jpg" : "fuzz.bmp";
    QImage marker(1, 1, QImage::Format_RGB32);
    marker.fill(0x00123456u);
    QImage out = marker;
    const TStatus status = LoadPictureFromMemory(data, size, kind, name, kFuzzLimits, out);
    if (!status.IsOk()) {
        if (out.cacheKey() != marker.cacheKey())
            Broken("a failure changed the output");
        if (status.Message().find("\"" + name + "\"") == std::string::npos)
            Broken("the message does not name the file");
        return;
    }
    if (out.format() != QImage::Format_RGB32)
        Broken("the picture is not Format_RGB32");
    if (out.width() < 1 || out.height() < 1 || out.width() > kFuzzLimits.MaxSide ||
        out.height() > kFuzzLimits.MaxSide ||
        static_cast<long long>(out.width()) * out.height() > kFuzzLimits.MaxDots)
        Broken("the picture's size is outside the limits");
    for (int y = 0; y < out.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(out.constScanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if (row[x] >> 24 != 0)
                Broken("a dot has a non-zero top byte");
    }
}

} // namespace antsim
