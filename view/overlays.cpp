#include "view/overlays.h"

#include "simulation/world.h"
#include "view/ant_inspector.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace antsim {

namespace {

constexpr uint32_t kToFoodColor = 0x3C8CFF;
constexpr uint32_t kCarryingColor = 0xFF7800;
constexpr uint32_t kLoadingColor = 0xFFE600;
constexpr uint32_t kRestingColor = 0xAAAAAA;
constexpr int32_t kActivityHalfSize = 1; // a 3 × 3 square over the ant's body

// The traffic's weights are scaled back to 1 before they pass this.
constexpr double kMaxTrafficWeight = 1e9;
// Cells below this share of the busiest cell's traffic, on a cube-root scale (which lifts the
// quieter paths beside a busy trail, though not the whole playfield where ants wander), stay clear.
constexpr double kTrafficFloor = 0.25;
constexpr int kTrafficAlphaMin = 40;
constexpr int kTrafficAlphaRange = 150;

constexpr uint32_t kFlashColor = 0x00FFFF;
constexpr int kFlashAlpha = 255;
// A small plus sign: the centre and its four neighbours.
constexpr int32_t kFlashDots[][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};

const QColor kPathColor(255, 0, 255);
const QColor kMetColor(0, 255, 255);
constexpr double kPlaceMarkRadius = 2.0;
constexpr double kMetRingRadius = 7.0;

uint32_t* Row(QImage& image, int32_t y) { return reinterpret_cast<uint32_t*>(image.scanLine(y)); }

// x / 255 rounded down, exact for 0 ≤ x < 65535, without a division.
uint32_t DivideBy255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// `color` (0xRRGGBB) over `dot` with opacity alpha / 255 (0 … 255), rounded to the nearest; the
// dot's top byte is kept.
uint32_t Blend(uint32_t dot, uint32_t color, uint32_t alpha)
{
    const auto mix = [&](int shift) {
        const uint32_t under = (dot >> shift) & 0xFF, over = (color >> shift) & 0xFF;
        return DivideBy255(under * (255 - alpha) + over * alpha + 127) << shift;
    };
    return (dot & 0xFF000000u) | mix(16) | mix(8) | mix(0);
}

// The nearest whole dot of a coordinate on the picture (0 or more; halves round up), without a
// library call: it runs for every ant and flash of every frame.
int32_t Round(float value) { return int32_t(value + 0.5f); }

} // namespace

TActivity ActivityOf(const THormiguita& ant)
{
    if (ant.State == kLoading)
        return TActivity::Loading;
    if (ant.Goal == kGoalNest)
        return TActivity::Carrying;
    return ant.State == kResting ? TActivity::Resting : TActivity::ToFood;
}

uint32_t ActivityColor(TActivity activity)
{
    switch (activity) {
    case TActivity::ToFood: return kToFoodColor;
    case TActivity::Carrying: return kCarryingColor;
    case TActivity::Loading: return kLoadingColor;
    case TActivity::Resting: return kRestingColor;
    }
    return kRestingColor;
}

void TOverlays::SetEnabled(TOverlay overlay, bool on)
{
    enabled_[size_t(overlay)] = on;
    if (on)
        return;
    if (overlay == TOverlay::Traffic) {
        traffic_.clear();
        trafficColumns_ = trafficRows_ = 0;
        weight_ = 1;
    } else if (overlay == TOverlay::News) {
        seen_.clear();
        seenFrame_ = -1;
        flashes_.clear();
    }
}

bool TOverlays::AnyEnabled() const
{
    return std::any_of(enabled_.begin(), enabled_.end(), [](bool on) { return on; });
}

void TOverlays::Reset()
{
    for (const TOverlay overlay : {TOverlay::Traffic, TOverlay::News}) {
        const bool on = IsEnabled(overlay);
        SetEnabled(overlay, false);
        SetEnabled(overlay, on);
    }
}

void TOverlays::Observe(const TWorld& world)
{
    if (IsEnabled(TOverlay::Traffic))
        ObserveTraffic(world);
    if (IsEnabled(TOverlay::News))
        ObserveNews(world);
}

void TOverlays::ObserveTraffic(const TWorld& world)
{
    if (!world.Map || !world.Map->Background)
        return;
    const int32_t columns = (world.Map->Background->Width + kTrafficCell - 1) / kTrafficCell;
    const int32_t rows = (world.Map->Background->Height + kTrafficCell - 1) / kTrafficCell;
    if (columns != trafficColumns_ || rows != trafficRows_) {
        trafficColumns_ = columns;
        trafficRows_ = rows;
        traffic_.assign(size_t(columns) * size_t(rows), 0.0);
        weight_ = 1;
    }
    weight_ *= std::exp(1.0 / kTrafficFrames);
    if (weight_ > kMaxTrafficWeight) {
        for (double& cell : traffic_)
            cell /= weight_;
        weight_ = 1;
    }
    for (const auto& ant : world.Ants) {
        if (ant->State != kWalking)
            continue;
        const int32_t col = Round(ant->Position.X) / kTrafficCell;
        const int32_t row = Round(ant->Position.Y) / kTrafficCell;
        if (col >= 0 && row >= 0 && col < columns && row < rows)
            traffic_[size_t(row) * size_t(columns) + size_t(col)] += weight_;
    }
}

void TOverlays::ObserveNews(const TWorld& world)
{
    for (TFlash& flash : flashes_)
        ++flash.Age;
    std::erase_if(flashes_, [](const TFlash& flash) { return flash.Age >= kFlashFrames; });

    const int64_t frames = world.Frame - seenFrame_;
    const bool comparable = seenFrame_ >= 0 && frames > 0;
    // Best heard only ages, one a frame, unless the ant takes fresher news or reaches a goal (which
    // changes its goal and starts it afresh at "never").
    for (size_t i = 0; comparable && i < world.Ants.size() && i < seen_.size(); ++i) {
        const THormiguita& ant = *world.Ants[i];
        const TSeen& before = seen_[i];
        if (before.Id == ant.Id && before.Goal == ant.Goal && int64_t(ant.BestHeard) < before.BestHeard + frames)
            flashes_.push_back({ant.Position.X, ant.Position.Y, 0});
    }
    seen_.resize(world.Ants.size());
    for (size_t i = 0; i < world.Ants.size(); ++i) {
        const THormiguita& ant = *world.Ants[i];
        seen_[i] = {ant.Id, ant.Goal, ant.BestHeard};
    }
    seenFrame_ = world.Frame;
}

double TOverlays::TrafficAt(int32_t x, int32_t y) const
{
    if (traffic_.empty() || x < 0 || y < 0)
        return 0;
    const int32_t col = x / kTrafficCell, row = y / kTrafficCell;
    if (col >= trafficColumns_ || row >= trafficRows_)
        return 0;
    return traffic_[size_t(row) * size_t(trafficColumns_) + size_t(col)] / weight_;
}

void TOverlays::Compose(const QImage& frame, const TWorld& world, TAntId inspected, QImage& out) const
{
    if (out.size() != frame.size() || out.format() != frame.format())
        out = QImage(frame.size(), frame.format());
    for (int y = 0; y < frame.height(); ++y)
        std::memcpy(out.scanLine(y), frame.constScanLine(y), size_t(frame.width()) * sizeof(uint32_t));
    // Traffic lies under everything else; the ants' colours and the flashes go on top.
    if (IsEnabled(TOverlay::Traffic))
        PaintTraffic(out);
    if (IsEnabled(TOverlay::Activity))
        PaintActivity(out, world);
    if (IsEnabled(TOverlay::News))
        PaintNews(out);
    if (const THormiguita* ant = FindAnt(world, inspected))
        PaintInspection(out, world, *ant);
}

void TOverlays::PaintActivity(QImage& out, const TWorld& world) const
{
    const int32_t width = out.width(), height = out.height();
    for (const auto& ant : world.Ants) {
        const uint32_t color = ActivityColor(ActivityOf(*ant));
        const int32_t x = Round(ant->Position.X), y = Round(ant->Position.Y);
        if (x - kActivityHalfSize < 0 || y - kActivityHalfSize < 0 || x + kActivityHalfSize >= width ||
            y + kActivityHalfSize >= height)
            continue;
        for (int32_t row = y - kActivityHalfSize; row <= y + kActivityHalfSize; ++row) {
            uint32_t* dots = Row(out, row);
            for (int32_t col = x - kActivityHalfSize; col <= x + kActivityHalfSize; ++col)
                dots[col] = (dots[col] & 0xFF000000u) | color;
        }
    }
}

void TOverlays::PaintTraffic(QImage& out) const
{
    if (traffic_.empty())
        return;
    // Shares are taken of the raw counts, in which the common weight cancels out; most cells fall
    // below the floor, and are passed over before any root is taken.
    const double busiest = *std::max_element(traffic_.begin(), traffic_.end());
    if (!(busiest > 0))
        return;
    const double scale = 1.0 / busiest;
    const double floor = kTrafficFloor * kTrafficFloor * kTrafficFloor * busiest;
    const int32_t width = out.width(), height = out.height();
    for (int32_t row = 0; row < trafficRows_; ++row) {
        for (int32_t col = 0; col < trafficColumns_; ++col) {
            const double heat = traffic_[size_t(row) * size_t(trafficColumns_) + size_t(col)];
            if (heat < floor)
                continue;
            const double share = std::cbrt(heat * scale);
            // Yellow for a little traffic, through orange to red for the busiest cells.
            const auto green = uint32_t(std::lround(255 * (1 - share)));
            const uint32_t color = 0xFF0000u | (green << 8);
            const auto alpha = uint32_t(kTrafficAlphaMin + int(std::lround(kTrafficAlphaRange * share)));
            const int32_t x0 = col * kTrafficCell, y0 = row * kTrafficCell;
            const int32_t x1 = std::min(x0 + kTrafficCell, width), y1 = std::min(y0 + kTrafficCell, height);
            for (int32_t y = y0; y < y1; ++y) {
                uint32_t* dots = Row(out, y);
                for (int32_t x = x0; x < x1; ++x)
                    dots[x] = Blend(dots[x], color, alpha);
            }
        }
    }
}

void TOverlays::PaintNews(QImage& out) const
{
    const int32_t width = out.width(), height = out.height();
    for (const TFlash& flash : flashes_) {
        // Bright at first, fading out over its frames.
        const auto alpha = uint32_t(kFlashAlpha * (kFlashFrames - flash.Age) / kFlashFrames);
        const int32_t cx = Round(flash.X), cy = Round(flash.Y);
        for (const auto& offset : kFlashDots) {
            const int32_t x = cx + offset[0], y = cy + offset[1];
            if (x >= 0 && y >= 0 && x < width && y < height) {
                uint32_t& dot = Row(out, y)[x];
                dot = Blend(dot, kFlashColor, alpha);
            }
        }
    }
}

void PaintInspection(QImage& out, const TWorld& world, const THormiguita& ant)
{
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    const std::vector<TVector3> places = RememberedPositions(ant);
    QPolygonF path;
    for (const TVector3& place : places)
        path << QPointF(place.X, place.Y);
    path << QPointF(ant.Position.X, ant.Position.Y);
    painter.setPen(QPen(kPathColor, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(path);
    painter.setBrush(kPathColor);
    for (const TVector3& place : places)
        painter.drawEllipse(QPointF(place.X, place.Y), kPlaceMarkRadius, kPlaceMarkRadius);
    if (const THormiguita* met = FindAnt(world, ant.LastMet)) {
        painter.setPen(QPen(kMetColor, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(met->Position.X, met->Position.Y), kMetRingRadius, kMetRingRadius);
    }
}

} // namespace antsim
