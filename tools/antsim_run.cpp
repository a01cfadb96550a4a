// antsim-run: the window's simulation without the window. It starts up exactly as the program does,
// runs a number of frames, applies scripted mouse presses and parameter entries between them and
// writes the state it ends with, so that runs can be compared, tested and timed.

#include "simulation/data_folder.h"
#include "simulation/session.h"
#include "simulation/session_start.h"
#include "simulation/world.h"
#include "tools/run_metrics.h"
#include "tools/run_options.h"
#include "tools/run_output.h"
#include "tools/video_encoder.h"
#include "view/series.h"
#include "view/series_chart.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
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

struct TOutputs {
    TOutputFile Dump, Landmarks, SpawnMask, Frame, State, Result, Series, Chart;
};

bool OpenOutputs(const TRunOptions& options, TOutputs& outputs, std::string& error)
{
    const std::pair<const std::string*, TOutputFile*> files[] = {
        {&options.DumpFile, &outputs.Dump},
        {&options.LandmarksFile, &outputs.Landmarks},
        {&options.SpawnMaskFile, &outputs.SpawnMask},
        {&options.FrameFile, &outputs.Frame},
        {&options.SaveStateFile, &outputs.State},
        {&options.ResultFile, &outputs.Result},

        {&options.SeriesFile, &outputs.Series},
        {&options.ChartFile, &outputs.Chart}};
    for (const auto& [path, file] : files)
        if (!path->empty() && !file->Open(*path, error))
            return false;
    return true;
}

/// The folder for --frames, made when missing; on failure `error` says why.
bool MakeFramesDir(const std::string& dir, std::string& error)
{
    std::error_code code;
    std::filesystem::create_directories(dir, code);
    if (!std::filesystem::is_directory(dir)) {
        error = "cannot write pictures into '" + dir + "': " +
                (code ? code.message() : std::string("it is not a folder"));
        return false;
    }
    return true;
}


} // namespace

int main(int argc, char** argv)
{
    const TRunParse parse = ParseRunArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!parse.Options) {
        std::fprintf(stderr, "%s: %s\n\n%s", kProgram, parse.Error.c_str(), RunUsage().c_str());
        return 2;
    }
    // A copy: without --ticks a session's end decides the number of frames, and without --data
    // the pictures are looked for.
    TRunOptions options = *parse.Options;
    if (options.DataDir.empty())
        options.DataDir = FindDataFolder(ProgramFolder());
    if (options.Help) {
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

    const TClock::time_point startupBegin = TClock::now();
    TWorldPicturesPtr pictures;
    if (TStatus status = LoadWorldPictures(options.DataDir, pictures); !status)
        return Fail(1, status.Message());
    const TClock::time_point runBegin = TClock::now();
    TWorld world;
    world.Pictures = pictures;
    TSession session;
    std::string startFile = options.LoadStateFile;
    if (!options.SessionFile.empty()) {
        // The whole file is read and checked, its start too, before anything runs.
        if (TStatus status = ReadSession(options.SessionFile, session); !status)
            return Fail(1, status.Message());
        if (TStatus status = StartSession(session, world); !status)
            return Fail(1, status.Message());
        if (!options.TicksGiven)
            options.Ticks = session.EndFrame(world.Frame) - world.Frame;
        startFile = session.StartPath();
    } else if (options.LoadStateFile.empty()) {
        world.Create(pictures, options.Seed.value_or(0));
    } else if (TStatus status = world.Load(options.LoadStateFile); !status) {
        return Fail(1, status.Message());
    }
    if (!options.SessionFile.empty() || !options.LoadStateFile.empty())
        if (std::string error = CheckActionFrames(options, world.Frame); !error.empty()) {
            std::fprintf(stderr, "%s: %s\n\n%s", kProgram, error.c_str(), RunUsage().c_str());
            return 2;
        }
    const double startupSeconds = std::chrono::duration<double>(TClock::now() - startupBegin).count();
    const int64_t firstFrame = world.Frame;
    const int64_t lastFrame = firstFrame + options.Ticks;

    // The session's actions up to the last frame, then the --at ones; at the same frame the
    // session's come first.
    std::vector<TRunAction> actions;
    {
        const std::vector<TAction> recorded = session.Actions();
        const std::vector<int64_t> lines = session.ActionLines();
        for (size_t i = 0; i < recorded.size(); ++i)
            if (recorded[i].Frame <= lastFrame)
                actions.push_back({recorded[i], options.SessionFile + ":" + std::to_string(lines[i])});
        actions.insert(actions.end(), options.Actions.begin(), options.Actions.end());
        std::stable_sort(actions.begin(), actions.end(),
                         [](const TRunAction& a, const TRunAction& b) { return a.Action.Frame < b.Action.Frame; });
    }

    TOutputs outputs;
    std::string error;
    if (!OpenOutputs(options, outputs, error))
        return Fail(1, error);
    if (!options.FramesDir.empty() && !MakeFramesDir(options.FramesDir, error))
        return Fail(1, error);
    if (!options.VideoFile.empty()) {
        // Named up front, so that a video that cannot be written stops the run before it starts.
        TOutputFile video;
        if (!video.Open(options.VideoFile, error) || !video.WriteAndClose({}, error))
            return Fail(1, error);
    }
    TSessionWriter recorder;
    if (!options.RecordFile.empty()) {
        TSession head;
        head.Fingerprint = pictures->Fingerprint;
        head.Seed = world.StartSeed;
        if (!startFile.empty())
            head.Start = SessionRelativePath(startFile, options.RecordFile);
        if (TStatus status = recorder.Open(options.RecordFile, head); !status)
            return Fail(1, status.Message());
    }
    TVideoEncoder video;
    if (!options.VideoFile.empty())
        if (TStatus status = video.Start(options.VideoFile, options.VideoFormat, world.Width(), world.Height(),
                                         options.Fps);
            !status)
            return Fail(1, status.Message());
    const bool exporting = !options.FramesDir.empty() || !options.VideoFile.empty();
    int64_t pictureCount = 0;

    const TSimulationStats statsBefore = world.Stats;
    TMetricsWatcher metrics(world, options.Ticks);
    TClock::duration frameTime{};
    TProgress progress(options.Ticks);
    const bool sampling = outputs.Series.IsOpen() || outputs.Chart.IsOpen();
    const int64_t sampleEvery = options.EveryGiven ? options.Every : kSeriesEvery;
    std::vector<TSeriesSample> samples;
    auto next = actions.begin();
    for (;;) {
        for (; next != actions.end() && next->Action.Frame == world.Frame; ++next) {
            world.Apply(next->Action);
            if (TStatus status = recorder.Add(TSessionEvent::Applied(next->Action)); !status) {
                progress.Finish();
                return Fail(1, status.Message());
            }
        }
        if (exporting && (world.Frame - firstFrame) % options.Every == 0) {
            world.Compose();
            const QImage& frame = world.Map->BackBuffer->Bitmap;
            if (!options.FramesDir.empty()) {
                const std::string path = FramePicturePath(options.FramesDir, world.Frame);
                const std::string png = FramePng(frame);
                TOutputFile file;
                if (png.empty())
                    error = "cannot encode the frame as PNG for '" + path + "'";
                if (png.empty() || !file.Open(path, error) || !file.WriteAndClose(png, error)) {
                    progress.Finish();
                    return Fail(1, error);
                }
            }
            if (!options.VideoFile.empty())
                if (TStatus status = video.Add(frame); !status) {
                    progress.Finish();
                    return Fail(1, status.Message());
                }
            ++pictureCount;
        }
        if (sampling && (world.Frame - firstFrame) % sampleEvery == 0)
            samples.push_back(TakeSample(world));
        if (world.Frame == lastFrame)
            break;
        const TClock::time_point begin = TClock::now();
        world.Step();
        frameTime += TClock::now() - begin;
        metrics.AfterFrame(world);
        progress.Update(world.Frame - firstFrame, exporting ? pictureCount : -1);
    }
    progress.Finish();
    const double runSeconds = std::chrono::duration<double>(TClock::now() - runBegin).count();

    int exitCode = 0;
    if (TStatus status = recorder.Finish(world.Frame); !status)
        exitCode = Fail(1, status.Message());
    if (!options.VideoFile.empty())
        if (TStatus status = video.Finish(); !status)
            exitCode = Fail(1, status.Message());
    if (outputs.Dump.IsOpen() && !outputs.Dump.WriteAndClose(AntsCsv(world), error))
        exitCode = Fail(1, error);
    if (outputs.Landmarks.IsOpen() && !outputs.Landmarks.WriteAndClose(LandmarksCsv(world), error))
        exitCode = Fail(1, error);
    if (outputs.SpawnMask.IsOpen() && !outputs.SpawnMask.WriteAndClose(SpawnMaskPgm(*world.SpawnMask()), error))
        exitCode = Fail(1, error);
    if (outputs.Result.IsOpen() && !outputs.Result.WriteAndClose(ResultCsv(metrics.Finish(world, runSeconds)), error))
        exitCode = Fail(1, error);
    if (outputs.State.IsOpen() && !outputs.State.WriteAndClose(world.SaveState(), error))
        exitCode = Fail(1, error);
    if (outputs.Series.IsOpen() && !outputs.Series.WriteAndClose(SeriesCsv(samples), error))
        exitCode = Fail(1, error);
    if (outputs.Chart.IsOpen()) {
        const std::string png = FramePng(RenderSeriesChart(samples, kChartSize));
        if (png.empty())
            exitCode = Fail(1, "cannot encode the chart as PNG for '" + options.ChartFile + "'");
        else if (!outputs.Chart.WriteAndClose(png, error))
            exitCode = Fail(1, error);
    }
    if (outputs.Frame.IsOpen()) {
        world.Compose();
        const std::string png = FramePng(world.Map->BackBuffer->Bitmap);
        if (png.empty())
            exitCode = Fail(1, "cannot encode the frame as PNG for '" + options.FrameFile + "'");
        else if (!outputs.Frame.WriteAndClose(png, error))
            exitCode = Fail(1, error);
    }

    if (options.Stats) {
        const double seconds = std::chrono::duration<double>(frameTime).count();
        const double msPerTick = options.Ticks > 0 ? seconds * 1000 / double(options.Ticks) : 0;
        std::string line = "{\"ticks\":" + std::to_string(options.Ticks) +
                           ",\"frame\":" + std::to_string(world.Frame) +
                           ",\"ants\":" + std::to_string(world.Ants.size()) +
                           ",\"seconds\":" + FormatFixed(seconds, 6) +
                           ",\"ms_per_tick\":" + FormatFixed(msPerTick, 4) +
                           ",\"startup_seconds\":" + FormatFixed(startupSeconds, 6) +
                           ",\"landmarks\":" + std::to_string(world.Landmarks().size()) +
                           ",\"pickups\":" + std::to_string(world.Stats.FoodPickups - statsBefore.FoodPickups) +
                           ",\"deliveries\":" + std::to_string(world.Stats.FoodDeliveries - statsBefore.FoodDeliveries) +
                           ",\"random_seed\":" + std::to_string(world.Rng.Seed) + "}\n";
        std::fputs(line.c_str(), stdout);
        if (std::fflush(stdout) != 0)
            exitCode = Fail(1, "cannot write the statistics to standard output");
    }
    return exitCode;
}
