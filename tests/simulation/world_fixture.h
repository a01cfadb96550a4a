#pragma once
// A small world for the simulation's tests: a map of 51 × 38 cells over a plain 800 × 600
// picture, default settings and the random source at its start.

#include "hormiguita.h"
#include "landmarks.h"
#include "map.h"
#include "random.h"
#include "settings.h"

#include <QImage>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class WorldTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    WorldTest() : map(51, 38)
    {
        QImage picture(kWidth, kHeight, QImage::Format_RGB32);
        picture.fill(QColor(90, 80, 70));
        map.SetBackground(picture);
        Settings = TSettings{};
        ResetRandom();
    }
    ~WorldTest() override
    {
        for (TMapObject* landmark : landmarks)
            delete landmark;
    }

    /// A walking ant at (x, y) heading `direction`, looking for `goal`.
    THormiguita& AddAnt(float x, float y, TVector3 direction = {1, 0, 0}, int32_t goal = kGoalFood)
    {
        ants.push_back(std::make_unique<THormiguita>(map));
        THormiguita& ant = *ants.back();
        ant.SetPosition(x, y);
        ant.Direction = direction;
        ant.State = kWalking;
        ant.Goal = goal;
        ant.SyncScanTag();
        return ant;
    }

    template <class T>
    T& AddLandmark(float x, float y)
    {
        auto* landmark = new T();
        landmark->SetPosition(x, y);
        map.Place(landmark, x, y);
        landmarks.push_back(landmark);
        return *landmark;
    }

    /// Fills an ant's memory with one position.
    static void Remember(THormiguita& ant, TVector3 where)
    {
        for (int32_t i = 0; i < ant.MemorySize; ++i)
            ant.Memory[size_t(i)] = where;
    }

    TMap map;
    std::vector<std::unique_ptr<THormiguita>> ants;
    std::vector<TMapObject*> landmarks; // released by the fixture unless a test releases them
};
