#pragma once
// The command line of antsim-sweep: the grid, the run every grid point shares, and what to write.

#include "raster/status.h"
#include "tools/run_options.h"
#include "tools/sweep_grid.h"

#include <optional>
#include <string>
#include <vector>

namespace antsim {

/// The most array tasks a Slurm script asks for unless told otherwise: Slurm's default
/// MaxArraySize (1001) allows task ids 0 to 1000.
inline constexpr size_t kDefaultArrayLimit = 1000;

struct TSweepOptions {
    /// Empty: the working folder, or the installed pictures when it has none (FindDataFolder).
    std::string DataDir;
    int64_t Ticks = 1000;
    TSweepGrid Grid;
    /// The scripted actions every run applies after its entries, by frame, then in command-line
    /// order.
    std::vector<TRunAction> Actions;
    /// --until: each run ends at the first frame at which it holds.
    std::optional<TStopCondition> Until;
    std::string OutFile;
    std::string ChartFile;
    std::string Metric;
    /// Runs at once; 0: one per core.
    unsigned Jobs = 0;
    std::string EmitJobsFile;
    /// The antsim-run that job lines call; empty: the one beside antsim-sweep.
    std::string RunnerPath;
    /// With --emit-jobs: empty a folder that holds another sweep's jobs or results first.
    bool Force = false;
    /// The Slurm script asks for at most this many array tasks; each runs every ArrayLimit-th line.
    size_t ArrayLimit = kDefaultArrayLimit;
    std::string CollectDir;
    /// With --collect: write the rows there are, marking the runs without a result.
    bool Partial = false;
    /// A local sweep: take the runs the journal beside --out holds, run only the others.
    bool Resume = false;
    bool Help = false;
};

/// Reads the arguments after the program name. "--name value" and "--name=value" both work.
/// Besides each argument on its own it checks that they fit together: --out with a sweep or
/// --collect, none with --emit-jobs; --chart with at least one swept setting; a known metric. On
/// failure the message names the bad argument.
TResult<TSweepOptions> ParseSweepArguments(const std::vector<std::string>& args);

/// The usage text, ending in a newline.
std::string SweepUsage();

} // namespace antsim
