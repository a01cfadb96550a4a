#pragma once
// A small world for the simulation's tests: a map of 51 × 38 cells over a plain 800 × 600
// picture, no stone pictures, default settings and the random source at its start; no ants
// until a test adds them.

#include "map/map.h"
#include "simulation/hormiguita.h"
#include "simulation/landmarks.h"
#include "simulation/world.h"

#include <QImage>
#include <gtest/gtest.h>
#include <memory>
#include <type_traits>
#include <vector>

namespace antsim {

class WorldTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    WorldTest() : map(MakeMap(world))
    {
    }
    ~WorldTest() override
    {
        // The fixture, not the world, owns what the tests add.
        world.Map.reset();
        for (TMapObject* landmark : landmarks)
            delete landmark;
    }

    /// A walking ant at (x, y) heading `direction`, looking for `goal`.
    THormiguita& AddAnt(float x, float y, TVector3 direction = {1, 0, 0}, int32_t goal = kGoalFood)
    {
        ants.push_back(std::make_unique<THormiguita>(world));
        THormiguita& ant = *ants.back();
        ant.SetPosition(x, y);
        ant.Direction = direction;
        ant.State = kWalking;
        ant.Goal = goal;
        ant.SyncCellEntry();
        return ant;
    }

    /// A landmark made as the tools make it (stones need world.Pictures), placed at (x, y).
    template <class T>
    T& AddLandmark(float x, float y)
    {
        T* landmark = nullptr;
        if constexpr (std::is_same_v<T, TObstaculo>)
            landmark = new T(world.Rng, *world.Pictures);
        else if constexpr (std::is_same_v<T, TComida>)
            landmark = new T(world.Rng);
        else
            landmark = new T();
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

    TWorld world;
    TMap& map;
    std::vector<std::unique_ptr<THormiguita>> ants;
    std::vector<TMapObject*> landmarks; // released by the fixture unless a test releases them

private:
    static TMap& MakeMap(TWorld& world)
    {
        QImage picture(kWidth, kHeight, QImage::Format_RGB32);
        picture.fill(QColor(90, 80, 70));
        world.Map = std::make_unique<TMap>(kMapColumns, kMapRows);
        world.Map->SetBackground(picture);
        world.Pictures = std::make_shared<TWorldPictures>(); // no stone pictures unless a test loads them
        return *world.Map;
    }
};

} // namespace antsim
