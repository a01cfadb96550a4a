#pragma once
// The grid of an experiment: the settings swept, each with its values, the variants (each a list
// of actions, an intervention or none) and the seeds. Every combination of one value per setting,
// one variant and one seed is one run, started up alike and set through the parameter fields
// before its first frame.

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

/// The column of the results and the run list that names each run's variant.
inline constexpr const char* kVariantColumn = "variant";
/// Variant names are at most this long: they go into CSV cells, job folders and chart legends.
inline constexpr size_t kMaxVariantName = 32;

/// A variant: its name and the actions its runs apply after the shared ones, by frame, then in
/// the order given (none: the run without an intervention).
struct TSweepVariant {
    std::string Name;
    std::vector<TAction> Actions;
};

/// One run: its place in the grid, one value per parameter, its variant (an index into the
/// grid's Variants; 0 when it has none) and its seed.
struct TSweepRun {
    size_t Index = 0;
    std::vector<std::string> Values;
    size_t Variant = 0;
    uint32_t Seed = 0;
};

struct TSweepGrid {
    std::vector<TSweepParameter> Parameters;
    /// Empty: every run applies the shared actions only, and no variant column is written.
    std::vector<TSweepVariant> Variants;
    std::vector<uint32_t> Seeds{0};

    /// The number of runs: the product of the lists' lengths (the variants' counted as 1 when
    /// there are none).
    size_t RunCount() const;
    /// Run `index` (below RunCount): the first parameter varies slowest, then the variant, the
    /// seed fastest.
    TSweepRun Run(size_t index) const;
    /// The entries that give `run` its values, applied before frame 0 in the parameters' order.
    std::vector<TAction> EntryActions(const TSweepRun& run) const;
    /// Everything `run` applies, in the order it applies it: its entries, the `shared` actions,
    /// then its variant's, sorted by frame and at one frame in that order, the order antsim-run
    /// applies them in when given them as --at options in that order.
    std::vector<TAction> RunActions(const TSweepRun& run, const std::vector<TAction>& shared) const;
    /// The names of the columns that tell the runs apart besides the seed: the swept settings,
    /// then "variant" when there are variants.
    std::vector<std::string> KeyColumns() const;
    /// `run`'s fields in those columns.
    std::vector<std::string> KeyFields(const TSweepRun& run) const;
};

/// "N", "A-B" (A ≤ B) or several of them comma-separated ("0-4,10"), each seed once; on failure
/// the message says why.
TResult<std::vector<uint32_t>> ParseSeedList(std::string_view text);
/// "NAME=V1,V2,...": NAME count, craziness or speed, each value one its field takes, no value twice
/// however it is spelt ("5" and "05").
/// On failure the message says why.
TResult<TSweepParameter> ParseSweepParameter(std::string_view text);

/// Where the first control character (below 0x20, or 0x7F) of `text` is; none when it has none.
/// A job line cannot carry one: a line feed, quoted or not, ends the line for the tools that read
/// job lists line by line.
std::optional<size_t> ControlCharacterAt(std::string_view text);
/// `text` for a message: its control characters as \xNN.
std::string EscapedForMessage(std::string_view text);

/// Whether `name` can name a variant: 1 to kMaxVariantName ASCII letters, digits, '_' and '-'.
/// On failure the message says why.
TStatus CheckVariantName(std::string_view name);
/// The actions of a variant as text: "T:ACTION" items (as antsim-run's --at takes them) separated
/// by spaces and, with `lines`, line feeds; an item starting with '#' comments out the rest of its
/// line. Sorted by frame, keeping the order given at one frame. Any other control character is
/// refused, as job lines cannot carry one; the message names the item (and with `lines` its line).
TResult<std::vector<TAction>> ParseActionList(std::string_view text, bool lines);
/// "NAME=ACTIONS", ACTIONS on one line (ParseActionList); on failure the message says why.
TResult<TSweepVariant> ParseSweepVariant(std::string_view text);
/// The variant as ParseSweepVariant reads it back.
std::string FormatSweepVariant(const TSweepVariant& variant);
/// Whether `variant` can join `grid`: a name of its own and actions no other variant has (the
/// same runs twice under two names). On failure the message names the other variant.
TStatus CheckNewVariant(const TSweepGrid& grid, const TSweepVariant& variant);

} // namespace antsim
