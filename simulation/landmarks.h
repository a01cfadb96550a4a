#pragma once
// The landmarks users put on the playfield: stones the ants walk around, food heaps they eat down
// and carry home, and nests they carry the food to. A landmark never moves once placed.

#include "map_object.h"
#include "vector.h"

class TObstaculo final : public TMapObject {
public:
    /// A stone in no cell, showing a random stone picture (one draw, even with a single picture).
    TObstaculo();
    /// Position := (x, y, 0); the map is not touched.
    void SetPosition(float x, float y) { Position = VecMake(x, y, 0); }
    /// Its shadow cut from the dark picture 5 dots right and down, then the stone over it.
    void Draw(TDrawing& target) override;

    float Radius = 15.0f;
    TVector3 Position;
    int32_t StoneIndex = 0;
};

class TComida final : public TMapObject {
public:
    /// A heap in no cell with a random radius from 5 to 15 (one draw).
    TComida();
    void SetPosition(float x, float y) { Position = VecMake(x, y, 0); }
    /// A white disc of the current radius.
    void Draw(TDrawing& target) override;

    float Radius = 0;
    TVector3 Position;
};

class TCueva final : public TMapObject {
public:
    /// A nest in no cell, radius 10; no random draw.
    TCueva();
    void SetPosition(float x, float y) { Position = VecMake(x, y, 0); }
    /// A grey disc holding a black disc.
    void Draw(TDrawing& target) override;

    float Radius = 10.0f;
    TVector3 Position;
};
