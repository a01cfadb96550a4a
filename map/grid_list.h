#pragma once
// TGridList: one cell of the grid map: the objects in the order they entered it, and beside them,
// sorted into lanes, what neighbourhood scans read without reaching into the objects.

#include "map/map_object.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace antsim {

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

    /// What a lane keeps of an entry besides its position, rank and order of entry.
    struct TEntry {
        TMapObject* Object = nullptr;
        uint64_t Key = 0;  // the object's ScanKey
        uint64_t Link = 0; // its ScanLink
    };

    /// The entries of one lane, in the order they entered the cell, in one block of memory: X, Y,
    /// Ranks and Orders side by side, each kScanPadding entries longer than the lane (the padding
    /// holds zeros or values of entries gone), then the entries.
    class TLane {
    public:
        TLane() = default;
        TLane(const TLane&) = delete;
        TLane& operator=(const TLane&) = delete;

        size_t Size() const { return size_; }
        /// The point each entry was placed at.
        const float* X() const { return Words<float>(0); }
        const float* Y() const { return Words<float>(1); }
        /// Each entry's ScanRank.
        const int32_t* Ranks() const { return Words<int32_t>(2); }
        /// Larger for later entries into the cell, so increasing along the lane.
        const uint32_t* Orders() const { return Words<uint32_t>(3); }
        const TEntry* Entries() const { return reinterpret_cast<const TEntry*>(Base() + EntriesOffset()); }
        /// The index of the first entry whose order is `order` or larger (Size() if none).
        size_t FirstFrom(uint32_t order) const { return size_t(std::lower_bound(Orders(), Orders() + size_, order) - Orders()); }

    private:
        friend class TGridList;
        static constexpr size_t kArrays = 4; // X, Y, Ranks, Orders: 4 bytes an entry each

        size_t Stride() const { return capacity_ + kScanPadding; }
        size_t EntriesOffset() const { return kArrays * Stride() * 4; }
        // A lane that never held an entry has no block: its arrays are the padding of a shared
        // block of zeros, never written, so that reading a lane needs no test for that.
        std::byte* Base() const
        {
            alignas(16) static std::byte empty[kArrays * kScanPadding * 4] = {};
            return block_ ? block_.get() : empty;
        }
        template <class T>
        T* Words(size_t array) const
        {
            static_assert(sizeof(T) == 4);
            return reinterpret_cast<T*>(Base() + array * Stride() * 4);
        }
        TEntry* MutableEntries() { return reinterpret_cast<TEntry*>(Base() + EntriesOffset()); }

        void Insert(size_t at, float x, float y, int32_t rank, uint32_t order, const TEntry& entry)
        {
            if (size_ == capacity_)
                Grow();
            const size_t after = size_ - at;
            for (size_t a = 0; a < kArrays; ++a) {
                uint32_t* words = Words<uint32_t>(a);
                std::memmove(words + at + 1, words + at, after * 4);
            }
            std::memmove(MutableEntries() + at + 1, MutableEntries() + at, after * sizeof(TEntry));
            Words<float>(0)[at] = x;
            Words<float>(1)[at] = y;
            Words<int32_t>(2)[at] = rank;
            Words<uint32_t>(3)[at] = order;
            MutableEntries()[at] = entry;
            ++size_;
        }
        void Erase(size_t at)
        {
            const size_t after = size_ - at - 1;
            for (size_t a = 0; a < kArrays; ++a) {
                uint32_t* words = Words<uint32_t>(a);
                std::memmove(words + at, words + at + 1, after * 4);
            }
            std::memmove(MutableEntries() + at, MutableEntries() + at + 1, after * sizeof(TEntry));
            --size_;
        }
        // Doubles the room (at least 4 entries); the block is zeroed first.
        void Grow()
        {
            const size_t oldStride = Stride(), oldEntries = EntriesOffset();
            std::unique_ptr<std::byte[]> old = std::move(block_);
            capacity_ = std::max<uint32_t>(4, 2 * capacity_);
            block_ = std::make_unique<std::byte[]>(EntriesOffset() + capacity_ * sizeof(TEntry));
            if (size_ == 0)
                return;
            for (size_t a = 0; a < kArrays; ++a)
                std::memcpy(Words<uint32_t>(a), old.get() + a * oldStride * 4, size_ * 4);
            std::memcpy(MutableEntries(), old.get() + oldEntries, size_ * sizeof(TEntry));
        }

        std::unique_ptr<std::byte[]> block_;
        uint32_t size_ = 0;
        uint32_t capacity_ = 0;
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
            const uint32_t order = Lanes[obj->Lane].Orders()[obj->LaneIndex];
            Erase(obj->Lane, size_t(obj->LaneIndex));
            Insert(lane, Lanes[lane].FirstFrom(order), obj, x, y, order);
            return;
        }
        TLane& l = Lanes[lane];
        const auto i = size_t(obj->LaneIndex);
        assert(i < l.Size() && l.Entries()[i].Object == obj);
        l.Words<float>(0)[i] = x;
        l.Words<float>(1)[i] = y;
        l.Words<int32_t>(2)[i] = obj->ScanRank;
        l.MutableEntries()[i].Key = obj->ScanKey;
        l.MutableEntries()[i].Link = obj->ScanLink;
        LowerFloor(lane, obj->ScanRank);
    }
    /// Makes RankFloors the least rank of each lane again (they only ever go down otherwise).
    void TightenFloors()
    {
        for (size_t k = 0; k < RankFloors.size(); ++k) {
            const TLane& lane = Lanes[k];
            RankFloors[k] = lane.Size() == 0 ? std::numeric_limits<int32_t>::max()
                                             : *std::min_element(lane.Ranks(), lane.Ranks() + lane.Size());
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
        l.Insert(at, x, y, obj->ScanRank, order, TEntry{obj, obj->ScanKey, obj->ScanLink});
        obj->Lane = lane;
        for (size_t i = at; i < l.Size(); ++i)
            l.Entries()[i].Object->LaneIndex = int32_t(i);
        LowerFloor(lane, obj->ScanRank);
        *occupancy_ = uint8_t(*occupancy_ | (1u << lane));
        rowLanes_[lane] |= columnBit_;
    }
    void Erase(uint8_t lane, size_t at)
    {
        TLane& l = Lanes[lane];
        assert(at < l.Size());
        l.Erase(at);
        for (size_t i = at; i < l.Size(); ++i)
            l.Entries()[i].Object->LaneIndex = int32_t(i);
        if (l.Size() == 0) {
            *occupancy_ = uint8_t(*occupancy_ & ~(1u << lane));
            rowLanes_[lane] &= ~columnBit_;
        }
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
            Lanes[Items[i]->Lane].Words<uint32_t>(3)[Items[i]->LaneIndex] = uint32_t(i);
        nextOrder_ = uint32_t(Items.size());
    }

    uint8_t ownOccupancy_ = 0;
    uint8_t* occupancy_ = &ownOccupancy_; // the map's byte for this cell, once it has one
    // The map's words of this cell's row, one a lane (TMap::RowLanes), and the cell's bit in them;
    // words of its own and no bit until the map gives it them.
    std::array<uint64_t, kLaneCount> ownRowLanes_{};
    uint64_t* rowLanes_ = ownRowLanes_.data();
    uint64_t columnBit_ = 0;
    uint32_t nextOrder_ = 0;
};

} // namespace antsim
