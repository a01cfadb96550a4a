// antsim-sweep: experiments over many runs. A grid of settings and seeds, every run a world of
// its own started up alike, set through its parameter fields and given the same scripted actions;
// the runs spread over the cores, or over a cluster as a job list of antsim-run command lines.
// One CSV row per run, and a chart of a metric against a swept setting.

#include "raster/output_file.h"
#include "simulation/action_check.h"
#include "simulation/entry_text.h"
#include "simulation/integer_text.h"
#include "simulation/shown_text.h"
#include "simulation/world.h"
#include "simulation/world_pictures.h"
#include "simulation/data_folder.h"
#include "raster/file_bytes.h"
#include "tools/run_identity.h"
#include "tools/run_output.h"
#include "tools/sweep_chart.h"
#include "tools/sweep_journal.h"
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
#include <fcntl.h>
#include <sys/file.h>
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

// Messages quote files' text: whatever escaped it there, no control character reaches the terminal.
std::string Escaped(const std::string& message) { return ShownText(message, message.size()); }

int Fail(int code, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", kProgram, Escaped(message).c_str());
    return code;
}

int UsageError(const std::string& message)
{
    // One line that stays on the screen, not the whole usage after it.
    std::fprintf(stderr, "%s: %s\n%s: see '%s --help' for the options\n", kProgram, Escaped(message).c_str(),
                 kProgram, kProgram);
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

// The CSV and the chart of `charted`, each written whole or not at all.
int WriteResults(const TSweepOptions& options, const std::string& csv, const TSweepTable& charted)
{
    int exitCode = 0;
    if (TStatus status = WriteFileWhole(options.OutFile, csv); !status)
        exitCode = Fail(1, status.Message());
    if (!options.ChartFile.empty()) {
        std::vector<TChartLine> lines;
        if (TStatus status = ChartLines(charted, options.Metric, lines); !status)
            return Fail(1, "cannot draw the chart: " + status.Message());
        const std::string png = ChartPng(lines, charted.Columns.front(), options.Metric);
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

/// The outputs (option and file) kept out of the names a job folder's runs write into it (a
/// result, a Slurm log): a run, or a re-run of one, would write over it. Nothing to check
/// without a folder.
TStatus CheckNotWhereRunsWrite(const std::vector<std::pair<std::string, std::string>>& outputs,
                               const std::string& folder)
{
    if (folder.empty())
        return TStatus::Ok();
    for (const auto& [what, file] : outputs) {
        if (file.empty())
            continue;
        const std::filesystem::path path(Absolute(file));
        if ((IsRunOutputName(path.filename().string()) || path.filename() == kSweepLockFile ||
             path.filename() == kRerunFile) &&
            SamePath(path.parent_path().string(), folder))
            return TStatus::Error(what + " '" + file + "' is where a run of the job folder writes (" +
                                  "run-N.csv, slurm-J_T.out): an output never lands there");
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

// Whether `file` holds exactly `bytes` (read up to their size and one byte more).
bool HoldsExactly(const std::filesystem::path& file, const std::string& bytes)
{
    const TResult<std::string> text = ReadFileBytes(file.string(), int64_t(bytes.size()) + 1);
    return text && *text == bytes;
}

// The value of the script line "KEY=VALUE"; nothing when there is no such line.
std::optional<std::string> ScriptValue(const std::string& text, const std::string& key)
{
    const size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos)
        return std::nullopt;
    const size_t start = at + key.size() + 2;
    return text.substr(start, text.find('\n', start) - start);
}

// Whether `text` is a Slurm script as --emit-jobs writes it for a job list in `folder`: its own
// numbers of lines and tasks and its job list given back, it is the script written again.
bool IsSlurmScriptFor(const std::string& text, const std::filesystem::path& folder)
{
    const std::optional<std::string> lines = ScriptValue(text, "lines"), tasks = ScriptValue(text, "tasks"),
                                     jobs = ScriptValue(text, "jobs");
    const std::optional<size_t> lineCount = lines ? ParseInteger<size_t>(*lines) : std::nullopt;
    const std::optional<size_t> taskCount = tasks ? ParseInteger<size_t>(*tasks) : std::nullopt;
    if (!lineCount || !taskCount || !jobs || *lineCount > kMaxSweepRuns)
        return false;
    std::string written = SlurmScript("J", *lineCount, *taskCount, folder.string());
    const size_t at = written.find("\njobs=J\n");
    return at != std::string::npos && written.replace(at, 8, "\njobs=" + *jobs + "\n") == text;
}

// Whether `name` is the result file of one of the first `runs` runs (run-007.csv among 1000).
bool IsResultOfRuns(const std::string& name, size_t runs)
{
    if (!IsRunOutputName(name) || !name.starts_with("run-"))
        return false;
    const std::optional<size_t> index = ParseInteger<size_t>(name.substr(4, name.size() - 8));
    return index && *index < runs && ResultFileName(*index, runs) == name;
}

// The files of an earlier sweep in `folder` that a new one would mix with: its manifest, run
// list, results and Slurm logs, and the job list and Slurm script its manifest names. Ours: the
// ones that sweep wrote itself, told by their bytes (a name the manifest lists may be anyone's
// file): the manifest and the run list, the job list and the Slurm script as it writes them, the
// results of its runs carrying their run's identity. Never a Slurm log: Slurm writes those, and a
// user's looks the same.
struct TEarlierSweep {
    std::vector<std::filesystem::path> Files;
    std::vector<std::filesystem::path> Ours;
};

TEarlierSweep EarlierSweepFiles(const std::filesystem::path& folder)
{
    TEarlierSweep found;
    std::optional<TJobSweep> earlier;
    if (const TResult<std::string> text = ReadFileBytes((folder / kManifestFile).string(), kMaxManifestBytes))
        if (TResult<TJobSweep> parsed = ParseManifest(*text)) {
            earlier = std::move(*parsed);
            earlier->ResultDir = folder.string();
        }
    std::vector<std::filesystem::path>& files = found.Files;
    if (earlier)
        for (const std::string& name : {earlier->JobFile, earlier->SlurmFile})
            if (!name.empty() && name.find('/') == std::string::npos && name != "." && name != "..")
                files.push_back(folder / name);
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(folder, failed)) {
        const std::string name = entry.path().filename().string();
        if (name == kManifestFile || name == kRunListFile || name == kRerunFile || IsRunOutputName(name))
            files.push_back(entry.path());
    }
    std::erase_if(files, [](const std::filesystem::path& file) {
        std::error_code missing;
        return !std::filesystem::is_regular_file(std::filesystem::symlink_status(file, missing));
    });
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());

    const size_t runs = earlier ? earlier->Grid.RunCount() : 0;
    for (const std::filesystem::path& file : files) {
        const std::string name = file.filename().string();
        bool ours = name == kManifestFile || name == kRunListFile || name == kRerunFile;
        if (!earlier || ours) {
            if (ours)
                found.Ours.push_back(file);
            continue;
        }
        if (name == earlier->JobFile) {
            ours = HoldsExactly(file, JobLines(*earlier));
        } else if (name == earlier->SlurmFile) {
            const TResult<std::string> text = ReadFileBytes(file.string(), kMaxManifestBytes);
            ours = text && IsSlurmScriptFor(*text, folder);
        } else if (IsResultOfRuns(name, runs)) {
            const size_t index = *ParseInteger<size_t>(name.substr(4, name.size() - 8));
            const TResult<std::string> text = ReadFileBytes(file.string(), kMaxManifestBytes);
            ours = text && SplitResultIdentity(*text).second == ExpectedRunIdentity(*earlier, index);
        }
        if (ours)
            found.Ours.push_back(file);
    }
    return found;
}

// Whether `name` is one the sweep `sweep` writes into its job folder.
bool WrittenBy(const TJobSweep& sweep, const std::string& name)
{
    return name == kManifestFile || name == kRunListFile || name == kRerunFile || name == sweep.JobFile ||
           name == sweep.SlurmFile ||
           IsResultOfRuns(name, sweep.Grid.RunCount());
}

std::string FileNames(const std::vector<std::filesystem::path>& files)
{
    std::string names;
    for (size_t i = 0; i < files.size() && i < 3; ++i)
        names += (i > 0 ? ", " : "") + ShownText(files[i].filename().string());
    if (files.size() > 3)
        names += ", … (" + std::to_string(files.size()) + " files)";
    return names;
}

// A job folder holds one sweep: the same sweep again keeps its results; another one is refused,
// or with --force the files that sweep wrote are removed first (never another file, and a file
// the new sweep would write over keeps it from starting). Not 0: the exit code.
int ClaimFolder(const TSweepOptions& options, const std::filesystem::path& folder, const TJobSweep& sweep,
                const std::string& manifest)
{
    if (const TResult<std::string> earlier = ReadFileBytes((folder / kManifestFile).string(), kMaxManifestBytes);
        earlier && *earlier == manifest)
        return 0;
    const TEarlierSweep earlier = EarlierSweepFiles(folder);
    if (earlier.Files.empty())
        return 0;
    if (!options.Force)
        return UsageError("bad argument '--emit-jobs " + options.EmitJobsFile + "': its folder holds the jobs or "
                          "results of another sweep (" + FileNames(earlier.Files) + "); use a folder of its own, or "
                          "'--force' to remove them first");
    std::vector<std::filesystem::path> kept, blocking;
    for (const std::filesystem::path& file : earlier.Files)
        if (std::find(earlier.Ours.begin(), earlier.Ours.end(), file) == earlier.Ours.end()) {
            kept.push_back(file);
            if (WrittenBy(sweep, file.filename().string()))
                blocking.push_back(file);
        }
    if (!blocking.empty())
        return UsageError("bad argument '--force': the folder " + ShownText(folder.string()) + " holds files the "
                          "earlier sweep did not write (" + FileNames(blocking) + ") where this sweep writes; "
                          "'--force' removes only that sweep's own files: move them, or use a folder of its own");
    for (const std::filesystem::path& file : earlier.Ours)
        if (std::error_code failed; !std::filesystem::remove(file, failed) && failed)
            return Fail(1, "cannot remove '" + ShownText(file.string()) + "': " + failed.message());
    if (!earlier.Ours.empty())
        std::fprintf(stderr, "%s: removed the %zu files of the earlier sweep in %s (%s)\n", kProgram,
                     earlier.Ours.size(), ShellQuoted(ShownText(folder.string())).c_str(),
                     FileNames(earlier.Ours).c_str());
    if (!kept.empty())
        std::fprintf(stderr, "%s: kept %s in %s: the earlier sweep did not write %s\n", kProgram,
                     FileNames(kept).c_str(), ShellQuoted(ShownText(folder.string())).c_str(),
                     kept.size() == 1 ? "it" : "them");
    return 0;
}

// One antsim-sweep at a time writes into a job folder: the lock on its lock file, held until the
// program ends. Not 0: the exit code.
int LockFolder(const std::filesystem::path& folder)
{
    const std::string lockFile = (folder / kSweepLockFile).string();
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return Fail(1, "cannot open the lock file '" + ShownText(lockFile) + "': " + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Fail(1, "another antsim-sweep is writing a job list into " + ShellQuoted(ShownText(folder.string())) +
                               " now; wait until it is done, or use a folder of its own");
        return Fail(1, "cannot lock '" + ShownText(lockFile) + "': " + std::strerror(error));
    }
    return 0; // the descriptor stays open: the lock lasts as long as the program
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
    // A job list named like a run's result or log would be written over by that run (and the
    // task after it would run a CSV row as a command).
    for (const std::filesystem::path& file : {jobFile, slurmFile})
        if (IsRunOutputName(file.filename().string()) || file.filename() == kSweepLockFile)
            return UsageError("bad argument '--emit-jobs " + options.EmitJobsFile + "': '" +
                              file.filename().string() + "' is a name the runs of a job folder write (" +
                              "run-N.csv, slurm-J_T.out); give the job list another name");
    sweep.Grid = options.Grid;
    sweep.RunnerPath = options.RunnerPath.empty() ? RunnerBeside(argv0) : Absolute(options.RunnerPath);
    sweep.DataDir = Absolute(options.DataDir);
    sweep.ResultDir = jobFile.parent_path().string();
    sweep.JobFile = jobFile.filename().string();
    sweep.SlurmFile = slurmFile.filename().string();
    sweep.Ticks = options.Ticks;
    sweep.Until = options.Until ? options.Until->Text : std::string();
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
    if (const int code = LockFolder(folder))
        return code;
    if (const int code = ClaimFolder(options, folder, sweep, manifest))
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
    // With a job log, parallel can run again only what failed or never ran (--resume-failed).
    const std::string log = ShellQuoted((folder / "parallel.log").string());
    std::fprintf(stderr, "%s: %zu runs in %s; run them with 'parallel --joblog %s < %s' (the same again with "
                         "'--resume-failed' runs what failed or never ran) or 'sbatch %s', then collect with "
                         "'%s --collect %s --out FILE.csv'\n",
                 kProgram, runs, jobs.c_str(), log.c_str(), jobs.c_str(), ShellQuoted(slurmFile.string()).c_str(),
                 kProgram, ShellQuoted(folder.string()).c_str());
    return 0;
}

// Every action a run would apply must be one the world takes as it is, the swept values as
// entries too (a speed no longer than the playfield holds, a point within it, a count the field
// takes): otherwise every run would go on without it under a row that names it. A failure naming
// the action and the limit when one would be refused.
TStatus CheckActions(const TSweepOptions& options, const TWorldPicturesPtr& pictures)
{
    TWorld probe;
    probe.Create(pictures);
    for (const TSweepParameter& parameter : options.Grid.Parameters)
        for (const std::string& value : parameter.Values) {
            TAction entry;
            entry.Kind = parameter.Kind;
            entry.Text = value;
            if (TStatus status = CheckAction(probe, entry); !status)
                return TStatus::Error("bad argument '--set " + parameter.Name + "=…': " + status.Message());
        }
    for (const TRunAction& action : options.Actions)
        if (TStatus status = CheckAction(probe, action.Action); !status)
            return TStatus::Error("bad argument '" + action.Source + "': " + status.Message());
    for (const TSweepVariant& variant : options.Grid.Variants)
        for (const TAction& action : variant.Actions)
            if (TStatus status = CheckAction(probe, action); !status)
                return TStatus::Error("bad argument '--variant " + variant.Name + "=…': the action '" +
                                      FormatAction(action) + "': " + status.Message());
    return TStatus::Ok();
}

// The inputs the outputs of a local sweep or a collection must keep apart from.
std::vector<std::pair<std::string, std::string>> SweepInputs(const TSweepOptions& options)
{
    if (options.CollectDir.empty())
        return PictureInputs(options.DataDir);
    // What --collect reads: the manifest and the result files (run-*.csv); the run list, the job
    // list and the Slurm script beside them are kept too.
    const std::filesystem::path folder(options.CollectDir);
    std::vector<std::pair<std::string, std::string>> inputs{
        {"the manifest of '--collect'", (folder / kManifestFile).string()},
        {"the list of runs of '--collect'", (folder / kRunListFile).string()}};
    if (const TResult<std::string> text = ReadFileBytes((folder / kManifestFile).string(), kMaxManifestBytes))
        if (const TResult<TJobSweep> sweep = ParseManifest(*text)) {
            inputs.emplace_back("the job list of '--collect'", (folder / sweep->JobFile).string());
            if (!sweep->SlurmFile.empty())
                inputs.emplace_back("the Slurm script of '--collect'", (folder / sweep->SlurmFile).string());
        }
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(options.CollectDir, failed))
        if (const std::string name = entry.path().filename().string(); name.starts_with("run-") && name.ends_with(".csv"))
            inputs.emplace_back("a result of '--collect'", entry.path().string());
    return inputs;
}

// The job lines of the runs `missing` into `path`, whole or not at all; written as they are made,
// since a folder of a million runs may miss them all.
TStatus WriteRerunList(const TJobSweep& sweep, const std::vector<size_t>& missing, const std::string& path)
{
    TOutputFile file;
    TStatus status = file.Create(path);
    for (auto index = missing.begin(); status && index != missing.end(); ++index)
        status = file.Append(JobLine(sweep, *index));
    if (status)
        status = file.Commit();
    if (!status)
        return TStatus::Error("cannot write '" + ShownText(path) + "': " + status.Message());
    return TStatus::Ok();
}

// --collect: every run's result checked, every problem named at once; with --partial the rows
// there are, the other runs marked.
int Collect(const TSweepOptions& options)
{
    // The rows are kept as a table only for a chart: a folder may hold a million runs.
    const TResult<TCollection> collection = CollectResults(options.CollectDir, !options.ChartFile.empty());
    if (!collection)
        return Fail(1, collection.Message());
    const size_t runs = collection->Runs, missing = collection->Missing.size();
    const std::vector<std::string>& problems = collection->Problems;
    for (size_t i = 0; i < problems.size() && i < kProblemsShown; ++i)
        std::fprintf(stderr, "%s: %s\n", kProgram, Escaped(problems[i]).c_str());
    if (missing > kProblemsShown)
        std::fprintf(stderr, "%s: … and %zu more\n", kProgram, missing - kProblemsShown);
    // The job lines of the runs without a result, to run again; none left over from before.
    const std::filesystem::path rerun = std::filesystem::path(options.CollectDir) / kRerunFile;
    if (missing == 0) {
        std::error_code failed;
        std::filesystem::remove(rerun, failed);
        return WriteResults(options, collection->Csv, collection->Table);
    }
    if (TStatus status = WriteRerunList(collection->Sweep, collection->Missing, rerun.string()); !status)
        Fail(1, "cannot list the runs to do again: " + status.Message());
    else
        std::fprintf(stderr, "%s: the job lines of the %zu runs without a result are in %s: run them with "
                             "'parallel < %s' (or their lines of the Slurm script), then collect again\n",
                     kProgram, missing, ShellQuoted(Escaped(rerun.string())).c_str(),
                     ShellQuoted(Escaped(rerun.string())).c_str());
    if (!options.Partial)
        return Fail(1, std::to_string(missing) + " of " + std::to_string(runs) +
                           " runs have no usable result; nothing written (re-run their job lines, or collect "
                           "with '--partial' to write the rows there are)");
    std::fprintf(stderr, "%s: %zu of %zu runs have no usable result: their rows in '%s' have empty cells after "
                         "the seed\n", kProgram,
                 missing, runs, Escaped(options.OutFile).c_str());
    return WriteResults(options, collection->Csv, WithoutMissing(collection->Table, collection->Missing));
}

// The experiment a local sweep is, as its journal records it.
TJobSweep Experiment(const TSweepOptions& options, const TSweepSetup& setup)
{
    TJobSweep experiment;
    experiment.Grid = options.Grid;
    experiment.Ticks = options.Ticks;
    experiment.Actions = setup.Actions;
    experiment.Until = setup.Until ? setup.Until->Text : std::string();
    experiment.PicturesFingerprint = setup.Pictures->Fingerprint;
    experiment.Version = ProgramVersion();
    return experiment;
}

// A sweep on this machine: every run's row into the journal the moment it ends, the CSV whole in
// grid order at the end, then the journal removed. With --resume the journal's runs are taken and
// only the others run.
int RunLocally(const TSweepOptions& options, const TSweepSetup& setup, unsigned jobs)
{
    const TJobSweep experiment = Experiment(options, setup);
    const TSweepTable empty = SweepTable(options.Grid, {}, setup.Until.has_value());
    const std::string journalPath = JournalPath(options.OutFile);
    const size_t runs = options.Grid.RunCount();
    const bool journalThere = !FileAbsent(journalPath);
    std::vector<std::optional<std::vector<std::string>>> resumed(runs);
    if (options.Resume && journalThere) {
        TResult<std::vector<std::optional<std::vector<std::string>>>> read =
            ReadJournal(journalPath, experiment, empty.Columns);
        if (!read)
            return UsageError("bad argument '--resume': " + read.Message());
        resumed = std::move(*read);
    } else if (options.Resume && !FileAbsent(options.OutFile)) {
        return UsageError("bad argument '--resume': '" + options.OutFile + "' has no journal beside it ('" +
                          journalPath + "'): the sweep that wrote it finished, or it is not a sweep's");
    } else if (!options.Resume && journalThere) {
        return UsageError("'" + journalPath + "' is the journal of a sweep that did not finish: '--resume' goes on "
                          "with it (the same experiment), or remove it to start again");
    }
    TSweepJournal journal;
    if (TStatus status = journal.Open(journalPath, ExperimentDigest(experiment), empty.Columns,
                                      options.Resume && journalThere);
        !status)
        return Fail(1, status.Message());
    std::vector<bool> skip(runs);
    size_t taken = 0;
    for (size_t index = 0; index < runs; ++index)
        if (resumed[index]) {
            skip[index] = true;
            ++taken;
        }
    if (options.Resume)
        std::fprintf(stderr, "%s: resuming: %zu of %zu runs are in the journal, %zu to run\n", kProgram, taken, runs,
                     runs - taken);

    // The row of a run as the CSV has it.
    const auto row = [&](size_t index, const TRunMetrics& metrics) {
        std::vector<std::string> fields = options.Grid.KeyFields(options.Grid.Run(index));
        const std::vector<std::string> measured = MetricFields(metrics);
        fields.insert(fields.end(), measured.begin(), measured.end());
        return fields;
    };
    bool journalFailed = false; // written under the sweep's lock, one run at a time
    const auto whenDone = [&](size_t index, const TRunMetrics& metrics) {
        if (journalFailed)
            return;
        if (TStatus status = journal.Add(index, ExpectedRunIdentity(experiment, index), row(index, metrics)); !status) {
            journalFailed = true;
            Fail(1, status.Message() + " (the runs go on; their rows are written at the end)");
        }
    };
    TProgressBar bar;
    const std::vector<std::optional<TRunMetrics>> results = RunSweep(
        setup, options.Grid, jobs, g_stop, [&](const TSweepProgress& progress) { bar.Show(progress); }, whenDone,
        skip);
    bar.Finish();

    TSweepTable table = empty;
    for (size_t index = 0; index < runs; ++index) {
        if (resumed[index])
            table.Rows.push_back(*resumed[index]);
        else if (results[index])
            table.Rows.push_back(row(index, *results[index]));
    }
    const int exitCode = WriteResults(options, TableCsv(table), table);
    if (g_stop.load()) {
        std::fprintf(stderr, "%s: stopped: %zu of %zu runs finished, their rows are in '%s'; '--resume' runs the "
                             "rest\n",
                     kProgram, table.Rows.size(), runs, Escaped(options.OutFile).c_str());
        return kInterruptedExit;
    }
    if (exitCode == 0 && !journalFailed && table.Rows.size() == runs)
        journal.Remove();
    return exitCode;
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
                                              {"option '--chart'", options.ChartFile},
                                              {"the journal beside '--out'", options.CollectDir.empty() &&
                                                                                     !options.OutFile.empty()
                                                                                 ? JournalPath(options.OutFile)
                                                                                 : std::string()}},
                                             SweepInputs(options));
               !status) {
        return UsageError(status.Message());
    } else if (TStatus landing = CheckNotWhereRunsWrite({{"option '--out'", options.OutFile},
                                                         {"option '--chart'", options.ChartFile}},
                                                        options.CollectDir);
               !landing) {
        return UsageError(landing.Message());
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
    if (TStatus status = CheckActions(options, setup.Pictures); !status)
        return UsageError(status.Message());
    if (!options.EmitJobsFile.empty())
        return EmitJobs(options, std::move(emitted), setup.Pictures);
    setup.Ticks = options.Ticks;
    setup.Until = options.Until;
    for (const TRunAction& action : options.Actions)
        setup.Actions.push_back(action.Action);
    const unsigned jobs = options.Jobs > 0 ? options.Jobs : std::max(1u, std::thread::hardware_concurrency());

    struct sigaction interrupt = {};
    interrupt.sa_handler = OnInterrupt;
    sigemptyset(&interrupt.sa_mask);
    sigaction(SIGINT, &interrupt, nullptr);
    sigaction(SIGTERM, &interrupt, nullptr);

    return RunLocally(options, setup, jobs);
}
