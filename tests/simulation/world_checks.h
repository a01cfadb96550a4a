#pragma once
// Helpers shared by the world's tests: the generated pictures, a frame as the window runs it, and
// checks of the map's invariants over a running world.

#include "simulation/landmarks.h"
#include "simulation/world.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>
#include <cstring>

namespace antsim {

/// The generated pictures, loaded once.
inline const TWorldPicturesPtr& GeneratedPictures()
{
    static const TWorldPicturesPtr pictures = [] {
        TWorldPicturesPtr loaded;
        const TStatus status = LoadWorldPictures(GeneratedDataDir().string(), loaded);
        EXPECT_TRUE(status.IsOk()) << status.Message();
        return loaded;
    }();
    return pictures;
}

/// One frame as the window runs it: a step, then the picture composed.
inline void StepAndCompose(TWorld& world)
{
    world.Step();
    world.Compose();
}

/// Every listed object sits at its own index of the cell its fields name, ants in the cell of
/// their position and inside the playfield, and the map lists exactly the ants and landmarks.
inline void ExpectMapConsistent(const TWorld& world)
{
    size_t listed = 0;
    for (int32_t row = 0; row < world.Map->RowCount; ++row)
        for (int32_t col = 0; col < world.Map->ColCount; ++col) {
            const auto& items = world.Map->Cell(col, row).Items;
            const TGridList& cell = world.Map->Cell(col, row);
            for (size_t i = 0; i < items.size(); ++i) {
                ASSERT_EQ(items[i]->CellIndex, int32_t(i));
                ASSERT_EQ(items[i]->CellCol, col);
                ASSERT_EQ(items[i]->CellRow, row);
                // What scans read beside the object is the object's own state, in the lane of its
                // tag, and each lane keeps the list's order.
                const TMapObject& obj = *items[i];
                const TVector3 at = obj.Kind == TObjectKind::Ant ? static_cast<const THormiguita&>(obj).Position
                                                                 : static_cast<const TLandmark&>(obj).Position;
                ASSERT_EQ(obj.Lane, TGridList::LaneOf(obj.ScanTag));
                const TGridList::TLane& lane = cell.Lanes[obj.Lane];
                const auto k = size_t(obj.LaneIndex);
                ASSERT_LT(k, lane.Size());
                ASSERT_EQ(lane.Entries()[k].Object, &obj);
                ASSERT_TRUE(k == 0 || lane.Entries()[k - 1].Object->CellIndex < obj.CellIndex);
                ASSERT_TRUE(k == 0 || lane.Orders()[k - 1] < lane.Orders()[k]);
                ASSERT_EQ(lane.X()[k], at.X);
                ASSERT_EQ(lane.Y()[k], at.Y);
                ASSERT_EQ(lane.Ranks()[k], obj.ScanRank);
                ASSERT_EQ(lane.Entries()[k].Key, obj.ScanKey);
                ASSERT_EQ(lane.Entries()[k].Link, obj.ScanLink);
            }
            size_t laneEntries = 0;
            for (const TGridList::TLane& lane : cell.Lanes)
                laneEntries += lane.Size();
            ASSERT_EQ(laneEntries, items.size());
            ASSERT_EQ(world.Map->Occupancy[size_t(row) * size_t(world.Map->ColCount) + size_t(col)], cell.Occupancy());
            for (size_t k = 0; k < TGridList::kLaneCount && !world.Map->RowLanes.empty(); ++k)
                ASSERT_EQ(world.Map->RowLanes[size_t(row) * TGridList::kLaneCount + k] >> col & 1,
                          uint64_t(cell.Lanes[k].Size() > 0));
            listed += items.size();
        }
    EXPECT_EQ(listed, world.Ants.size() + world.Landmarks().size());
    for (const auto& ant : world.Ants) {
        ASSERT_TRUE(world.Map->InPlayfield(ant->Position.X, ant->Position.Y));
        ASSERT_EQ(ant->CellCol, world.Map->ColumnOf(ant->Position.X));
        ASSERT_EQ(ant->CellRow, world.Map->RowOf(ant->Position.Y));
        ASSERT_TRUE(ant->State >= kWalking && ant->State <= kLoading);
        ASSERT_TRUE(ant->Goal == kGoalNest || ant->Goal == kGoalFood);
        ASSERT_EQ(ant->ScanTag, ant->Goal);
        ASSERT_EQ(ant->ScanRank, ant->Steps);
        ASSERT_EQ(ant->ScanKey, ant->Id);
        ASSERT_EQ(ant->ScanLink, ant->Partner);
        ASSERT_EQ(ant->Position.Z, 0) << "ants walk in the plane";
    }
}

/// Composes the current state and expects what composing it from scratch gives: the playfield
/// picture, then every listed object drawn, cell by cell, whatever was composed before.
inline void ExpectFrameAsComposedAnew(TWorld& world)
{
    world.Compose();
    const TDrawing& frame = *world.Map->BackBuffer;
    TDrawing fresh;
    fresh.SetSize(frame.Width, frame.Height);
    fresh.UpdateLines();
    fresh.CopyAt(0, 0, *world.Map->Background);
    for (const TGridList& cell : world.Map->Cells)
        for (TMapObject* obj : cell.Items)
            obj->Draw(fresh);
    for (int32_t y = 0; y < frame.Height; ++y) {
        if (std::memcmp(frame.Lines[size_t(y)], fresh.Lines[size_t(y)], size_t(frame.Width) * sizeof(TColor)) == 0)
            continue;
        for (int32_t x = 0; x < frame.Width; ++x)
            ASSERT_EQ(frame.GetColor(x, y), fresh.GetColor(x, y)) << "at " << x << "," << y;
    }
}

} // namespace antsim
