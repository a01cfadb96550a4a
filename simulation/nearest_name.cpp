/*
 * Suggests the known name closest to a mistyped one: DidYouMean words the hint, NearestName picks
 * the candidate and EditDistance scores each name.
 */
#include "simulation/nearest_name.h"

#include <algorithm>

namespace antsim {

namespace {

constexpr size_t kMaxEdits = 2;

} // namespace

size_t EditDistance(std::string_view a, std::string_view b)
{
    // Optimal string alignment: three rows of the table suffice.
    std::vector<size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            // Two swapped neighbours count as one edit, so "ab" to "ba" costs 1 instead of 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        // Rotates the rows without copying; the finished row ends up in previous, which is why the
        // result is read from there.
        before.swap(previous);
        previous.swap(current);
    }
    return previous[b.size()];
}

std::optional<std::string> NearestName(std::string_view typed, const std::vector<std::string_view>& names)
{
    std::optional<std::string> nearest;
    size_t best = kMaxEdits + 1;
    for (const std::string_view name : names) {
        const size_t distance = EditDistance(typed, name);
        // The strict comparison keeps the earlier name on a tie. Short names need a closer match:
        // one edit takes at least three characters in the longer name, two edits at least five.
        if (distance < best && 2 * distance < std::max(typed.size(), name.size())) {
            best = distance;
            nearest = std::string(name);
        }
    }
    return nearest;
}

std::string DidYouMean(std::string_view typed, const std::vector<std::string_view>& names)
{
    const std::optional<std::string> nearest = NearestName(typed, names);
    return nearest ? " (did you mean '" + *nearest + "'?)" : std::string();
}

} // namespace antsim
