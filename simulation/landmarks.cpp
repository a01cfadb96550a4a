/*
 * Builds the three kinds of landmark and paints them from their rounded centre and radius. Stones
 * are copied through a mask out of a shared TWorldPictures, which they only point to, so it must
 * outlive them. Heaps and nests are plain ellipses on the target's canvas. The constructors that
 * take a random source make one draw and delegate to those that make none.
 */
#include "simulation/landmarks.h"

#include "raster/drawing.h"
#include "simulation/world_pictures.h"

#include <cmath>

namespace antsim {

namespace {

constexpr int32_t kShadowOffset = 5;
constexpr uint32_t kFoodColor = 0xFFFFFF;
constexpr uint32_t kNestRimColor = 0x808080;
constexpr uint32_t kNestHoleColor = 0x000000;
constexpr int32_t kHoleInsetTopLeft = 3;
constexpr int32_t kHoleInsetBottomRight = 2;

constexpr float kNestRadius = 10.0f;
constexpr long double kHeapRadiusMin = 5;
constexpr long double kHeapRadiusRange = 10;

int32_t RoundHalfEven(float value) { return int32_t(std::lrint(static_cast<long double>(value))); }

} // namespace

TLandmark::TRounded TLandmark::Rounded() const
{
    // Each value is rounded on its own, so an edge can shift by a dot: centre 101.5 and radius
    // 12.5 give 102 - 12 = 90, not 89.
    return {RoundHalfEven(Position.X), RoundHalfEven(Position.Y), RoundHalfEven(Radius)};
}

TObstaculo::TObstaculo(const TWorldPictures& pictures, int32_t stoneIndex)
    : TLandmark(TObjectKind::Obstacle, kStoneRadius), StoneIndex(stoneIndex), Pictures(&pictures)
{
}

TObstaculo::TObstaculo(TRandomSource& random, const TWorldPictures& pictures)
    : TObstaculo(pictures, random.Random(int32_t(pictures.StoneSprites.size())))
{
}

void TObstaculo::Draw(TDrawing& target)
{
    const auto& sprites = Pictures->StoneSprites;
    if (StoneIndex < 0 || size_t(StoneIndex) >= sprites.size() || !Pictures->ShadowSurface)
        return;
    const TDrawing& shadow = *Pictures->ShadowSurface;
    const TCoordsArray& mask = Pictures->StoneMasks[size_t(StoneIndex)];
    const auto [x, y, r] = Rounded();
    const int32_t left = x - r, top = y - r;
    // Stones are placed inside the playfield margins, and start-up refuses stone pictures that
    // reach further than these margins allow; the check keeps a stray stone harmless all the same.
    const int32_t right = left + kShadowOffset + kStoneMaxColumns - 1;
    // The far corner is that of the shifted shadow at the largest stone size, so the unshifted
    // stone fits whenever it does.
    const int32_t bottom = top + kShadowOffset + kStoneMaxRows - 1;
    if (!target.Contains(left, top) || !target.Contains(right, bottom) ||
        !shadow.Contains(right, bottom))
        return;
    // The shadow is read and written at the same coordinates, so the dark picture must line up
    // with the frame. It goes first because the stone has to cover the overlap.
    target.CopyMasked(left + kShadowOffset, top + kShadowOffset, shadow, mask, left + kShadowOffset,
                      top + kShadowOffset);
    target.DrawMasked(left, top, *sprites[size_t(StoneIndex)], mask);
}

TComida::TComida(TRandomSource& random)
    : TComida(static_cast<float>(random.Random() * kHeapRadiusRange + kHeapRadiusMin))
{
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
    // With the centre at 50 and radius 10, the rim's box runs from 40 to 60 and the hole's from 43
    // to 58. The pen keeps the rim colour.
    target.Canvas.Ellipse(x - r + kHoleInsetTopLeft, y - r + kHoleInsetTopLeft,
                          x + r - kHoleInsetBottomRight, y + r - kHoleInsetBottomRight);
}

} // namespace antsim
