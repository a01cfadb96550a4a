#pragma once
// "Did you mean": the known name closest to a mistyped one, for messages about unknown options,
// settings and actions.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace antsim {

/// The number of single-character insertions, deletions, substitutions and swaps of neighbours
/// that turn `a` into `b` (bytes compared).
size_t EditDistance(std::string_view a, std::string_view b);
/// The name among `names` closest to `typed`, when it is close enough to be a likely slip: at
/// most 2 edits, and fewer than half the typed length; the first of equally close ones.
std::optional<std::string> NearestName(std::string_view typed, const std::vector<std::string_view>& names);
/// " (did you mean 'NAME'?)" for the nearest name, or nothing when none is near.
std::string DidYouMean(std::string_view typed, const std::vector<std::string_view>& names);

} // namespace antsim
