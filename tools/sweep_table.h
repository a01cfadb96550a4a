#pragma once
// The results of an experiment as a table (the swept settings, then the metrics of a run), its CSV
// form, and the way to get it from runs done elsewhere: a job list of antsim-run command lines,
// the list of runs beside it, and the collection of the result files the job lines write.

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
    /// The swept settings' names, then MetricColumns.
    std::vector<std::string> Columns;
    size_t ParameterCount = 0;
    /// One row per finished run, in grid order, a field per column.
    std::vector<std::vector<std::string>> Rows;

    /// The column's index; nothing when there is none of that name.
    std::optional<size_t> Column(const std::string& name) const;
};

/// The table of `grid` with a row for every run that has metrics (`results` by run index).
TSweepTable SweepTable(const TSweepGrid& grid, const std::vector<std::optional<TRunMetrics>>& results);
/// The header line and one line per row, fields comma-separated.
std::string TableCsv(const TSweepTable& table);

/// What a job list needs beyond the grid: where the runner is and what every run shares, all as
/// the runner's arguments.
struct TJobSetup {
    std::string RunnerPath;  // absolute
    std::string DataDir;     // absolute
    int64_t Ticks = 0;
    std::vector<TAction> Actions;
    std::string ResultDir;   // absolute: the job list's folder
};

/// The file name of run `index`'s result among `runs` runs (run-007.csv).
std::string ResultFileName(size_t index, size_t runs);
/// One shell command line per run, in grid order: the runner with the run's seed, its settings as
/// entries at frame 0, the shared actions and --result into the result folder.
std::string JobLines(const TSweepGrid& grid, const TJobSetup& setup);
/// The swept settings' columns, seed and result (the file name) for every run, in grid order.
std::string RunListCsv(const TSweepGrid& grid);
/// A Slurm batch script with one array task per line of `jobFile` (absolute), logs into `logDir`.
std::string SlurmScript(const std::string& jobFile, size_t runs, const std::string& logDir);
/// `text` quoted for a POSIX shell where it needs it.
std::string ShellQuoted(const std::string& text);
/// Where the first control character (below 0x20, or 0x7F) of `text` is; none when it has none.
/// A job line cannot carry one: a line feed, quoted or not, ends the line for the tools that read
/// job lists line by line.
std::optional<size_t> ControlCharacterAt(std::string_view text);
/// `text` for a message: its control characters as \xNN.
std::string EscapedForMessage(std::string_view text);

/// The table from the run list and the result files in `dir`. Fails, naming the file, when the
/// run list is missing or malformed, or any result is missing, incomplete or of another seed.
TStatus CollectResults(const std::string& dir, TSweepTable& table);

} // namespace antsim
