#pragma once
// TMapObject: the base of everything the grid map lists (ants and landmarks).

#include <cstdint>

namespace antsim {

class TDrawing;

/// What an object is, so that hot loops can dispatch on a tag instead of a virtual call.
enum class TObjectKind : uint8_t { Ant, Obstacle, Food, Nest };

class TMapObject {
public:
    explicit TMapObject(TObjectKind kind) : Kind(kind) {}
    virtual ~TMapObject() = default;
    TMapObject(const TMapObject&) = delete;
    TMapObject& operator=(const TMapObject&) = delete;

    /// Draws the object into `target`; called only by the map's Render.
    virtual void Draw(TDrawing& target) = 0;

    /// Index in the list of the cell that holds the object; 0 until first placed.
    int32_t CellIndex = 0;
    /// The cell that holds the object; −1 while it has never been placed.
    int32_t CellCol = -1;
    int32_t CellRow = -1;
    /// Where the cell keeps the object's scan figures: which lane and its index there.
    int32_t LaneIndex = 0;
    uint8_t Lane = 0;
    const TObjectKind Kind;
    /// A byte the cell keeps beside the object for scans that must not touch every object: an
    /// ant's goal, 0 for a landmark. Copied into the cell whenever the object is placed; only ants
    /// carry the tags 1 and 2.
    uint8_t ScanTag = 0;
    /// A number the cell keeps beside the object in the same way: an ant's Steps, 0 for a landmark.
    int32_t ScanRank = 0;
    /// Two more kept the same way: an ant's Id and Partner; 0 for a landmark.
    uint64_t ScanKey = 0;
    uint64_t ScanLink = 0;
};

} // namespace antsim
