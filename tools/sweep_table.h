#pragma once
// The results of an experiment as a table (the swept settings, then the metrics of a run), its CSV
// form, and the way to get it from runs done elsewhere: a job folder (a job list of antsim-run
// command lines, a Slurm script, the manifest of the sweep and the list of runs) and the
// collection of the result files the job lines write.

#include "raster/status.h"
#include "tools/run_metrics.h"
#include "tools/sweep_grid.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace antsim {

/// The list of runs --emit-jobs writes beside the job list and --collect reads.
inline constexpr const char* kRunListFile = "sweep-runs.csv";

struct TSweepTable {
    /// The swept settings' names, "variant" when the sweep has variants, then MetricColumns.
    std::vector<std::string> Columns;
    /// The columns before the metrics: the swept settings and the variant.
    size_t ParameterCount = 0;
    /// One row per finished run, in grid order, a field per column.
    std::vector<std::vector<std::string>> Rows;

    /// The column's index; nothing when there is none of that name.
    std::optional<size_t> Column(const std::string& name) const;
};

/// The table of `grid` with a row for every run that has metrics (`results` by run index); `until`:
/// the runs had a stop condition, and the table ends in a stop_frame column.
TSweepTable SweepTable(const TSweepGrid& grid, const std::vector<std::optional<TRunMetrics>>& results,
                       bool until = false);
/// The header line and one line per row, fields comma-separated.
std::string TableCsv(const TSweepTable& table);

/// The manifest --emit-jobs writes beside the job list: the sweep the folder holds.
inline constexpr const char* kManifestFile = "sweep-manifest.txt";

/// The lock file in a job folder: one antsim-sweep at a time writes a job list into a folder.
inline constexpr const char* kSweepLockFile = ".antsim-sweep.lock";

/// A sweep as a job folder records it: the grid and everything every run shares, all as the
/// runner's arguments, and the files of the job list.
struct TJobSweep {
    TSweepGrid Grid;
    std::string RunnerPath;  // absolute
    std::string DataDir;     // absolute
    int64_t Ticks = 0;
    std::vector<TAction> Actions;
    /// The runs' stop condition as given (--until); empty: none.
    std::string Until;
    /// The pictures' fingerprint (bytes) and the version of the program that emitted the jobs.
    std::string PicturesFingerprint;
    std::string Version;
    std::string ResultDir;   // absolute: the job list's folder; not in the manifest
    /// The job list's and the Slurm script's file names in ResultDir.
    std::string JobFile;
    std::string SlurmFile;
};

/// The manifest's text: one item a line, every item read back by ParseManifest.
std::string ManifestText(const TJobSweep& sweep);
/// The sweep of a manifest's text, ResultDir left empty; a failure saying why when it is none.
TResult<TJobSweep> ParseManifest(const std::string& text);
/// The identity a result of run `index` must carry (RunIdentity).
std::string ExpectedRunIdentity(const TJobSweep& sweep, size_t index);

/// The file name of run `index`'s result among `runs` runs (run-007.csv).
std::string ResultFileName(size_t index, size_t runs);
/// The job lines of the runs a collection found without a usable result, written into the job
/// folder to be run again.
inline constexpr const char* kRerunFile = "sweep-rerun.txt";

/// Run `index`'s line of JobLines.
std::string JobLine(const TJobSweep& sweep, size_t index);
/// One shell command line per run, in grid order: the runner with the run's seed, its settings as
/// entries at frame 0, the shared actions and its variant's (in the order they apply) and --result
/// into the result folder.
std::string JobLines(const TJobSweep& sweep);
/// The swept settings' columns, the variant's (when there are variants), seed, the run's identity
/// and result (the file name) for every run, in grid order.
std::string RunListCsv(const TJobSweep& sweep);
/// A Slurm batch script for the `runs` lines of `jobFile` (absolute) in at most `limit` array
/// tasks: task i runs the lines i, i+T, i+2T, … (T the number of tasks); logs go into `logDir`.
std::string SlurmScript(const std::string& jobFile, size_t runs, size_t limit, const std::string& logDir);
/// `path` for a Slurm file option (--output), where % starts a pattern: each % doubled.
std::string SlurmPathEscaped(const std::string& path);
/// `text` quoted for a POSIX shell where it needs it.
std::string ShellQuoted(const std::string& text);
/// Whether a file name is one a job folder's runs write: a result (run-N.csv) or a Slurm log
/// (slurm-J_T.out), N, J and T numbers.
bool IsRunOutputName(const std::string& name);

/// The problems a collection keeps word for word; the rest are counted (a folder of a million runs
/// may have a million).
inline constexpr size_t kMaxProblemsKept = 1000;

/// What a job folder holds: its CSV, a row for every run (the runs without a usable result have
/// empty cells in every metric column after the seed), the table of those rows when asked for,
/// which runs lack a result, and why, one line each.
struct TCollection {
    /// The columns always; the rows only when kept.
    TSweepTable Table;
    std::string Csv;
    size_t Runs = 0;
    std::vector<size_t> Missing;
    /// The first kMaxProblemsKept problems, one for each run in Missing.
    std::vector<std::string> Problems;
    /// The sweep the manifest records, its result folder the collection's (for the job lines of
    /// the runs to do again).
    TJobSweep Sweep;
};

/// The results in job folder `dir`, each checked against the run its manifest says it is for:
/// there, complete, and of that run (its identity and its seed). Fails only when the folder has no
/// readable manifest; the runs without a usable result are all in Missing, the first of them named
/// in Problems. With `keepRows` the table holds the rows too (for a chart).
TResult<TCollection> CollectResults(const std::string& dir, bool keepRows = true);
/// `table` without the rows of the runs in `missing` (sorted).
TSweepTable WithoutMissing(const TSweepTable& table, const std::vector<size_t>& missing);

} // namespace antsim
