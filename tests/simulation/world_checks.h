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
                // What scans read beside the object is the object's own state.
                const TVector3 at = items[i]->Kind == TObjectKind::Ant
                                        ? static_cast<const THormiguita*>(items[i])->Position
                                        : static_cast<const TLandmark*>(items[i])->Position;
                ASSERT_EQ(cell.X[i], at.X);
                ASSERT_EQ(cell.Y[i], at.Y);
                ASSERT_EQ(cell.Tags[i], items[i]->ScanTag);
                ASSERT_EQ(cell.Ranks[i], items[i]->ScanRank);
            }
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
