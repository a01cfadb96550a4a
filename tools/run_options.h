#pragma once
// The command line of antsim-run: what to run, what to do between frames and what to write.

#include "raster/status.h"
#include "simulation/action.h"
#include "tools/stop_condition.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace antsim {

/// One scripted input, applied between frames the way the window applies a mouse press or an
/// Enter in a parameter field, with the argument it came from for messages.
struct TRunAction {
    TAction Action;      // Action.Frame: the world's frame before which it applies
    std::string Source;
};

/// The video formats --video writes, by the file name's ending.
enum class TVideoFormat { None, Mp4, Gif };

struct TRunOptions {
    /// Empty: the working folder, or the installed pictures when it has none (FindDataFolder).
    std::string DataDir;
    int64_t Ticks = 1000;
    /// Whether --ticks was given; without it a session runs to its end.
    bool TicksGiven = false;
    /// The random source's seed for the start-up; none: 0, or the saved state's or session's.
    std::optional<uint32_t> Seed;
    /// The --at actions, in the order they must be applied: by frame, then in command-line order.
    std::vector<TRunAction> Actions;
    std::string LoadStateFile;
    std::string SaveStateFile;
    std::string SessionFile;
    /// Of a session holding two futures, the one to replay (1 or 2); 0: not given (the first).
    int Branch = 0;
    std::string RecordFile;
    std::string DumpFile;
    std::string LandmarksFile;
    std::string SpawnMaskFile;
    std::string FrameFile;
    /// Pictures of every Every-th frame into FramesDir and/or into the video VideoFile.
    std::string FramesDir;
    std::string VideoFile;
    TVideoFormat VideoFormat = TVideoFormat::None;
    int64_t Every = 1;
    int Fps = 60;
    std::string ResultFile;
    /// The counters every Every-th frame (kSeriesEvery unless --every was given) as CSV into
    /// SeriesFile and/or as a chart into ChartFile.
    std::string SeriesFile;
    std::string ChartFile;
    bool EveryGiven = false;
    /// --until: the run ends at the first frame at which it holds, or after Ticks frames.
    std::optional<TStopCondition> Until;
    bool Stats = false;
    bool Help = false;
};

/// What an output of the runner holds.
enum class TRunOutputKind { Ants, Landmarks, SpawnMask, Frame, State, Result, Series, Chart, Record, Frames, Video };

/// How the runner writes an output.
enum class TOutputHow {
    Whole,  // made once the run is over, written under a temporary name and renamed into place
    Stream, // written line by line as the run goes (a session), so that a killed run leaves it
    Frames, // a folder of pictures, each written whole as its frame comes
    Video,  // written by ffmpeg under a temporary name, renamed into place once it is complete
};

/// One output of the runner: its option, where TRunOptions keeps its file, what it holds, how it
/// is written.
struct TRunOutput {
    std::string_view Option;
    std::string TRunOptions::*File;
    TRunOutputKind Kind;
    TOutputHow How;
};

/// Every output of the runner, in the order the whole ones are written at the end.
inline constexpr TRunOutput kRunOutputs[] = {
    {"--dump", &TRunOptions::DumpFile, TRunOutputKind::Ants, TOutputHow::Whole},
    {"--landmarks", &TRunOptions::LandmarksFile, TRunOutputKind::Landmarks, TOutputHow::Whole},
    {"--spawn-mask", &TRunOptions::SpawnMaskFile, TRunOutputKind::SpawnMask, TOutputHow::Whole},
    {"--frame", &TRunOptions::FrameFile, TRunOutputKind::Frame, TOutputHow::Whole},
    {"--save-state", &TRunOptions::SaveStateFile, TRunOutputKind::State, TOutputHow::Whole},
    {"--record", &TRunOptions::RecordFile, TRunOutputKind::Record, TOutputHow::Stream},
    {"--video", &TRunOptions::VideoFile, TRunOutputKind::Video, TOutputHow::Video},
    {"--result", &TRunOptions::ResultFile, TRunOutputKind::Result, TOutputHow::Whole},
    {"--series", &TRunOptions::SeriesFile, TRunOutputKind::Series, TOutputHow::Whole},
    {"--chart", &TRunOptions::ChartFile, TRunOutputKind::Chart, TOutputHow::Whole},
    {"--frames", &TRunOptions::FramesDir, TRunOutputKind::Frames, TOutputHow::Frames},
};

inline constexpr int kMaxVideoFps = 1000;
/// Frames between two samples of --series and --chart when --every is not given.
inline constexpr int64_t kSeriesEvery = 100;

/// Reads the arguments after the program name: the options, or a message naming the bad argument.
/// "--name value" and "--name=value" both work.
TResult<TRunOptions> ParseRunArguments(const std::vector<std::string>& args);

/// Whether the run's frames, firstFrame … firstFrame + Ticks, stay within kMaxFrame and every --at
/// action's frame lies among them; if not, the message names what does not.
TStatus CheckActionFrames(const TRunOptions& options, int64_t firstFrame);
/// Whether `name` is one --frames writes into its folder: frame-, at least six digits, .png.
bool IsFramePictureName(const std::string& name);
/// Whether no output names an input (`inputs`: each an option or a description, and its file),
/// another output, or a picture of the frames folder, and no input is such a picture; if one
/// does, the message names both.
TStatus CheckOutputsApart(const TRunOptions& options,
                          const std::vector<std::pair<std::string, std::string>>& inputs);

/// The help texts' layout: option descriptions start in this column and lines end by this one.
inline constexpr int kHelpIndent = 22;
inline constexpr int kHelpWidth = 96;

/// The usage text, ending in a newline.
std::string RunUsage();

} // namespace antsim
