#pragma once
// TGridList: one cell of the grid map, the objects in the order they entered it.

#include "map/map_object.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <limits>
#include <vector>

namespace antsim {

class TGridList {
public:
    /// The side-by-side figures below run this many entries past the last object, so that a scan
    /// may read them in blocks of up to kScanPadding + 1 without a shorter block at the end.
    static constexpr size_t kScanPadding = 7;

    /// Appends `obj`, placed at (x, y); its CellIndex becomes its index here.
    void Add(TMapObject* obj, float x, float y)
    {
        obj->CellIndex = int32_t(Items.size());
        Items.push_back(obj);
        X.insert(X.end() - kScanPadding, x);
        Y.insert(Y.end() - kScanPadding, y);
        Ranks.insert(Ranks.end() - kScanPadding, obj->ScanRank);
        Tags.insert(Tags.end() - kScanPadding, obj->ScanTag);
        Pinned += obj->ScanTag == 0;
        LowerFloors(obj->ScanTag, obj->ScanRank);
    }
    /// Deletes `obj` (found by its CellIndex) and renumbers the objects after it. The object keeps
    /// its own CellIndex, CellCol and CellRow.
    void Remove(TMapObject* obj)
    {
        const auto index = size_t(obj->CellIndex);
        assert(index < Items.size() && Items[index] == obj);
        const auto at = std::ptrdiff_t(index);
        Pinned -= Tags[index] == 0;
        Items.erase(Items.begin() + at);
        X.erase(X.begin() + at);
        Y.erase(Y.begin() + at);
        Ranks.erase(Ranks.begin() + at);
        Tags.erase(Tags.begin() + at);
        for (size_t i = index; i < Items.size(); ++i)
            --Items[i]->CellIndex;
    }
    /// The listed `obj` is now at (x, y), within this cell, with its current scan fields.
    void Update(const TMapObject* obj, float x, float y)
    {
        const auto index = size_t(obj->CellIndex);
        assert(index < Items.size() && Items[index] == obj);
        X[index] = x;
        Y[index] = y;
        Ranks[index] = obj->ScanRank;
        Pinned += int32_t(obj->ScanTag == 0) - int32_t(Tags[index] == 0);
        Tags[index] = obj->ScanTag;
        LowerFloors(obj->ScanTag, obj->ScanRank);
    }
    /// Makes RankFloors the least rank of each group again (they only ever go down otherwise).
    void TightenFloors()
    {
        RankFloors.fill(std::numeric_limits<int32_t>::max());
        for (size_t i = 0; i < Items.size(); ++i)
            LowerFloors(Tags[i], Ranks[i]);
    }

    std::vector<TMapObject*> Items;
    // Side by side with Items, what a neighbourhood scan reads without reaching into the objects:
    // the point each was placed at, its ScanRank and its ScanTag; then kScanPadding entries of 0.
    std::vector<float> X = std::vector<float>(kScanPadding);
    std::vector<float> Y = std::vector<float>(kScanPadding);
    std::vector<int32_t> Ranks = std::vector<int32_t>(kScanPadding);
    std::vector<uint8_t> Tags = std::vector<uint8_t>(kScanPadding);
    /// What a scan may pass over a whole cell by. RankFloors[k] is at most the rank of every entry
    /// whose tag is not k + 1 (for the tags 1 and 2, which ants carry): Add and Update lower it,
    /// TightenFloors sets it to the least such rank.
    std::array<int32_t, 2> RankFloors{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()};
    /// How many entries have tag 0 (landmarks).
    int32_t Pinned = 0;

private:
    void LowerFloors(uint8_t tag, int32_t rank)
    {
        for (size_t k = 0; k < RankFloors.size(); ++k)
            if (tag != k + 1)
                RankFloors[k] = std::min(RankFloors[k], rank);
    }
};

} // namespace antsim
