#pragma once
// TOverlays: pictures laid over a composed frame to show what is otherwise invisible: what each
// ant is doing (its colour), where ants walked lately (a heat map) and where news passed from one
// ant to another (short flashes), plus the remembered path of an inspected ant. They read the
// world after each frame and draw into a copy of the frame: the world and its back buffer are
// never touched.

#include "simulation/hormiguita.h"

#include <QImage>
#include <array>
#include <cstdint>
#include <vector>

namespace antsim {

class TWorld;

enum class TOverlay : int { Activity = 0, Traffic = 1, News = 2 };
inline constexpr int kOverlayCount = 3;

/// What an ant is doing, as the activity overlay colours it.
enum class TActivity { ToFood, Carrying, Loading, Resting };
/// Carrying (Goal nest and not loading, as drawn) wins over resting; a loading ant is loading.
TActivity ActivityOf(const THormiguita& ant);
/// The colour (0xRRGGBB) of an activity.
uint32_t ActivityColor(TActivity activity);

class TOverlays {
public:
    /// Dots per side of a traffic cell.
    static constexpr int32_t kTrafficCell = 4;
    /// Frames over which old traffic fades to about a third (1/e): the last few hundred count.
    static constexpr double kTrafficFrames = 200;
    /// Frames a news flash stays.
    static constexpr int32_t kFlashFrames = 4;

    /// Turns an overlay on or off; turning one off forgets what it gathered.
    void SetEnabled(TOverlay overlay, bool on);
    bool IsEnabled(TOverlay overlay) const { return enabled_[size_t(overlay)]; }
    bool AnyEnabled() const;
    /// Whether Compose changes anything: an overlay is on, or an ant is inspected.
    bool Draws(TAntId inspected) const { return AnyEnabled() || inspected != kNoAnt; }

    /// Takes in the frame `world` has just run: where its walking ants are, and which ants took
    /// fresher news since the last call. Call after every frame; nothing while the traffic and
    /// news overlays are off. A world whose frame went back (another state) starts afresh.
    void Observe(const TWorld& world);
    /// Forgets the traffic and the flashes gathered so far.
    void Reset();

    /// `out` := `frame` (the world's composed picture) with the overlays that are on and, unless
    /// `inspected` is kNoAnt, that ant's remembered path and a ring round the ant it met last.
    /// `out` keeps its storage from one call to the next.
    void Compose(const QImage& frame, const TWorld& world, TAntId inspected, QImage& out) const;

    /// The traffic gathered at dot (x, y): walking ants counted there per frame, older frames
    /// weighing less; 0 outside the picture or while the overlay is off.
    double TrafficAt(int32_t x, int32_t y) const;
    /// News flashes showing now.
    struct TFlash {
        float X = 0, Y = 0;
        int32_t Age = 0;
    };
    const std::vector<TFlash>& Flashes() const { return flashes_; }

private:
    void ObserveTraffic(const TWorld& world);
    void ObserveNews(const TWorld& world);
    void PaintActivity(QImage& out, const TWorld& world) const;
    void PaintTraffic(QImage& out) const;
    void PaintNews(QImage& out) const;

    std::array<bool, kOverlayCount> enabled_{};
    // Traffic: each frame's ants weigh `weight_` times the first's, which is the same as letting
    // the old counts fade; both are scaled down together before the weight grows too large.
    std::vector<double> traffic_;
    int32_t trafficColumns_ = 0;
    int32_t trafficRows_ = 0;
    double weight_ = 1;
    // News: each ant's id, goal and best heard at the last call, in stepping order.
    struct TSeen {
        TAntId Id;
        int32_t Goal;
        int32_t BestHeard;
    };
    std::vector<TSeen> seen_;
    int64_t seenFrame_ = -1;
    std::vector<TFlash> flashes_;
};

/// The path `ant` remembers drawn over `out`: a mark at each remembered place, joined oldest to
/// newest and on to the ant, and a ring round the ant it met last (when it is still there).
void PaintInspection(QImage& out, const TWorld& world, const THormiguita& ant);

} // namespace antsim
