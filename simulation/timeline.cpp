#include "simulation/timeline.h"

#include "simulation/world.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>
#include <tuple>

namespace antsim {

namespace {

// The processor time of the calling thread: what stepping costs, however busy the machine is with
// other work.
std::chrono::nanoseconds ThreadTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Drops every snapshot after `frame` and returns the bytes they held.
size_t EraseAfter(std::map<int64_t, std::string>& snapshots, int64_t frame)
{
    size_t bytes = 0;
    for (auto it = snapshots.upper_bound(frame); it != snapshots.end();) {
        bytes += it->second.size();
        it = snapshots.erase(it);
    }
    return bytes;
}

} // namespace

TTimeline::TTimeline(TWorld& world, size_t budgetBytes, std::chrono::nanoseconds nearReplayTime)
    : world_(world), budget_(budgetBytes), nearReplayTime_(nearReplayTime)
{
}

void TTimeline::Clear()
{
    actions_.clear();
    keyframes_.clear();
    near_.clear();
    keyframeBytes_ = 0;
    nearBytes_ = 0;
    interval_ = kFirstKeyframeInterval;
    sinceSnapshot_ = {};
}

void TTimeline::Restart()
{
    Clear();
    first_ = last_ = world_.Frame;
    // The first frame is always kept, whatever the interval: nothing before it can be rebuilt.
    const std::string& origin = keyframes_[first_] = world_.SaveState();
    keyframeBytes_ = origin.size();
    Notify(TTimelineEvent::TKind::Restart, first_);
}

void TTimeline::Reset()
{
    // Create releases the old state first: hold on to the pictures it starts from.
    const TWorldPicturesPtr pictures = world_.Pictures;
    world_.Create(pictures, world_.StartSeed);
    Clear();
    first_ = last_ = world_.Frame;
    const std::string& origin = keyframes_[first_] = world_.SaveState();
    keyframeBytes_ = origin.size();
    Notify(TTimelineEvent::TKind::Reset, first_);
}

void TTimeline::CopyHistory(const TTimeline& other)
{
    Clear();
    const int64_t frame = world_.Frame;
    first_ = std::min(other.first_, frame);
    last_ = frame;
    interval_ = other.interval_;
    for (const auto& [from, into, bytes] :
         {std::tuple(&other.keyframes_, &keyframes_, &keyframeBytes_), std::tuple(&other.near_, &near_, &nearBytes_)})
        for (auto it = from->begin(); it != from->end() && it->first <= frame; ++it) {
            into->emplace(it->first, it->second);
            *bytes += it->second.size();
        }
    // A snapshot holds a frame's state before its actions, so none is taken of the frame reached
    // (its actions are in the world already): going back replays from the latest one before.
    for (const TAction& action : other.actions_)
        if (action.Frame <= frame)
            actions_.push_back(action);
}

bool TTimeline::Record(TAction action)
{
    action.Frame = world_.Frame;
    // A refused entry changes nothing, so behind the end of the run it cuts nothing either: it is
    // not recorded at all.
    if (world_.Frame < last_ && !world_.Takes(action))
        return false;
    Cut(action.Frame);
    const bool taken = world_.Apply(action);
    actions_.push_back(action);
    Notify(TTimelineEvent::TKind::Record, action.Frame, action);
    return taken;
}

void TTimeline::StepForward()
{
    if (world_.Frame >= kMaxFrame)
        return; // the last frame a world may reach
    const std::chrono::nanoseconds begin = ThreadTime();
    world_.Step();
    sinceSnapshot_ += ThreadTime() - begin;
    last_ = std::max(last_, world_.Frame);
    KeepSnapshots();
    ApplyRecordedAt(world_.Frame);
}

int64_t TTimeline::GoTo(int64_t frame)
{
    const int64_t target = std::clamp(frame, first_, std::max(first_, kMaxFrame));
    if (target > last_) {
        GoTo(last_);
        while (world_.Frame < target)
            StepForward();
        return target;
    }
    int64_t at = first_;
    const std::string* base = LatestAtOrBefore(target, at);
    // Going on from where the world is costs less than loading when no snapshot lies between.
    if (world_.Frame > target || world_.Frame < at) {
        LoadSnapshot(*base);
        ApplyRecordedAt(at);
    }
    while (world_.Frame < target)
        StepForward();
    return target;
}

void TTimeline::Cut(int64_t frame)
{
    frame = std::max(frame, first_);
    if (frame >= last_)
        return;
    if (world_.Frame > frame)
        GoTo(frame);
    const auto later = std::find_if(actions_.begin(), actions_.end(), [&](const TAction& a) { return a.Frame > frame; });
    actions_.erase(later, actions_.end());
    keyframeBytes_ -= EraseAfter(keyframes_, frame);
    nearBytes_ -= EraseAfter(near_, frame);
    last_ = frame;
    Notify(TTimelineEvent::TKind::Cut, frame);
}

void TTimeline::Notify(TTimelineEvent::TKind kind, int64_t frame, const TAction& action)
{
    if (Observer)
        Observer(TTimelineEvent{kind, frame, action});
}

void TTimeline::ApplyRecordedAt(int64_t frame)
{
    auto it = std::lower_bound(actions_.begin(), actions_.end(), frame,
                               [](const TAction& a, int64_t f) { return a.Frame < f; });
    for (; it != actions_.end() && it->Frame == frame; ++it)
        world_.Apply(*it);
}

void TTimeline::KeepSnapshots()
{
    const int64_t frame = world_.Frame;
    if (keyframes_.count(frame) != 0 || near_.count(frame) != 0) {
        sinceSnapshot_ = {};
        return;
    }
    if (frame % interval_ == 0) {
        const std::string& bytes = keyframes_[frame] = world_.SaveState();
        keyframeBytes_ += bytes.size();
        sinceSnapshot_ = {};
        ThinOut();
    } else if (sinceSnapshot_ >= nearReplayTime_) {
        KeepNear();
    }
}

void TTimeline::KeepNear()
{
    const int64_t frame = world_.Frame;
    const std::string& bytes = near_[frame] = world_.SaveState();
    nearBytes_ += bytes.size();
    sinceSnapshot_ = {};
    // The ones farthest from here go first; the map is ordered, so that is its first or last.
    while (!near_.empty() && (near_.size() > kMaxNearSnapshots || nearBytes_ > budget_ / kNearBudgetShare)) {
        const auto first = near_.begin();
        const auto last = std::prev(near_.end());
        const auto farthest = frame - first->first >= last->first - frame ? first : last;
        nearBytes_ -= farthest->second.size();
        near_.erase(farthest);
    }
    ThinOut();
}

void TTimeline::ThinOut()
{
    while (keyframeBytes_ + nearBytes_ > budget_) {
        if (keyframes_.size() > 1) {
            // Every other keyframe goes, so those left stay evenly spaced.
            interval_ *= 2;
            for (auto it = std::next(keyframes_.begin()); it != keyframes_.end();) {
                if (it->first % interval_ == 0) {
                    ++it;
                    continue;
                }
                keyframeBytes_ -= it->second.size();
                it = keyframes_.erase(it);
            }
        } else if (!near_.empty()) {
            nearBytes_ -= near_.begin()->second.size();
            near_.erase(near_.begin());
        } else {
            break; // the first frame alone is over the budget; it stays all the same
        }
    }
}

const std::string* TTimeline::LatestAtOrBefore(int64_t frame, int64_t& at) const
{
    const std::string* best = nullptr;
    for (const TSnapshots* snapshots : {&keyframes_, &near_}) {
        auto it = snapshots->upper_bound(frame);
        if (it == snapshots->begin())
            continue;
        --it;
        if (!best || it->first > at) {
            best = &it->second;
            at = it->first;
        }
    }
    return best;
}

void TTimeline::LoadSnapshot(const std::string& bytes)
{
    // A snapshot this timeline took is over the world's own pictures; failing to load it means
    // the timeline is broken, not the user's input.
    if (TStatus status = world_.LoadState(bytes, "snapshot"); !status)
        throw std::logic_error(status.Message());
    sinceSnapshot_ = {};
}

} // namespace antsim
