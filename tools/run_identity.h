#pragma once
// The identity of a run: everything that decides what it measures (the program's version, the
// pictures, the seed or the saved start, the number of frames and the actions in the order they
// apply). antsim-run writes it into its result file; antsim-sweep writes the identity each run of
// a job list must have, so that a collection takes no result of another run for it.

#include "simulation/action.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace antsim {

/// This build's version, as results and job folders record it.
std::string ProgramVersion();

/// What a run starts from and does; Start is the digest of a saved start (empty: the start-up
/// from Seed).
struct TRunDescription {
    std::string PicturesFingerprint;
    uint32_t Seed = 0;
    std::string StartDigest;
    int64_t Ticks = 0;
    std::vector<TAction> Actions;
    /// The stop condition as given (--until); empty: none.
    std::string Until;
};

/// The identity of runs described so: 32 hexadecimal digits, equal for two runs exactly when
/// their descriptions are.
std::string RunIdentity(const TRunDescription& run);
/// A SHA-256 of `bytes` as 64 hexadecimal digits.
std::string HexDigest(std::string_view bytes);

/// The last line of a result file: "# run ID".
std::string ResultIdentityLine(const std::string& identity);
/// A result file's text without its identity line, and the identity (empty when it has none).
std::pair<std::string, std::string> SplitResultIdentity(const std::string& text);

} // namespace antsim
