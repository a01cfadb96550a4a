#pragma once
// TGridList: one cell of the grid map, the objects in the order they entered it.

#include "map_object.h"

#include <cassert>
#include <cstdint>
#include <vector>

class TGridList {
public:
    /// Appends `obj`; its CellIndex becomes its index here.
    void Add(TMapObject* obj)
    {
        obj->CellIndex = int32_t(Items.size());
        Items.push_back(obj);
        Tags.push_back(obj->ScanTag);
    }
    /// Deletes `obj` (found by its CellIndex) and renumbers the objects after it. The object keeps
    /// its own CellIndex, CellCol and CellRow.
    void Remove(TMapObject* obj)
    {
        const auto index = size_t(obj->CellIndex);
        assert(index < Items.size() && Items[index] == obj);
        Items.erase(Items.begin() + std::ptrdiff_t(index));
        Tags.erase(Tags.begin() + std::ptrdiff_t(index));
        for (size_t i = index; i < Items.size(); ++i)
            --Items[i]->CellIndex;
    }

    std::vector<TMapObject*> Items;
    /// Each item's ScanTag, side by side with Items, so that a scan can pass over objects
    /// without reaching into them.
    std::vector<uint8_t> Tags;
};
