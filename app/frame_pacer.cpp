#include "app/frame_pacer.h"

#include <algorithm>

namespace antsim {

namespace {

constexpr std::chrono::nanoseconds kSecond = std::chrono::seconds(1);
constexpr std::chrono::nanoseconds kPicturePeriod = kSecond / kMaxPicturesPerSecond;

} // namespace

void TFramePacer::Start(TClock::time_point now, int rate)
{
    rate_ = rate;
    start_ = now;
    counted_ = 0;
}

TFramePacer::TClock::time_point TFramePacer::DueTime(int64_t frame) const
{
    // From the start, not from the last frame, so that rounding never adds up.
    return start_ + std::chrono::duration_cast<TClock::duration>(kSecond * frame / rate_);
}

int64_t TFramePacer::TakeDueFrames(TClock::time_point now)
{
    if (rate_ == kAsFastAsPossible)
        return 1;
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - start_);
    const int64_t due = elapsed.count() < 0 ? 0 : elapsed.count() * rate_ / kSecond.count();
    if (due <= counted_)
        return 0;
    // Whatever is beyond the catch-up is dropped: the pace goes on from now, without a sprint.
    const int64_t frames = std::min(due - counted_, kMaxCatchUpFrames);
    counted_ = due;
    return frames;
}

TFramePacer::TClock::duration TFramePacer::UntilNextFrame(TClock::time_point now) const
{
    if (rate_ == kAsFastAsPossible)
        return {};
    return std::max(DueTime(counted_ + 1) - now, TClock::duration::zero());
}

bool TFramePacer::PictureDue(TClock::time_point now) const { return now - lastPicture_ >= kPicturePeriod; }

} // namespace antsim
