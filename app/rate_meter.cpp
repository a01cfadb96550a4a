/*
 * Turns running totals of frames, added with their times in order, into frames per second over a
 * sliding window.
 */
#include "app/rate_meter.h"

#include <algorithm>

namespace antsim {

void TRateMeter::Add(TClock::time_point at, uint64_t frames)
{
    counts_.emplace_back(at, frames);
    while (!counts_.empty() && counts_.front().first < at - window_)
        counts_.pop_front();
}

double TRateMeter::Rate(TClock::time_point now) const
{
    // Counts may have aged since the last Add, so they are skipped here again.
    const auto first = std::find_if(counts_.begin(), counts_.end(),
                                    [&](const auto& count) { return count.first >= now - window_; });
    if (first == counts_.end() || first == counts_.end() - 1)
        return 0;
    const auto& last = counts_.back();
    const double seconds = std::chrono::duration<double>(last.first - first->first).count();
    // Totals 100 and 160 taken half a second apart give 120.
    return seconds > 0 ? double(last.second - first->second) / seconds : 0;
}

} // namespace antsim
