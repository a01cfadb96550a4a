#pragma once
// The command line of antsim-run: what to run, what to do between frames and what to write.

#include "simulation/action.h"

#include <cstdint>
#include <optional>
#include <string>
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
    bool Stats = false;
    bool Help = false;
};

inline constexpr int kMaxVideoFps = 1000;
/// Frames between two samples of --series and --chart when --every is not given.
inline constexpr int64_t kSeriesEvery = 100;

/// The outcome of reading the command line: options, or a message naming the bad argument.
struct TRunParse {
    std::optional<TRunOptions> Options;
    std::string Error;
};

/// Reads the arguments after the program name. "--name value" and "--name=value" both work.
TRunParse ParseRunArguments(const std::vector<std::string>& args);

/// Empty when every --at action's frame lies in firstFrame … firstFrame + Ticks, else a message
/// naming the first one that does not.
std::string CheckActionFrames(const TRunOptions& options, int64_t firstFrame);

/// The usage text, ending in a newline.
std::string RunUsage();

} // namespace antsim
