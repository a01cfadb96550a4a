/*
 * Sizes the bit table that records written blocks and sets bits for whole rectangles; TakeRuns in
 * the header later reads those bits and clears them.
 */
#include "raster/write_marks.h"

namespace antsim {

void TWriteMarks::Reset(int32_t w, int32_t h)
{
    width_ = std::max(w, 0);
    height_ = std::max(h, 0);
    // Both divisions round up: 100 dots give 13 blocks, which take one word per row.
    const int32_t blocks = (width_ + kBlockDots - 1) / kBlockDots;
    wordsPerRow_ = size_t((blocks + kWordBits - 1) / kWordBits);
    bits_.assign(wordsPerRow_ * size_t(height_), 0);
    // This also sets bits past the width; TakeRuns cuts them off.
    MarkAll();
}

void TWriteMarks::MarkArea(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, width_ - 1);
    y2 = std::min(y2, height_ - 1);
    if (!Enabled || x1 > x2 || y1 > y2)
        return;
    const int32_t firstBlock = x1 / kBlockDots, lastBlock = x2 / kBlockDots;
    for (int32_t y = y1; y <= y2; ++y) {
        uint64_t* row = bits_.data() + size_t(y) * wordsPerRow_;
        for (int32_t block = firstBlock; block <= lastBlock; ++block)
            row[block / kWordBits] |= Bit(block);
    }
}

} // namespace antsim
