#pragma once
// TWriteMarks: which dots of a surface were written since they were last put back, one bit for
// each block of kBlockDots dots of a row. A frame composed over a picture is restored to the
// picture by copying only the marked blocks, which at a few thousand ants is a small part of it.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace antsim {

class TWriteMarks {
public:
    static constexpr int32_t kBlockDots = 8;

    /// Marks for a w × h surface, every dot marked: nothing is known yet of what it holds.
    void Reset(int32_t w, int32_t h);
    /// Marks every dot of the surface.
    void MarkAll() { std::fill(bits_.begin(), bits_.end(), ~uint64_t(0)); }
    /// Marks dot (x, y), which must lie on the surface; nothing while not Enabled.
    void MarkDot(int32_t x, int32_t y)
    {
        if (Enabled)
            bits_[size_t(y) * wordsPerRow_ + size_t(x / kBlockDots / kWordBits)] |= Bit(x / kBlockDots);
    }
    /// Marks columns x1 … x2 of rows y1 … y2, cut to the surface; nothing for an empty range or
    /// while not Enabled.
    void MarkArea(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    /// Calls take(y, x1, x2) for each run of marked dots x1 … x2 of row y (within the surface),
    /// rows top down, then clears every mark.
    template <class Take>
    void TakeRuns(Take take);

    /// Whether the surface notes what it writes.
    bool Enabled = false;

private:
    static constexpr int32_t kWordBits = 64;
    static uint64_t Bit(int32_t block) { return uint64_t(1) << (block % kWordBits); }

    int32_t width_ = 0;
    int32_t height_ = 0;
    size_t wordsPerRow_ = 0;
    std::vector<uint64_t> bits_; // row by row, wordsPerRow_ words each
};

template <class Take>
void TWriteMarks::TakeRuns(Take take)
{
    for (int32_t y = 0; y < height_; ++y) {
        uint64_t* row = bits_.data() + size_t(y) * wordsPerRow_;
        for (size_t w = 0; w < wordsPerRow_; ++w) {
            uint64_t bits = row[w];
            row[w] = 0;
            while (bits != 0) {
                const int start = __builtin_ctzll(bits);
                const uint64_t rest = ~(bits >> start);
                const int length = rest == 0 ? kWordBits - start : __builtin_ctzll(rest);
                const int32_t first = (int32_t(w) * kWordBits + start) * kBlockDots;
                const int32_t last = std::min((int32_t(w) * kWordBits + start + length) * kBlockDots, width_) - 1;
                if (first <= last)
                    take(y, first, last);
                bits = length + start >= kWordBits ? 0 : bits & (~uint64_t(0) << (start + length));
            }
        }
    }
}

} // namespace antsim
