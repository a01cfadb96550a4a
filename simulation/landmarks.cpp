#include "landmarks.h"

#include "drawing.h"
#include "random.h"
#include "simulation_init.h"

#include <cmath>

namespace {

constexpr int32_t kShadowOffset = 5;
constexpr uint32_t kFoodColor = 0xFFFFFF;
constexpr uint32_t kNestRimColor = 0x808080;
constexpr uint32_t kNestHoleColor = 0x000000;
constexpr int32_t kHoleInsetTopLeft = 3;
constexpr int32_t kHoleInsetBottomRight = 2;

constexpr float kStoneRadius = 15.0f;
constexpr float kNestRadius = 10.0f;
constexpr long double kHeapRadiusMin = 5;
constexpr long double kHeapRadiusRange = 10;

int32_t RoundHalfEven(float value) { return int32_t(std::lrint(static_cast<long double>(value))); }

} // namespace

TLandmark::TRounded TLandmark::Rounded() const
{
    return {RoundHalfEven(Position.X), RoundHalfEven(Position.Y), RoundHalfEven(Radius)};
}

TObstaculo::TObstaculo() : TLandmark(TObjectKind::Obstacle, kStoneRadius)
{
    StoneIndex = Random(int32_t(StoneSprites.size()));
}

void TObstaculo::Draw(TDrawing& target)
{
    if (size_t(StoneIndex) >= StoneSprites.size() || !ShadowSurface)
        return;
    const auto [x, y, r] = Rounded();
    const int32_t left = x - r, top = y - r;
    // Stones are placed inside the playfield margins, and start-up refuses stone pictures that
    // reach further than these margins allow; the check keeps a stray stone harmless all the same.
    const int32_t right = left + kShadowOffset + kStoneMaxColumns - 1;
    const int32_t bottom = top + kShadowOffset + kStoneMaxRows - 1;
    if (!target.Contains(left, top) || !target.Contains(right, bottom) ||
        !ShadowSurface->Contains(right, bottom))
        return;
    target.CopyMasked(left + kShadowOffset, top + kShadowOffset, *ShadowSurface,
                      StoneMasks[size_t(StoneIndex)], left + kShadowOffset, top + kShadowOffset);
    target.DrawMasked(left, top, *StoneSprites[size_t(StoneIndex)], StoneMasks[size_t(StoneIndex)]);
}

TComida::TComida() : TLandmark(TObjectKind::Food, 0)
{
    Radius = static_cast<float>(Random() * kHeapRadiusRange + kHeapRadiusMin);
}

void TComida::Draw(TDrawing& target)
{
    const auto [x, y, r] = Rounded();
    target.Canvas.BrushColor = kFoodColor;
    target.Canvas.PenColor = kFoodColor;
    target.Canvas.Ellipse(x - r, y - r, x + r, y + r);
}

TCueva::TCueva() : TLandmark(TObjectKind::Nest, kNestRadius) {}

void TCueva::Draw(TDrawing& target)
{
    const auto [x, y, r] = Rounded();
    target.Canvas.BrushColor = kNestRimColor;
    target.Canvas.PenColor = kNestRimColor;
    target.Canvas.Ellipse(x - r, y - r, x + r, y + r);
    target.Canvas.BrushColor = kNestHoleColor;
    target.Canvas.Ellipse(x - r + kHoleInsetTopLeft, y - r + kHoleInsetTopLeft,
                          x + r - kHoleInsetBottomRight, y + r - kHoleInsetBottomRight);
}
