// antsim-sweep: experiments over many runs. A grid of settings and seeds, every run a world of
// its own started up alike, set through its parameter fields and given the same scripted actions;
// the runs spread over the cores, or over a cluster as a job list of antsim-run command lines.
// One CSV row per run, and a chart of a metric against a swept setting.

#include "simulation/data_folder.h"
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

// The CSV and the chart of `table`.
int WriteResults(const TSweepOptions& options, const TSweepTable& table)
{
    std::string error;
    int exitCode = 0;
    TOutputFile out, chart;
    if (!out.Open(options.OutFile, error) || !out.WriteAndClose(TableCsv(table), error))
        exitCode = Fail(1, error);
    if (!options.ChartFile.empty()) {
        std::vector<TChartLine> lines;
        if (TStatus status = ChartLines(table, options.Metric, lines); !status)
            return Fail(1, "cannot draw the chart: " + status.Message());
        const std::string png = ChartPng(lines, table.Columns.front(), options.Metric);
        if (png.empty())
            exitCode = Fail(1, "cannot encode the chart as PNG for '" + options.ChartFile + "'");
        else if (!chart.Open(options.ChartFile, error) || !chart.WriteAndClose(png, error))
            exitCode = Fail(1, error);
    }
    return exitCode;
}

// Whether `path` can be written, found out without emptying or leaving behind a file.
bool CheckWritable(const std::string& path, std::string& error)
{
    std::error_code ignored;
    const bool existed = std::filesystem::exists(path, ignored);
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::fclose(file);
    if (!existed)
        std::filesystem::remove(path, ignored);
    return true;
}

// The absolute form of `path`, without a trailing separator.
std::string Absolute(const std::string& path)
{
    std::filesystem::path absolute = std::filesystem::absolute(path).lexically_normal();
    if (!absolute.has_filename() && absolute.has_relative_path())
        absolute = absolute.parent_path();
    return absolute.string();
}

int EmitJobs(const TSweepOptions& options, const char* argv0)
{
    const std::filesystem::path jobFile = Absolute(options.EmitJobsFile);
    const std::filesystem::path folder = jobFile.parent_path();
    std::filesystem::path slurmFile = jobFile;
    slurmFile.replace_extension(".slurm");
    if (slurmFile == jobFile)
        return UsageError("bad argument '--emit-jobs " + options.EmitJobsFile +
                          "': the Slurm script beside it would take its name (use another extension)");
    TJobSetup setup;
    if (options.RunnerPath.empty()) {
        // The runner beside this program, wherever it was started from.
        std::error_code failed;
        std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
        if (failed)
            self = Absolute(argv0);
        setup.RunnerPath = (self.parent_path() / "antsim-run").string();
    } else {
        setup.RunnerPath = Absolute(options.RunnerPath);
    }
    setup.DataDir = Absolute(options.DataDir);
    if (::access(setup.RunnerPath.c_str(), X_OK) != 0)
        return UsageError("cannot find the runner '" + setup.RunnerPath + "' (give it with '--runner PATH')");
    if (!std::filesystem::is_directory(setup.DataDir))
        return UsageError("bad argument '--data " + options.DataDir + "': no such folder");
    setup.Ticks = options.Ticks;
    for (const TRunAction& action : options.Actions)
        setup.Actions.push_back(action.Action);
    setup.ResultDir = folder.string();

    TOutputFile jobs, slurm, runList;
    std::string error;
    for (const std::filesystem::path& file : {jobFile, slurmFile, folder / kRunListFile})
        if (!CheckWritable(file.string(), error))
            return UsageError(error);
    if (!jobs.Open(jobFile.string(), error) || !slurm.Open(slurmFile.string(), error) ||
        !runList.Open((folder / kRunListFile).string(), error))
        return Fail(1, error);
    const size_t runs = options.Grid.RunCount();
    if (!jobs.WriteAndClose(JobLines(options.Grid, setup), error) ||
        !slurm.WriteAndClose(SlurmScript(jobFile.string(), runs, folder.string()), error) ||
        !runList.WriteAndClose(RunListCsv(options.Grid), error))
        return Fail(1, error);
    std::fprintf(stderr, "%s: %zu runs in '%s'; run them with 'parallel < %s' or 'sbatch %s', then collect with "
                         "'%s --collect %s --out FILE.csv'\n",
                 kProgram, runs, jobFile.c_str(), jobFile.c_str(), slurmFile.c_str(), kProgram, folder.c_str());
    return 0;
}


} // namespace

int main(int argc, char** argv)
{
    const TSweepParse parse = ParseSweepArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!parse.Options)
        return UsageError(parse.Error);
    // A copy: without --data the pictures are looked for.
    TSweepOptions options = *parse.Options;
    if (options.DataDir.empty())
        options.DataDir = FindDataFolder(ProgramFolder());
    if (options.Help) {
        std::fputs(SweepUsage().c_str(), stdout);
        return 0;
    }
    if (!options.EmitJobsFile.empty())
        return EmitJobs(options, argv[0]);

    // Outputs that cannot be written are usage errors, found before any run starts.
    std::string error;
    if (!CheckWritable(options.OutFile, error) || (!options.ChartFile.empty() && !CheckWritable(options.ChartFile, error)))
        return UsageError(error);

    // The spawn text and the chart are drawn with fonts, which need an application but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QuietRuntimeFolderNotice();
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);

    if (!options.CollectDir.empty()) {
        TSweepTable table;
        if (TStatus status = CollectResults(options.CollectDir, table); !status)
            return Fail(1, status.Message());
        return WriteResults(options, table);
    }

    TSweepSetup setup;
    if (TStatus status = LoadWorldPictures(options.DataDir, setup.Pictures); !status)
        return Fail(1, status.Message());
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
    const int exitCode = WriteResults(options, table);
    if (g_stop.load()) {
        std::fprintf(stderr, "%s: stopped: %zu of %zu runs finished, their rows are in '%s'\n", kProgram,
                     table.Rows.size(), results.size(), options.OutFile.c_str());
        return kInterruptedExit;
    }
    return exitCode;
}
