#pragma once
// Checks of the map's invariants over a running driver, shared by the driver's tests.

#include "driver.h"

#include <gtest/gtest.h>

/// Every listed object sits at its own index of the cell its fields name, ants in the cell of
/// their position and inside the playfield, and the map lists exactly the ants and landmarks.
inline void ExpectMapConsistent(const TDriver& driver)
{
    size_t listed = 0;
    for (int32_t row = 0; row < driver.Map->RowCount; ++row)
        for (int32_t col = 0; col < driver.Map->ColCount; ++col) {
            const auto& items = driver.Map->Cell(col, row).Items;
            for (size_t i = 0; i < items.size(); ++i) {
                ASSERT_EQ(items[i]->CellIndex, int32_t(i));
                ASSERT_EQ(items[i]->CellCol, col);
                ASSERT_EQ(items[i]->CellRow, row);
            }
            listed += items.size();
        }
    EXPECT_EQ(listed, driver.Ants.size() + driver.Landmarks().size());
    for (const auto& ant : driver.Ants) {
        ASSERT_TRUE(driver.Map->InPlayfield(ant->Position.X, ant->Position.Y));
        ASSERT_EQ(ant->CellCol, driver.Map->ColumnOf(ant->Position.X));
        ASSERT_EQ(ant->CellRow, driver.Map->RowOf(ant->Position.Y));
        ASSERT_TRUE(ant->State >= kWalking && ant->State <= kLoading);
        ASSERT_TRUE(ant->Goal == kGoalNest || ant->Goal == kGoalFood);
    }
}
