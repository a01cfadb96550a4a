#pragma once
// TGridList: one cell of the grid map: the objects in the order they entered it, and beside them,
// sorted into lanes, what neighbourhood scans read without reaching into the objects.

#include "map_object.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <limits>
#include <vector>

class TGridList {
public:
    /// The side-by-side figures of a lane run this many entries past its last one, so that a scan
    /// may read them in blocks of up to kScanPadding + 1 from any entry without a shorter block.
    static constexpr size_t kScanPadding = 7;
    /// Lane 0 holds the entries tagged 1, lane 1 those tagged 2 (only ants carry these tags: their
    /// goals), kPinnedLane every other entry (landmarks).
    static constexpr size_t kLaneCount = 3;
    static constexpr uint8_t kPinnedLane = 2;
    static constexpr uint8_t LaneOf(uint8_t tag) { return tag == 1 || tag == 2 ? uint8_t(tag - 1) : kPinnedLane; }

    /// What a lane keeps of an entry besides its position and rank.
    struct TEntry {
        TMapObject* Object = nullptr;
        uint64_t Key = 0;  // the object's ScanKey
        uint64_t Link = 0; // its ScanLink
        uint32_t Order = 0; // later entries into the cell have larger numbers
    };

    /// The entries of one lane, in the order they entered the cell.
    struct TLane {
        size_t Size() const { return Entries.size(); }
        /// The index of the first entry whose Order is `order` or larger (Size() if none).
        size_t FirstFrom(uint32_t order) const
        {
            return size_t(std::lower_bound(Entries.begin(), Entries.end(), order,
                                           [](const TEntry& e, uint32_t o) { return e.Order < o; }) -
                          Entries.begin());
        }

        // The point each was placed at and its ScanRank, side by side with Entries, then
        // kScanPadding entries of 0.
        std::vector<float> X = std::vector<float>(kScanPadding);
        std::vector<float> Y = std::vector<float>(kScanPadding);
        std::vector<int32_t> Ranks = std::vector<int32_t>(kScanPadding);
        std::vector<TEntry> Entries;
    };

    TGridList() = default;
    TGridList(const TGridList&) = delete;
    TGridList& operator=(const TGridList&) = delete;

    /// Appends `obj`, placed at (x, y), with its current scan fields; its CellIndex becomes its
    /// index in Items, and it takes the end of the lane of its ScanTag.
    void Add(TMapObject* obj, float x, float y)
    {
        if (nextOrder_ == std::numeric_limits<uint32_t>::max())
            Renumber();
        obj->CellIndex = int32_t(Items.size());
        Items.push_back(obj);
        const uint8_t lane = LaneOf(obj->ScanTag);
        Insert(lane, Lanes[lane].Size(), obj, x, y, nextOrder_++);
    }
    /// Deletes `obj` (found by its CellIndex and LaneIndex) and renumbers the objects after it.
    /// The object keeps its own CellIndex, CellCol and CellRow.
    void Remove(TMapObject* obj)
    {
        const auto index = size_t(obj->CellIndex);
        assert(index < Items.size() && Items[index] == obj);
        Items.erase(Items.begin() + std::ptrdiff_t(index));
        for (size_t i = index; i < Items.size(); ++i)
            --Items[i]->CellIndex;
        Erase(obj->Lane, size_t(obj->LaneIndex));
    }
    /// The listed `obj` is now at (x, y), within this cell, with its current scan fields; a new
    /// tag moves it to its lane, where it keeps its place in the order of entry.
    void Update(TMapObject* obj, float x, float y)
    {
        assert(size_t(obj->CellIndex) < Items.size() && Items[size_t(obj->CellIndex)] == obj);
        const uint8_t lane = LaneOf(obj->ScanTag);
        if (lane != obj->Lane) {
            const uint32_t order = Lanes[obj->Lane].Entries[size_t(obj->LaneIndex)].Order;
            Erase(obj->Lane, size_t(obj->LaneIndex));
            Insert(lane, Lanes[lane].FirstFrom(order), obj, x, y, order);
            return;
        }
        TLane& l = Lanes[lane];
        const auto i = size_t(obj->LaneIndex);
        assert(i < l.Size() && l.Entries[i].Object == obj);
        l.X[i] = x;
        l.Y[i] = y;
        l.Ranks[i] = obj->ScanRank;
        l.Entries[i].Key = obj->ScanKey;
        l.Entries[i].Link = obj->ScanLink;
        LowerFloor(lane, obj->ScanRank);
    }
    /// Makes RankFloors the least rank of each lane again (they only ever go down otherwise).
    void TightenFloors()
    {
        for (size_t k = 0; k < RankFloors.size(); ++k) {
            const TLane& lane = Lanes[k];
            RankFloors[k] = lane.Size() == 0 ? std::numeric_limits<int32_t>::max()
                                             : *std::min_element(lane.Ranks.begin(), lane.Ranks.end() - kScanPadding);
        }
    }
    /// How many entries the pinned lane holds (landmarks).
    size_t Pinned() const { return Lanes[kPinnedLane].Size(); }
    /// Bit k set when lane k has entries.
    uint8_t Occupancy() const { return *occupancy_; }

    std::vector<TMapObject*> Items;
    std::array<TLane, kLaneCount> Lanes;
    /// What a scan may pass over a whole cell by: RankFloors[k] is at most the rank of every entry
    /// of lane k. Add and Update lower it, TightenFloors sets it to the least rank.
    std::array<int32_t, 2> RankFloors{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()};

private:
    friend class TMap;

    void Insert(uint8_t lane, size_t at, TMapObject* obj, float x, float y, uint32_t order)
    {
        TLane& l = Lanes[lane];
        const auto where = std::ptrdiff_t(at);
        l.X.insert(l.X.begin() + where, x);
        l.Y.insert(l.Y.begin() + where, y);
        l.Ranks.insert(l.Ranks.begin() + where, obj->ScanRank);
        l.Entries.insert(l.Entries.begin() + where, TEntry{obj, obj->ScanKey, obj->ScanLink, order});
        obj->Lane = lane;
        for (size_t i = at; i < l.Size(); ++i)
            l.Entries[i].Object->LaneIndex = int32_t(i);
        LowerFloor(lane, obj->ScanRank);
        *occupancy_ = uint8_t(*occupancy_ | (1u << lane));
    }
    void Erase(uint8_t lane, size_t at)
    {
        TLane& l = Lanes[lane];
        assert(at < l.Size());
        const auto where = std::ptrdiff_t(at);
        l.X.erase(l.X.begin() + where);
        l.Y.erase(l.Y.begin() + where);
        l.Ranks.erase(l.Ranks.begin() + where);
        l.Entries.erase(l.Entries.begin() + where);
        for (size_t i = at; i < l.Size(); ++i)
            l.Entries[i].Object->LaneIndex = int32_t(i);
        if (l.Size() == 0)
            *occupancy_ = uint8_t(*occupancy_ & ~(1u << lane));
    }
    void LowerFloor(uint8_t lane, int32_t rank)
    {
        if (lane < RankFloors.size())
            RankFloors[lane] = std::min(RankFloors[lane], rank);
    }
    // Numbers the entries 0, 1, … in the order of Items again, which keeps every lane's order.
    void Renumber()
    {
        for (size_t i = 0; i < Items.size(); ++i)
            Lanes[Items[i]->Lane].Entries[size_t(Items[i]->LaneIndex)].Order = uint32_t(i);
        nextOrder_ = uint32_t(Items.size());
    }

    uint8_t ownOccupancy_ = 0;
    uint8_t* occupancy_ = &ownOccupancy_; // the map's byte for this cell, once it has one
    uint32_t nextOrder_ = 0;
};
