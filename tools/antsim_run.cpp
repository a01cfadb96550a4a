// antsim-run: the window's simulation without the window. It starts up exactly as the program does,
// runs a number of frames, applies scripted mouse presses and parameter entries between them and
// writes the state it ends with, so that runs can be compared, tested and timed.

#include "simulation/action_check.h"
#include "simulation/data_folder.h"
#include "simulation/entry_text.h"
#include "simulation/playback.h"
#include "simulation/session.h"
#include "simulation/session_start.h"
#include "simulation/world.h"
#include "simulation/world_pictures.h"
#include "tools/run_identity.h"
#include "tools/run_metrics.h"
#include "tools/run_options.h"
#include "tools/run_output.h"
#include "tools/run_start.h"
#include "tools/video_encoder.h"
#include "view/series.h"
#include "view/series_chart.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace antsim;

namespace {

using TClock = std::chrono::steady_clock;

constexpr const char* kProgram = "antsim-run";

int Fail(int code, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    return code;
}

// A progress line on a terminal, for runs that take more than a moment; nothing on a file or pipe.
class TProgress {
public:
    explicit TProgress(int64_t total) : total_(total), start_(TClock::now()), enabled_(::isatty(STDERR_FILENO) == 1) {}

    /// `pictures`: how many frames were written as pictures so far, shown when not negative.
    void Update(int64_t done, int64_t pictures = -1)
    {
        if (!enabled_)
            return;
        const TClock::time_point now = TClock::now();
        if (now - start_ < std::chrono::seconds(1) || now - lastShown_ < std::chrono::milliseconds(200))
            return;
        lastShown_ = now;
        const double seconds = std::chrono::duration<double>(now - start_).count();
        const std::string written = pictures < 0 ? std::string() : ", " + std::to_string(pictures) + " pictures";
        std::fprintf(stderr, "\r\033[K%s: frame %lld of %lld (%s frames/s%s)", kProgram, static_cast<long long>(done),
                     static_cast<long long>(total_), FormatFixed(double(done) / seconds, 0).c_str(), written.c_str());
        std::fflush(stderr);
        shown_ = true;
    }

    void Finish()
    {
        if (shown_) {
            std::fputs("\r\033[K", stderr);
            std::fflush(stderr);
        }
    }

private:
    int64_t total_;
    TClock::time_point start_;
    TClock::time_point lastShown_{};
    bool enabled_;
    bool shown_ = false;
};

constexpr QSize kChartSize(960, 540);

/// What reading the command line and the inputs gives: a world at the run's first frame, and all
/// the run needs to go on from there.
struct TRunPlan {
    TRunOptions Options;
    TWorld World;
    std::string StartFile; // the saved state the run starts from; empty: the start-up
    std::vector<TRunAction> Actions;
    /// What --result records the run as (RunIdentity).
    std::string Identity;
    int64_t FirstFrame = 0;
    int64_t LastFrame = 0;
    double StartupSeconds = 0;
    TClock::time_point RunBegin;
};

/// What the run leaves for the outputs.
struct TRunTrack {
    TSimulationStats StatsBefore;
    std::optional<TMetricsWatcher> Metrics;
    std::vector<TSeriesSample> Samples;
    TClock::duration FrameTime{};
    double RunSeconds = 0;
    bool Completed = false; // every frame ran: the outputs made at the end can be written
    /// With --until: the frame at which the condition held, if it did.
    std::optional<int64_t> StopFrame;
};

int UsageError(const std::string& message)
{
    // One line that stays on the screen, not the whole usage after it.
    std::fprintf(stderr, "%s: %s\n%s: see '%s --help' for the options\n", kProgram, message.c_str(), kProgram,
                 kProgram);
    return 2;
}

// Every output must be something that can be written, apart from every input and from the
// others; checked before the run, so that nothing is lost to a mistake found at its end.
int CheckOutputs(const TRunPlan& plan)
{
    const TRunOptions& options = plan.Options;
    std::vector<std::pair<std::string, std::string>> inputs{{"option '--load-state'", options.LoadStateFile},
                                                            {"option '--session'", options.SessionFile},
                                                            {"the saved state the session starts from", plan.StartFile}};
    for (const std::string& picture : WorldPictureFiles(options.DataDir))
        inputs.emplace_back("a picture of '--data'", picture);
    if (TStatus status = CheckOutputsApart(options, inputs); !status)
        return UsageError(status.Message());
    for (const TRunOutput& output : kRunOutputs) {
        const std::string& file = options.*(output.File);
        if (file.empty() || output.How == TOutputHow::Frames)
            continue;
        if (TStatus status = CheckOutputPath(file); !status)
            return Fail(1, status.Message());
    }
    if (!options.FramesDir.empty()) {
        std::error_code code;
        std::filesystem::create_directories(options.FramesDir, code);
        if (!std::filesystem::is_directory(options.FramesDir))
            return Fail(1, "cannot write pictures into '" + options.FramesDir + "': " +
                               (code ? code.message() : std::string("it is not a folder")));
        // A picture already there under a frame's name may be a symbolic link to an input, which
        // writing the picture would go through (a plain file, even a hard link, is only replaced).
        for (const auto& entry : std::filesystem::directory_iterator(options.FramesDir, code))
            for (const auto& [input, inputFile] : inputs)
                if (!inputFile.empty() && entry.is_symlink(code) &&
                    IsFramePictureName(entry.path().filename().string()) && SamePath(entry.path().string(), inputFile))
                    return UsageError("'" + entry.path().string() + "' in the '--frames' folder leads to " + input +
                                      " ('" + inputFile + "'): an output never writes over an input");
    }
    return 0;
}

// Reading the options and the inputs: the pictures, the start (the start-up, a saved state or a
// session's start), the scripted actions; then the outputs are checked. Not 0: the exit code.
int PlanRun(const std::vector<std::string>& args, TRunPlan& plan)
{
    const TResult<TRunOptions> parsed = ParseRunArguments(args);
    if (!parsed)
        return UsageError(parsed.Message());
    TRunOptions& options = plan.Options;
    options = *parsed; // a copy: without --ticks a session's end decides the number of frames
    if (options.DataDir.empty()) { // without --data: the working folder, or the installed pictures
        options.DataDir = FindDataFolder(ProgramFolder());
        if (const std::string note = DataFolderNote(options.DataDir); !note.empty())
            std::fprintf(stderr, "antsim-run: %s\n", note.c_str());
    }
    const TClock::time_point startupBegin = TClock::now();
    TWorldPicturesPtr pictures;
    if (TStatus status = LoadWorldPictures(options.DataDir, pictures); !status)
        return Fail(1, status.Message());
    plan.RunBegin = TClock::now();
    TWorld& world = plan.World;
    world.Pictures = pictures;
    TRunStart start;
    const TStatus started = StartRun(options, world, start);
    if (!start.CutShort.empty())
        std::fprintf(stderr, "%s: '%s': %s\n", kProgram, options.SessionFile.c_str(), start.CutShort.c_str());
    if (!started)
        return Fail(1, started.Message());
    plan.StartFile = start.StartFile;
    if (!options.SessionFile.empty() || !options.LoadStateFile.empty())
        if (TStatus status = CheckActionFrames(options, world.Frame); !status)
            return UsageError(status.Message());
    // A scripted action the world would refuse (or a press off the playfield, which does nothing)
    // is a mistake, refused before the run; a session's recorded actions replay as they happened.
    for (const TRunAction& action : options.Actions)
        if (TStatus status = CheckAction(world, action.Action); !status)
            return UsageError("bad argument '" + action.Source + "': " + status.Message());
    plan.StartupSeconds = std::chrono::duration<double>(TClock::now() - startupBegin).count();
    plan.FirstFrame = world.Frame;
    plan.LastFrame = plan.FirstFrame + options.Ticks;
    plan.Actions = ScriptedActions(start.Session, options, plan.LastFrame);
    TRunDescription description{pictures->Fingerprint, world.StartSeed, {}, options.Ticks, {},
                                options.Until ? options.Until->Text : std::string()};
    if (!plan.StartFile.empty())
        description.StartDigest = HexDigest(world.SaveState());
    for (const TRunAction& action : plan.Actions)
        description.Actions.push_back(action.Action);
    plan.Identity = RunIdentity(description);
    return CheckOutputs(plan);
}

// The outputs written as the run goes: the session, the pictures of frames, the video.
class TRunStreams {
public:
    int Open(const TRunPlan& plan)
    {
        const TRunOptions& options = plan.Options;
        // The encoder first: a run that cannot make its video stops before the recording, which
        // replaces its file the moment it starts, is begun.
        if (!options.VideoFile.empty()) {
            const std::string suffix = options.VideoFormat == TVideoFormat::Mp4 ? ".mp4" : ".gif";
            if (TStatus status = videoFile_.Create(options.VideoFile, true, suffix); !status)
                return Fail(1, OutputFailure(options.VideoFile, status).Message());
            if (TStatus status = video_.Start(options.VideoFile, options.VideoFormat, plan.World.Width(),
                                              plan.World.Height(), options.Fps, videoFile_.PartPath());
                !status)
                return Fail(1, status.Message());
        }
        if (!options.RecordFile.empty()) {
            TSession head;
            head.Fingerprint = plan.World.Pictures->Fingerprint;
            head.Seed = plan.World.StartSeed;
            if (!plan.StartFile.empty())
                head.Start = SessionRelativePath(plan.StartFile, options.RecordFile);
            if (TStatus status = recorder_.Open(options.RecordFile, head); !status)
                return Fail(1, status.Message());
        }
        exporting_ = !options.FramesDir.empty() || !options.VideoFile.empty();
        return 0;
    }
    bool Exporting() const { return exporting_; }
    int64_t Pictures() const { return pictures_; }

    int Applied(const TAction& action)
    {
        if (TStatus status = recorder_.Add(TSessionEvent::Applied(action)); !status)
            return Fail(1, status.Message());
        return 0;
    }

    int Picture(const TRunOptions& options, TWorld& world)
    {
        world.Compose();
        const QImage& frame = world.Map->BackBuffer->Bitmap;
        if (!options.FramesDir.empty()) {
            const std::string path = FramePicturePath(options.FramesDir, world.Frame);
            const std::string png = FramePng(frame);
            if (png.empty())
                return Fail(1, "cannot encode the frame as PNG for '" + path + "'");
            if (TStatus status = WriteFileWhole(path, png); !status)
                return Fail(1, status.Message());
        }
        if (!options.VideoFile.empty())
            if (TStatus status = video_.Add(frame); !status)
                return Fail(1, status.Message());
        ++pictures_;
        return 0;
    }

    int Finish(const TRunOptions& options, int64_t endFrame)
    {
        int exitCode = 0;
        if (TStatus status = recorder_.Finish(endFrame); !status)
            exitCode = Fail(1, status.Message());
        if (!options.VideoFile.empty()) {
            TStatus status = video_.Finish();
            if (status)
                status = OutputFailure(options.VideoFile, videoFile_.Commit());
            if (!status)
                exitCode = Fail(1, status.Message());
        }
        return exitCode;
    }

private:
    TSessionWriter recorder_;
    TOutputFile videoFile_;
    TVideoEncoder video_;
    bool exporting_ = false;
    int64_t pictures_ = 0;
};

// Warns of a speed entry that the speed field refused for being beyond the playfield's limit
// (other refused texts, such as "abc", go by silently, as in the window).
void WarnSpeedRefused(const TRunAction& action, const TWorld& world)
{
    const std::optional<float> speed = ParseSpeed(action.Action.Text);
    if (action.Action.Kind == TAction::TKind::Speed && speed && !world.SpeedFits(*speed))
        std::fprintf(stderr, "%s: %s: the speed field refuses it: at most %s in magnitude (the longest step the "
                             "playfield holds); the speed stays %s\n",
                     kProgram, action.Source.c_str(), FormatReal(world.MaxSpeed()).c_str(),
                     FormatReal(world.Settings.Speed).c_str());
}

// Running: the frames from the first to the last, the actions due before each, the pictures and
// the samples of the frames asked for.
int RunFrames(TRunPlan& plan, TRunTrack& track)
{
    const TRunOptions& options = plan.Options;
    TWorld& world = plan.World;
    TRunStreams streams;
    if (int code = streams.Open(plan); code != 0)
        return code;
    track.StatsBefore = world.Stats;
    track.Metrics.emplace(world, options.Ticks, options.Until.has_value());
    TProgress progress(options.Ticks);
    const bool sampling = !options.SeriesFile.empty() || !options.ChartFile.empty();
    const int64_t sampleEvery = options.EveryGiven ? options.Every : kSeriesEvery;
    // The actions come out of the playback in the order of plan.Actions, which is sorted alike:
    // the next one handed over is the one whose source a warning names.
    std::vector<TAction> actions;
    for (const TRunAction& action : plan.Actions)
        actions.push_back(action.Action);
    TPlayback playback(std::move(actions));
    size_t applied = 0;
    int code = 0;
    TClock::time_point stepBegin;
    TPlayHooks hooks;
    hooks.Applied = [&](const TAction& action, bool taken) {
        if (!taken)
            WarnSpeedRefused(plan.Actions[applied], world);
        ++applied;
        code = streams.Applied(action);
        return code == 0 ? TStatus::Ok() : TStatus::Error("");
    };
    hooks.AtFrame = [&](const TWorld& at) {
        if (streams.Exporting() && (at.Frame - plan.FirstFrame) % options.Every == 0)
            if (code = streams.Picture(options, world); code != 0)
                return TStatus::Error("");
        if (sampling && (at.Frame - plan.FirstFrame) % sampleEvery == 0)
            track.Samples.push_back(TakeSample(at));
        if (options.Until && !track.StopFrame && options.Until->Holds(at, track.StatsBefore))
            track.StopFrame = at.Frame;
        stepBegin = TClock::now();
        return TStatus::Ok();
    };
    hooks.Stepped = [&](const TWorld& at) {
        track.FrameTime += TClock::now() - stepBegin;
        track.Metrics->AfterFrame(at);
        progress.Update(at.Frame - plan.FirstFrame, streams.Exporting() ? streams.Pictures() : -1);
    };
    hooks.Stop = [&] { return track.StopFrame.has_value(); };
    const TStatus played = PlayTo(world, playback, plan.LastFrame, hooks);
    progress.Finish();
    if (!played && !track.StopFrame)
        return code;
    track.RunSeconds = std::chrono::duration<double>(TClock::now() - plan.RunBegin).count();
    track.Completed = true;
    return streams.Finish(options, world.Frame);
}

// What a whole output holds, made from the run's end, or why it cannot be made.
TResult<std::string> OutputBytes(TRunOutputKind kind, TRunPlan& plan, const TRunTrack& track)
{
    TWorld& world = plan.World;
    std::string png;
    switch (kind) {
    case TRunOutputKind::Ants: return AntsCsv(world);
    case TRunOutputKind::Landmarks: return LandmarksCsv(world);
    case TRunOutputKind::SpawnMask: return SpawnMaskPgm(*world.SpawnMask());
    case TRunOutputKind::State: return world.SaveState();
    case TRunOutputKind::Result: {
        TRunMetrics metrics = track.Metrics->Finish(world, track.RunSeconds);
        metrics.Until = plan.Options.Until.has_value();
        metrics.StopFrame = track.StopFrame;
        return ResultCsv(metrics) + ResultIdentityLine(plan.Identity);
    }
    case TRunOutputKind::Series: return SeriesCsv(track.Samples);
    case TRunOutputKind::Chart:
        png = FramePng(RenderSeriesChart(track.Samples, kChartSize));
        if (png.empty())
            return TStatus::Error("cannot encode the chart as PNG");
        return png;
    case TRunOutputKind::Frame:
        world.Compose();
        png = FramePng(world.Map->BackBuffer->Bitmap);
        if (png.empty())
            return TStatus::Error("cannot encode the frame as PNG");
        return png;
    case TRunOutputKind::Record:
    case TRunOutputKind::Frames:
    case TRunOutputKind::Video: break; // written as the run goes
    }
    return std::string();
}

// Writing the outputs made at the end, each whole or not at all; then the statistics line.
int WriteOutputs(TRunPlan& plan, const TRunTrack& track)
{
    int exitCode = 0;
    for (const TRunOutput& output : kRunOutputs) {
        const std::string& file = plan.Options.*(output.File);
        if (file.empty() || output.How != TOutputHow::Whole)
            continue;
        const TResult<std::string> bytes = OutputBytes(output.Kind, plan, track);
        if (!bytes)
            exitCode = Fail(1, bytes.Message() + " for '" + file + "'");
        else if (TStatus status = WriteFileWhole(file, *bytes); !status)
            exitCode = Fail(1, status.Message());
    }
    if (!plan.Options.Stats)
        return exitCode;
    const TWorld& world = plan.World;
    const int64_t ticks = plan.Options.Ticks;
    const int64_t framesRun = world.Frame - plan.FirstFrame; // fewer than ticks when --until held
    const double seconds = std::chrono::duration<double>(track.FrameTime).count();
    const double msPerTick = framesRun > 0 ? seconds * 1000 / double(framesRun) : 0;
    std::string line = "{\"ticks\":" + std::to_string(ticks) + ",\"frame\":" + std::to_string(world.Frame) +
                       ",\"ants\":" + std::to_string(world.Ants.size()) + ",\"seconds\":" + FormatFixed(seconds, 6) +
                       ",\"ms_per_tick\":" + FormatFixed(msPerTick, 4) +
                       ",\"startup_seconds\":" + FormatFixed(plan.StartupSeconds, 6) +
                       ",\"landmarks\":" + std::to_string(world.Landmarks().size()) +
                       ",\"pickups\":" + std::to_string(world.Stats.FoodPickups - track.StatsBefore.FoodPickups) +
                       ",\"deliveries\":" +
                       std::to_string(world.Stats.FoodDeliveries - track.StatsBefore.FoodDeliveries) +
                       ",\"seed\":" + std::to_string(world.StartSeed);
    if (plan.Options.Until)
        line += ",\"stop_frame\":" + (track.StopFrame ? std::to_string(*track.StopFrame) : std::string("null"));
    line += "}\n";
    std::fputs(line.c_str(), stdout);
    if (std::fflush(stdout) != 0)
        exitCode = Fail(1, "cannot write the statistics to standard output");
    return exitCode;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (std::find_if(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; }) !=
        args.end()) {
        std::fputs(RunUsage().c_str(), stdout);
        return 0;
    }
    // Pictures are read and written through Qt's image classes and the chart is drawn with
    // widgets, under an application object; no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QuietRuntimeFolderNotice();
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    // A run ended by a signal leaves every output as it was before, and no temporary file.
    RemovePartFilesOnTermination();

    TRunPlan plan;
    if (int code = PlanRun(args, plan); code != 0)
        return code;
    TRunTrack track;
    const int runCode = RunFrames(plan, track);
    if (!track.Completed)
        return runCode;
    const int writeCode = WriteOutputs(plan, track);
    return runCode != 0 ? runCode : writeCode;
}
