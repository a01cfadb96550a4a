// antsim-sweep: experiments over many runs. A grid of settings and seeds, every run a world of
// its own started up alike, set through its parameter fields and given the same scripted actions;
// the runs spread over the cores, or over a cluster as a job list of antsim-run command lines.
// One CSV row per run, and a chart of a metric against a swept setting.

#include "simulation/entry_text.h"
#include "simulation/world.h"
#include "simulation/world_pictures.h"
#include "simulation/data_folder.h"
#include "raster/file_bytes.h"
#include "tools/run_identity.h"
#include "tools/run_output.h"
#include "tools/sweep_chart.h"
#include "tools/sweep_options.h"
#include "tools/sweep_run.h"
#include "tools/sweep_table.h"

#include <QApplication>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>
#include <unistd.h>

using namespace antsim;

namespace {

using TClock = std::chrono::steady_clock;

constexpr const char* kProgram = "antsim-sweep";
constexpr int kInterruptedExit = 130;
constexpr int kBarWidth = 30;
// The runs without a usable result named one by one; the rest are counted.
constexpr size_t kProblemsShown = 20;
// An earlier sweep's manifest is read up to this size (the seeds are written as ranges).
constexpr int64_t kMaxManifestBytes = 16LL * 1024 * 1024;

std::atomic<bool> g_stop{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag is set from a signal handler");

// The first Ctrl+C stops the runs; a second one ends the program at once.
extern "C" void OnInterrupt(int)
{
    g_stop.store(true);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

int Fail(int code, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    return code;
}

int UsageError(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n\n%s", kProgram, message.c_str(), SweepUsage().c_str());
    return 2;
}

std::string Duration(double seconds)
{
    const auto total = int64_t(seconds + 0.5);
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(total / 3600),
                      static_cast<long long>(total / 60 % 60), static_cast<long long>(total % 60));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(total / 60),
                      static_cast<long long>(total % 60));
    return text;
}

// A progress bar on a terminal: runs done and the time left, estimated from the frames done so far.
class TProgressBar {
public:
    TProgressBar() : start_(TClock::now()), enabled_(::isatty(STDERR_FILENO) == 1) {}

    void Show(const TSweepProgress& progress)
    {
        if (!enabled_)
            return;
        const double elapsed = std::chrono::duration<double>(TClock::now() - start_).count();
        const double done = progress.Frames > 0 ? double(progress.FramesDone) / double(progress.Frames) : 1;
        const int filled = int(done * kBarWidth);
        std::string line = "\r\033[K" + std::string(kProgram) + " [" + std::string(size_t(filled), '#') +
                           std::string(size_t(kBarWidth - filled), '-') + "] " + std::to_string(progress.RunsDone) +
                           "/" + std::to_string(progress.Runs) + " runs";
        if (progress.FramesDone > 0 && done < 1)
            line += ", " + Duration(elapsed * (1 - done) / done) + " left";
        std::fputs(line.c_str(), stderr);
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
    TClock::time_point start_;
    bool enabled_;
    bool shown_ = false;
};

// The CSV of `table` and the chart of `charted`, each written whole or not at all.
int WriteResults(const TSweepOptions& options, const TSweepTable& table, const TSweepTable& charted)
{
    int exitCode = 0;
    if (TStatus status = WriteFileWhole(options.OutFile, TableCsv(table)); !status)
        exitCode = Fail(1, status.Message());
    if (!options.ChartFile.empty()) {
        std::vector<TChartLine> lines;
        if (TStatus status = ChartLines(charted, options.Metric, lines); !status)
            return Fail(1, "cannot draw the chart: " + status.Message());
        const std::string png = ChartPng(lines, table.Columns.front(), options.Metric);
        if (png.empty())
            exitCode = Fail(1, "cannot encode the chart as PNG for '" + options.ChartFile + "'");
        else if (TStatus status = WriteFileWhole(options.ChartFile, png); !status)
            exitCode = Fail(1, status.Message());
    }
    return exitCode;
}

// The absolute form of `path`, without a trailing separator.
std::string Absolute(const std::string& path)
{
    std::filesystem::path absolute = std::filesystem::absolute(path).lexically_normal();
    if (!absolute.has_filename() && absolute.has_relative_path())
        absolute = absolute.parent_path();
    return absolute.string();
}

/// The outputs, by option and file: each must be writable, apart from the others and from the
/// inputs (option or description, and file). A failure saying why not.
TStatus CheckOutputs(const std::vector<std::pair<std::string, std::string>>& outputs,
                         const std::vector<std::pair<std::string, std::string>>& inputs)
{
    for (size_t i = 0; i < outputs.size(); ++i) {
        const auto& [what, file] = outputs[i];
        if (file.empty())
            continue;
        for (const auto& [input, inputFile] : inputs)
            if (SamePath(file, inputFile))
                return TStatus::Error(what + " '" + file + "' names the same file as " + input + " ('" + inputFile +
                                      "'): an output never writes over an input");
        for (size_t j = i + 1; j < outputs.size(); ++j)
            if (!outputs[j].second.empty() && SamePath(file, outputs[j].second))
                return TStatus::Error(what + " and " + outputs[j].first + " name the same file ('" + file +
                                      "', '" + outputs[j].second + "')");
        if (TStatus status = CheckOutputPath(file); !status)
            return status;
    }
    return TStatus::Ok();
}

std::vector<std::pair<std::string, std::string>> PictureInputs(const std::string& dataDir)
{
    std::vector<std::pair<std::string, std::string>> inputs;
    for (const std::string& picture : WorldPictureFiles(dataDir))
        inputs.emplace_back("a picture of '--data'", picture);
    return inputs;
}

// Everything a job line carries must stay on its line: a control character (a line feed above
// all) would end the command there and start another. A failure saying why when one does.
TStatus CheckJobTexts(const TSweepOptions& options, const std::string& runner, const std::string& dataDir,
                      const std::string& jobFile)
{
    std::vector<std::pair<std::string, std::string>> texts{
        {"'--emit-jobs " + options.EmitJobsFile + "'", jobFile},
        {"'--runner'", runner},
        {"'--data " + options.DataDir + "'", dataDir}};
    for (const TRunAction& action : options.Actions)
        texts.emplace_back("'" + action.Source + "'", FormatAction(action.Action));
    for (const TSweepVariant& variant : options.Grid.Variants)
        texts.emplace_back("'--variant " + variant.Name + "=…'", FormatSweepVariant(variant));
    for (const auto& [what, text] : texts)
        if (const std::optional<size_t> at = ControlCharacterAt(text)) {
            char code[8];
            std::snprintf(code, sizeof code, "0x%02x", unsigned(static_cast<unsigned char>(text[*at])));
            return TStatus::Error("bad argument " + EscapedForMessage(what) + ": it holds a control character (" +
                                  code + "), which a job line cannot carry");
        }
    return TStatus::Ok();
}

// The runner beside this program, wherever it was started from.
std::string RunnerBeside(const char* argv0)
{
    std::error_code failed;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed)
        self = Absolute(argv0);
    return (self.parent_path() / "antsim-run").string();
}

// The files of an earlier sweep in `folder` that a new one would mix with: its manifest, run list,
// results and Slurm logs, and the job list and Slurm script its manifest names.
std::vector<std::filesystem::path> EarlierSweepFiles(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    if (const TResult<std::string> text = ReadFileBytes((folder / kManifestFile).string(), kMaxManifestBytes))
        if (const TResult<TJobSweep> earlier = ParseManifest(*text))
            for (const std::string& name : {earlier->JobFile, earlier->SlurmFile})
                if (!name.empty() && name.find('/') == std::string::npos)
                    files.push_back(folder / name);
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(folder, failed)) {
        const std::string name = entry.path().filename().string();
        if (name == kManifestFile || name == kRunListFile || IsRunOutputName(name))
            files.push_back(entry.path());
    }
    std::erase_if(files, [](const std::filesystem::path& file) {
        std::error_code missing;
        return !std::filesystem::is_regular_file(std::filesystem::symlink_status(file, missing));
    });
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

// A job folder holds one sweep: the same sweep again keeps its results; another one is refused,
// or with --force its files are removed first. Not 0: the exit code.
int ClaimFolder(const TSweepOptions& options, const std::filesystem::path& folder, const std::string& manifest)
{
    if (const TResult<std::string> earlier = ReadFileBytes((folder / kManifestFile).string(), kMaxManifestBytes);
        earlier && *earlier == manifest)
        return 0;
    const std::vector<std::filesystem::path> files = EarlierSweepFiles(folder);
    if (files.empty())
        return 0;
    std::string names;
    for (size_t i = 0; i < files.size() && i < 3; ++i)
        names += (i > 0 ? ", " : "") + files[i].filename().string();
    if (files.size() > 3)
        names += ", … (" + std::to_string(files.size()) + " files)";
    if (!options.Force)
        return UsageError("bad argument '--emit-jobs " + options.EmitJobsFile + "': its folder holds the jobs or "
                          "results of another sweep (" + names + "); use a folder of its own, or '--force' to "
                          "remove them first");
    for (const std::filesystem::path& file : files)
        if (std::error_code failed; !std::filesystem::remove(file, failed) && failed)
            return Fail(1, "cannot remove '" + file.string() + "': " + failed.message());
    std::fprintf(stderr, "%s: removed the %zu files of the earlier sweep in %s (%s)\n", kProgram, files.size(),
                 ShellQuoted(folder.string()).c_str(), names.c_str());
    return 0;
}

// The sweep a job list describes, its paths checked; its pictures are loaded later.
int PlanJobs(const TSweepOptions& options, const char* argv0, TJobSweep& sweep)
{
    const std::filesystem::path jobFile = Absolute(options.EmitJobsFile);
    std::filesystem::path slurmFile = jobFile;
    slurmFile.replace_extension(".slurm");
    if (slurmFile == jobFile)
        return UsageError("bad argument '--emit-jobs " + options.EmitJobsFile +
                          "': the Slurm script beside it would take its name (use another extension)");
    sweep.Grid = options.Grid;
    sweep.RunnerPath = options.RunnerPath.empty() ? RunnerBeside(argv0) : Absolute(options.RunnerPath);
    sweep.DataDir = Absolute(options.DataDir);
    sweep.ResultDir = jobFile.parent_path().string();
    sweep.JobFile = jobFile.filename().string();
    sweep.SlurmFile = slurmFile.filename().string();
    sweep.Ticks = options.Ticks;
    sweep.Version = ProgramVersion();
    for (const TRunAction& action : options.Actions)
        sweep.Actions.push_back(action.Action);
    if (TStatus status = CheckJobTexts(options, sweep.RunnerPath, sweep.DataDir, jobFile.string()); !status)
        return UsageError(status.Message());
    if (::access(sweep.RunnerPath.c_str(), X_OK) != 0)
        return UsageError("cannot find the runner '" + sweep.RunnerPath + "' (give it with '--runner PATH')");
    if (!std::filesystem::is_directory(sweep.DataDir))
        return UsageError("bad argument '--data " + options.DataDir + "': no such folder");
    return 0;
}

// Writes the job folder of a sweep whose pictures are `pictures`: made when missing, claimed
// (ClaimFolder), then the manifest, the run list, the job list and the Slurm script.
int EmitJobs(const TSweepOptions& options, TJobSweep sweep, const TWorldPicturesPtr& pictures)
{
    sweep.PicturesFingerprint = pictures->Fingerprint;
    const std::filesystem::path folder(sweep.ResultDir);
    const std::filesystem::path jobFile = folder / sweep.JobFile, slurmFile = folder / sweep.SlurmFile;
    const std::filesystem::path manifestFile = folder / kManifestFile, runList = folder / kRunListFile;
    if (std::error_code failed; !std::filesystem::create_directories(folder, failed) && failed)
        return UsageError("bad argument '--emit-jobs " + options.EmitJobsFile + "': cannot make its folder: " +
                          failed.message());
    if (TStatus status = CheckOutputs({{"option '--emit-jobs'", jobFile.string()},
                                       {"the Slurm script beside it", slurmFile.string()},
                                       {"the manifest beside it", manifestFile.string()},
                                       {"the list of runs beside it", runList.string()}},
                                      PictureInputs(sweep.DataDir));
        !status)
        return UsageError(status.Message());
    // The manifest as --collect will read it: the identities come from what it reads back.
    const std::string manifest = ManifestText(sweep);
    const TResult<TJobSweep> recorded = ParseManifest(manifest);
    if (!recorded || ManifestText(*recorded) != manifest)
        return Fail(1, "cannot record the sweep in a manifest: " + recorded.Message());
    if (const int code = ClaimFolder(options, folder, manifest))
        return code;

    const size_t runs = sweep.Grid.RunCount();
    const std::pair<std::string, std::string> files[] = {
        {manifestFile.string(), manifest},
        {runList.string(), RunListCsv(sweep)},
        {jobFile.string(), JobLines(sweep)},
        {slurmFile.string(), SlurmScript(jobFile.string(), runs, options.ArrayLimit, folder.string())}};
    for (const auto& [file, bytes] : files)
        if (TStatus status = WriteFileWhole(file, bytes); !status)
            return Fail(1, status.Message());
    // Paths in the hint are quoted as a shell needs them, to be pasted as they are.
    const std::string jobs = ShellQuoted(jobFile.string());
    std::fprintf(stderr, "%s: %zu runs in %s; run them with 'parallel < %s' or 'sbatch %s', then collect with "
                         "'%s --collect %s --out FILE.csv'\n",
                 kProgram, runs, jobs.c_str(), jobs.c_str(), ShellQuoted(slurmFile.string()).c_str(), kProgram,
                 ShellQuoted(folder.string()).c_str());
    return 0;
}

// A swept speed must be one the speed field takes over these pictures: no step longer than the
// playfield holds (TWorld::SpeedFits); otherwise every run would refuse it and go on at speed 1
// under a row that names it. A failure saying why when a speed does not fit.
TStatus CheckSpeeds(const TSweepGrid& grid, const TWorldPicturesPtr& pictures)
{
    TWorld probe;
    probe.Create(pictures);
    for (const TSweepParameter& parameter : grid.Parameters)
        for (const std::string& value : parameter.Values)
            if (const std::optional<float> speed = ParseSpeed(value);
                parameter.Kind == TAction::TKind::Speed && speed && !probe.SpeedFits(*speed))
                return TStatus::Error("bad argument '--set speed=…': the speed field does not take '" + value +
                                      "': at most " + FormatReal(probe.MaxSpeed()) +
                                      " in magnitude (the longest step the playfield holds)");
    return TStatus::Ok();
}

// The inputs the outputs of a local sweep or a collection must keep apart from.
std::vector<std::pair<std::string, std::string>> SweepInputs(const TSweepOptions& options)
{
    if (options.CollectDir.empty())
        return PictureInputs(options.DataDir);
    // What --collect reads: the manifest and the result files (run-*.csv); the run list beside
    // them is kept too.
    std::vector<std::pair<std::string, std::string>> inputs{
        {"the manifest of '--collect'", (std::filesystem::path(options.CollectDir) / kManifestFile).string()},
        {"the list of runs of '--collect'", (std::filesystem::path(options.CollectDir) / kRunListFile).string()}};
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(options.CollectDir, failed))
        if (const std::string name = entry.path().filename().string(); name.starts_with("run-") && name.ends_with(".csv"))
            inputs.emplace_back("a result of '--collect'", entry.path().string());
    return inputs;
}

// --collect: every run's result checked, every problem named at once; with --partial the rows
// there are, the other runs marked.
int Collect(const TSweepOptions& options)
{
    const TResult<TCollection> collection = CollectResults(options.CollectDir);
    if (!collection)
        return Fail(1, collection.Message());
    const size_t runs = collection->Table.Rows.size();
    const std::vector<std::string>& problems = collection->Problems;
    for (size_t i = 0; i < problems.size() && i < kProblemsShown; ++i)
        std::fprintf(stderr, "%s: %s\n", kProgram, problems[i].c_str());
    if (problems.size() > kProblemsShown)
        std::fprintf(stderr, "%s: … and %zu more\n", kProgram, problems.size() - kProblemsShown);
    if (problems.empty())
        return WriteResults(options, collection->Table, collection->Table);
    if (!options.Partial)
        return Fail(1, std::to_string(problems.size()) + " of " + std::to_string(runs) +
                           " runs have no usable result; nothing written (re-run their job lines, or collect "
                           "with '--partial' to write the rows there are)");
    std::fprintf(stderr, "%s: %zu of %zu runs have no usable result: their rows in '%s' say 'missing'\n", kProgram,
                 problems.size(), runs, options.OutFile.c_str());
    return WriteResults(options, collection->Table, WithoutMissing(collection->Table, collection->Missing));
}

} // namespace

int main(int argc, char** argv)
{
    TResult<TSweepOptions> parsed = ParseSweepArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed)
        return UsageError(parsed.Message());
    TSweepOptions options = std::move(*parsed);
    // Without --data the pictures are looked for (the working folder, or the installed ones).
    const bool foundData = options.DataDir.empty();
    if (foundData)
        options.DataDir = FindDataFolder(ProgramFolder());
    if (options.Help) {
        std::fputs(SweepUsage().c_str(), stdout);
        return 0;
    }
    // Said once, for the runs' pictures: collecting results reads none.
    const std::string note = foundData && options.CollectDir.empty() ? DataFolderNote(options.DataDir) : std::string();
    if (!note.empty())
        std::fprintf(stderr, "antsim-sweep: %s\n", note.c_str());
    // Paths that cannot serve, outputs that cannot be written or would write over an input, are
    // usage errors, found before any run starts.
    TJobSweep emitted;
    if (!options.EmitJobsFile.empty()) {
        if (const int code = PlanJobs(options, argv[0], emitted))
            return code;
    } else if (TStatus status = CheckOutputs({{"option '--out'", options.OutFile},
                                              {"option '--chart'", options.ChartFile}},
                                             SweepInputs(options));
               !status) {
        return UsageError(status.Message());
    }

    // The spawn text and the chart are drawn with fonts, which need an application but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QuietRuntimeFolderNotice();
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);

    if (!options.CollectDir.empty())
        return Collect(options);

    TSweepSetup setup;
    if (TStatus status = LoadWorldPictures(options.DataDir, setup.Pictures); !status)
        return Fail(1, status.Message());
    if (TStatus status = CheckSpeeds(options.Grid, setup.Pictures); !status)
        return UsageError(status.Message());
    if (!options.EmitJobsFile.empty())
        return EmitJobs(options, std::move(emitted), setup.Pictures);
    setup.Ticks = options.Ticks;
    for (const TRunAction& action : options.Actions)
        setup.Actions.push_back(action.Action);
    const unsigned jobs = options.Jobs > 0 ? options.Jobs : std::max(1u, std::thread::hardware_concurrency());

    struct sigaction interrupt = {};
    interrupt.sa_handler = OnInterrupt;
    sigemptyset(&interrupt.sa_mask);
    sigaction(SIGINT, &interrupt, nullptr);
    sigaction(SIGTERM, &interrupt, nullptr);

    TProgressBar bar;
    const std::vector<std::optional<TRunMetrics>> results =
        RunSweep(setup, options.Grid, jobs, g_stop, [&](const TSweepProgress& progress) { bar.Show(progress); });
    bar.Finish();

    const TSweepTable table = SweepTable(options.Grid, results);
    const int exitCode = WriteResults(options, table, table);
    if (g_stop.load()) {
        std::fprintf(stderr, "%s: stopped: %zu of %zu runs finished, their rows are in '%s'\n", kProgram,
                     table.Rows.size(), results.size(), options.OutFile.c_str());
        return kInterruptedExit;
    }
    return exitCode;
}
