#pragma once
// The landmarks users put on the playfield: stones the ants walk around, food heaps they eat down
// and carry home, and nests they carry the food to. A landmark never moves once placed.

#include "map/map_object.h"
#include "math/random.h"
#include "math/vector.h"

namespace antsim {

/// What one load takes off a heap's radius: a heap of radius r holds about r / kLoadBite loads.
inline constexpr long double kLoadBite = 0.001L;
/// Every stone's radius.
inline constexpr float kStoneRadius = 15.0f;

struct TWorldPictures;

/// What the three kinds share: a centre and a radius, and a position set without the map.
class TLandmark : public TMapObject {
public:
    /// Position := (x, y, 0); the map is not touched.
    void SetPosition(float x, float y) { Position = VecMake(x, y, 0); }

    float Radius = 0;
    TVector3 Position;

protected:
    TLandmark(TObjectKind kind, float radius) : TMapObject(kind), Radius(radius) {}

    /// The centre and the radius, each rounded to the nearest whole dot, ties to even.
    struct TRounded {
        int32_t X, Y, R;
    };
    TRounded Rounded() const;
};

class TObstaculo final : public TLandmark {
public:
    /// A stone in no cell, radius 15, showing a random one of the stone pictures (one draw, even
    /// with a single picture).
    TObstaculo(TRandomSource& random, const TWorldPictures& pictures);
    /// A stone showing stone picture `stoneIndex`; no draw.
    TObstaculo(const TWorldPictures& pictures, int32_t stoneIndex);
    /// Its shadow cut from the dark picture 5 dots right and down, then the stone over it.
    void Draw(TDrawing& target) override;

    int32_t StoneIndex = 0;
    const TWorldPictures* Pictures;
};

class TComida final : public TLandmark {
public:
    /// A heap in no cell with a random radius from 5 to 15 (one draw).
    explicit TComida(TRandomSource& random);
    /// A heap of radius `radius`; no draw.
    explicit TComida(float radius) : TLandmark(TObjectKind::Food, radius) {}
    /// A white disc of the current radius.
    void Draw(TDrawing& target) override;
};

class TCueva final : public TLandmark {
public:
    /// A nest in no cell, radius 10; no random draw.
    TCueva();
    /// A grey disc holding a black disc.
    void Draw(TDrawing& target) override;
};

} // namespace antsim
