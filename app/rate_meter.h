#pragma once
// TRateMeter: frames per second as the status bar shows them: the frames stepped over a sliding
// window of the last moments, measured from the first frames on.

#include <chrono>
#include <cstdint>
#include <deque>
#include <utility>

namespace antsim {

class TRateMeter {
public:
    using TClock = std::chrono::steady_clock;

    /// Over the last `window`: long enough to hold two frames at the slowest rate offered.
    explicit TRateMeter(TClock::duration window = std::chrono::milliseconds(2500)) : window_(window) {}

    /// By `at`, `frames` frames were stepped in all (a count that only grows).
    void Add(TClock::time_point at, uint64_t frames);
    /// The frames stepped per second between the first and the last count within the window
    /// before `now`; 0 while the window holds fewer than two.
    double Rate(TClock::time_point now) const;
    void Clear() { counts_.clear(); }

private:
    TClock::duration window_;
    std::deque<std::pair<TClock::time_point, uint64_t>> counts_;
};

} // namespace antsim
