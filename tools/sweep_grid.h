#pragma once
// The grid of an experiment: the settings swept, each with its values, and the seeds. Every
// combination of one value per setting and one seed is one run, started up alike and set through
// the parameter fields before its first frame.

#include "raster/status.h"
#include "simulation/action.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace antsim {

/// More runs than this in one grid are refused as a mistake.
inline constexpr size_t kMaxSweepRuns = 1000000;

/// A swept setting: the field its values are entered in, and the values as typed, in order.
struct TSweepParameter {
    std::string Name;  // count, craziness or speed
    TAction::TKind Kind = TAction::TKind::Count;
    std::vector<std::string> Values;
};

/// One run: its place in the grid, one value per parameter, and its seed.
struct TSweepRun {
    size_t Index = 0;
    std::vector<std::string> Values;
    uint32_t Seed = 0;
};

struct TSweepGrid {
    std::vector<TSweepParameter> Parameters;
    std::vector<uint32_t> Seeds{0};

    /// The number of runs: the product of the lists' lengths.
    size_t RunCount() const;
    /// Run `index` (below RunCount): the first parameter varies slowest, the seed fastest.
    TSweepRun Run(size_t index) const;
    /// The entries that give `run` its values, applied before frame 0 in the parameters' order.
    std::vector<TAction> EntryActions(const TSweepRun& run) const;
};

/// "N", "A-B" (A ≤ B) or several of them comma-separated ("0-4,10"), each seed once; on failure
/// the message says why.
TResult<std::vector<uint32_t>> ParseSeedList(std::string_view text);
/// "NAME=V1,V2,...": NAME count, craziness or speed, each value one its field takes, no value twice
/// however it is spelt ("5" and "05").
/// On failure the message says why.
TResult<TSweepParameter> ParseSweepParameter(std::string_view text);

} // namespace antsim
