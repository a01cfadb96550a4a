#pragma once
// Helpers shared by the world's tests: the generated pictures, a frame as the window runs it, and
// checks of the map's invariants over a running world.

#include "test_support.h"
#include "world.h"

#include <gtest/gtest.h>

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
            for (size_t i = 0; i < items.size(); ++i) {
                ASSERT_EQ(items[i]->CellIndex, int32_t(i));
                ASSERT_EQ(items[i]->CellCol, col);
                ASSERT_EQ(items[i]->CellRow, row);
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
    }
}
