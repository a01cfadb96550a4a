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

int32_t RoundHalfEven(float value) { return int32_t(std::lrint(static_cast<long double>(value))); }

} // namespace

TObstaculo::TObstaculo() : TMapObject(TObjectKind::Obstacle)
{
    StoneIndex = Random(int32_t(StoneSprites.size()));
}

void TObstaculo::Draw(TDrawing& target)
{
    if (size_t(StoneIndex) >= StoneSprites.size() || !ShadowSurface)
        return;
    const int32_t x = RoundHalfEven(Position.X);
    const int32_t y = RoundHalfEven(Position.Y);
    const int32_t r = RoundHalfEven(Radius);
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

TComida::TComida() : TMapObject(TObjectKind::Food)
{
    Radius = static_cast<float>(Random() * 10 + 5);
}

void TComida::Draw(TDrawing& target)
{
    const int32_t x = RoundHalfEven(Position.X);
    const int32_t y = RoundHalfEven(Position.Y);
    const int32_t r = RoundHalfEven(Radius);
    target.Canvas.BrushColor = kFoodColor;
    target.Canvas.PenColor = kFoodColor;
    target.Canvas.Ellipse(x - r, y - r, x + r, y + r);
}

TCueva::TCueva() : TMapObject(TObjectKind::Nest) {}

void TCueva::Draw(TDrawing& target)
{
    const int32_t x = RoundHalfEven(Position.X);
    const int32_t y = RoundHalfEven(Position.Y);
    const int32_t r = RoundHalfEven(Radius);
    target.Canvas.BrushColor = kNestRimColor;
    target.Canvas.PenColor = kNestRimColor;
    target.Canvas.Ellipse(x - r, y - r, x + r, y + r);
    target.Canvas.BrushColor = kNestHoleColor;
    target.Canvas.Ellipse(x - r + kHoleInsetTopLeft, y - r + kHoleInsetTopLeft,
                          x + r - kHoleInsetBottomRight, y + r - kHoleInsetBottomRight);
}
