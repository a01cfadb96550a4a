#pragma once
// TFramePacer: when the frames of a run at a chosen rate fall due, and when the next picture may
// be shown, worked out from the clock alone. The window's frame loop asks it at every turn; it
// never touches a world, so tests drive it with made-up times.

#include <chrono>
#include <cstdint>
#include <iterator>

namespace antsim {

/// The run rates offered, in frames per second, slowest first; kAsFastAsPossible last.
inline constexpr int kAsFastAsPossible = 0;
inline constexpr int kRunRates[] = {1, 5, 15, 30, 60, kAsFastAsPossible};
inline constexpr int kRunRateCount = int(std::size(kRunRates));
inline constexpr int kDefaultRunRate = 60;
/// Pictures shown per second at most, whatever the rate.
inline constexpr int kMaxPicturesPerSecond = 60;
/// Frames stepped at once to catch up after a stall; the rest of a backlog is dropped.
inline constexpr int64_t kMaxCatchUpFrames = 2;

class TFramePacer {
public:
    using TClock = std::chrono::steady_clock;

    /// Starts counting at `now` at `rate` frames per second (kAsFastAsPossible: no pace). The
    /// first frame falls due one period after `now`.
    void Start(TClock::time_point now, int rate);
    int Rate() const { return rate_; }

    /// The frames due at `now` that were not counted yet, at most kMaxCatchUpFrames; they are
    /// counted as stepped. Always 1 when there is no pace.
    int64_t TakeDueFrames(TClock::time_point now);
    /// How long until the next frame falls due; zero when one is due or there is no pace.
    TClock::duration UntilNextFrame(TClock::time_point now) const;
    /// Whether a picture may be shown at `now`: 1/kMaxPicturesPerSecond after the last one.
    bool PictureDue(TClock::time_point now) const;
    void PictureShown(TClock::time_point now) { lastPicture_ = now; }

private:
    TClock::time_point DueTime(int64_t frame) const;

    int rate_ = kDefaultRunRate;
    TClock::time_point start_{};
    int64_t counted_ = 0;
    TClock::time_point lastPicture_{};
};

} // namespace antsim
