#pragma once
// The command line of antsim-sweep: the grid, the run every grid point shares, and what to write.

#include "tools/run_options.h"
#include "tools/sweep_grid.h"

#include <optional>
#include <string>
#include <vector>

namespace antsim {

struct TSweepOptions {
    /// Empty: the working folder, or the installed pictures when it has none (FindDataFolder).
    std::string DataDir;
    int64_t Ticks = 1000;
    TSweepGrid Grid;
    /// The scripted actions every run applies after its entries, by frame, then in command-line
    /// order.
    std::vector<TRunAction> Actions;
    std::string OutFile;
    std::string ChartFile;
    std::string Metric;
    /// Runs at once; 0: one per core.
    unsigned Jobs = 0;
    std::string EmitJobsFile;
    /// The antsim-run that job lines call; empty: the one beside antsim-sweep.
    std::string RunnerPath;
    std::string CollectDir;
    bool Help = false;
};

/// The outcome of reading the command line: options, or a message naming the bad argument.
struct TSweepParse {
    std::optional<TSweepOptions> Options;
    std::string Error;
};

/// Reads the arguments after the program name. "--name value" and "--name=value" both work.
/// Besides each argument on its own it checks that they fit together: --out with a sweep or
/// --collect, none with --emit-jobs; --chart with at least one swept setting; a known metric.
TSweepParse ParseSweepArguments(const std::vector<std::string>& args);

/// The usage text, ending in a newline.
std::string SweepUsage();

} // namespace antsim
