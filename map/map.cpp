#include "map/map.h"

#include "math/exact_filters.h"
#include "raster/picture_loader.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace antsim {

namespace {

constexpr int32_t kMarginLeft = 20;
constexpr int32_t kMarginTop = 20;
constexpr int32_t kMarginRight = 20;
constexpr int32_t kMarginBottom = 30;
// Drawing reads an object's first two cache lines of this size.
constexpr size_t kCacheLine = 64;
// Quotients beyond this are far outside any grid; clamping them keeps the conversion defined.
constexpr long double kFarAway = 1e9L;

// The spans of `count` cells of the given size: by the cell rule a coordinate lands in cell i > 0
// from i · size up to below (i + 1) · size, and in cell 0 from above −size. Widened by the margin,
// the bounds hold whatever rounding the quotient and the conversion to single precision do.
std::vector<TSpan> CellSpans(int32_t count, float size)
{
    std::vector<TSpan> spans(size_t(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i) {
        const long double low = i == 0 ? -static_cast<long double>(size) : static_cast<long double>(size) * i;
        const long double high = static_cast<long double>(size) * (i + 1);
        spans[size_t(i)] = {static_cast<float>(low) - TMap::kSpanMargin, static_cast<float>(high) + TMap::kSpanMargin};
    }
    return spans;
}

} // namespace

TMap::TMap(int32_t colCount, int32_t rowCount)
    : Cells(size_t(std::max(colCount, 0)) * size_t(std::max(rowCount, 0))),
      Occupancy(Cells.size()),
      ColCount(colCount),
      RowCount(rowCount)
{
    for (size_t i = 0; i < Cells.size(); ++i)
        Cells[i].occupancy_ = &Occupancy[i];
    if (ColCount > kRowLaneColumns || Cells.empty())
        return;
    RowLanes.resize(size_t(RowCount) * TGridList::kLaneCount);
    for (int32_t row = 0; row < RowCount; ++row)
        for (int32_t col = 0; col < ColCount; ++col) {
            TGridList& cell = Cell(col, row);
            cell.rowLanes_ = &RowLanes[size_t(row) * TGridList::kLaneCount];
            cell.columnBit_ = uint64_t(1) << col;
        }
}

TStatus TMap::LoadBackground(const std::string& fileName)
{
    QImage picture;
    if (TStatus status = LoadPicture(fileName, kPlayfieldPictureLimits, picture); !status)
        return status;
    SetBackground(picture);
    return TStatus::Ok();
}

void TMap::SetBackground(const QImage& picture)
{
    auto background = std::make_shared<TDrawing>();
    background->Assign(picture);
    background->UpdateLines();
    SetBackground(std::move(background));
}

void TMap::SetBackground(std::shared_ptr<const TDrawing> picture)
{
    Background = std::move(picture);
    BackBuffer = std::make_unique<TDrawing>();
    BackBuffer->SetSize(Background->Width, Background->Height);
    BackBuffer->UpdateLines();
    BackBuffer->TrackWrites();
    CellWidth = static_cast<float>(static_cast<long double>(Background->Width) / ColCount);
    CellHeight = static_cast<float>(static_cast<long double>(Background->Height) / RowCount);
    ColumnSpans = CellSpans(ColCount, CellWidth);
    RowSpans = CellSpans(RowCount, CellHeight);
}

namespace {

// The cell rule as it is defined: the quotient in extended precision, truncated; far away and
// NaN clamped to a column or row no grid has.
int32_t CellIndexExtended(float coordinate, float cellSize)
{
    const long double quotient = static_cast<long double>(coordinate) / cellSize;
    if (std::isnan(quotient))
        return static_cast<int32_t>(-kFarAway); // no cell of the grid
    return static_cast<int32_t>(std::clamp(quotient, -kFarAway, kFarAway));
}

} // namespace

int32_t TMap::CellIndexOf(float coordinate, float cellSize)
{
    // Decided in double nearly always: within the range the filter takes, the clamp does nothing.
    int32_t index = 0;
#if defined(ANTSIM_VERIFY_FILTERS)
    const bool decided = TruncatedQuotientInDouble(coordinate, cellSize, index);
    const int32_t exact = CellIndexExtended(coordinate, cellSize);
    TallyFilter(TFilterSite::CellIndex, !decided, decided && index != exact);
    return exact;
#else
    if (TruncatedQuotientInDouble(coordinate, cellSize, index))
        return index;
    return CellIndexExtended(coordinate, cellSize);
#endif
}

void TMap::Place(TMapObject* obj, float x, float y)
{
    const int32_t col = ColumnOf(x);
    const int32_t row = RowOf(y);
    if (obj->CellCol == col && obj->CellRow == row) {
        Cell(col, row).Update(obj, x, y);
        return;
    }
    assert(col >= 0 && col < ColCount && row >= 0 && row < RowCount);
    if (obj->CellCol != -1)
        Cell(obj->CellCol, obj->CellRow).Remove(obj);
    Cell(col, row).Add(obj, x, y);
    obj->CellCol = col;
    obj->CellRow = row;
}

int32_t TMap::LongestStep() const
{
    const int32_t width = Background->Width - kMarginLeft - kMarginRight;
    const int32_t height = Background->Height - kMarginTop - kMarginBottom;
    return std::max(0, std::min(width, height) / 2);
}

void TMap::Remove(TMapObject* obj) { Cell(obj->CellCol, obj->CellRow).Remove(obj); }

bool TMap::InPlayfield(float x, float y) const
{
    // Comparisons with NaN are false, so a NaN coordinate fails here.
    return x > float(kMarginLeft) && x < float(Background->Width - kMarginRight) &&
           y > float(kMarginTop) && y < float(Background->Height - kMarginBottom);
}

TMap::TPointRange TMap::PlayfieldPoints() const
{
    if (!Background)
        return {};
    return {kMarginLeft + 1, kMarginTop + 1, int32_t(Background->Width) - kMarginRight - 1,
            int32_t(Background->Height) - kMarginBottom - 1};
}

void TMap::AppendAround(int32_t col, int32_t row, int32_t n, TObjectList& list) const
{
    ForEachCellAround(col, row, n, [&list](const TGridList& cell, int32_t, int32_t) {
        list.insert(list.end(), cell.Items.begin(), cell.Items.end());
    });
}

void TMap::CollectAround(const TMapObject* obj, int32_t n, TObjectList& list) const
{
    AppendAround(obj->CellCol, obj->CellRow, n, list);
}

void TMap::CollectNear(int32_t n, TObjectList& list, float x, float y) const
{
    AppendAround(ColumnOf(x), RowOf(y), n, list);
}

void TMap::TightenScanFloors()
{
    // Only cells with ants have floors worth tightening (a scan never reads the floor of an empty
    // lane); the occupancy bytes tell them without reading the others.
    constexpr uint8_t kGoalLanes = 0b11;
    for (size_t i = 0; i < Cells.size(); ++i)
        if ((Occupancy[i] & kGoalLanes) != 0)
            Cells[i].TightenFloors();
}

void TMap::Render()
{
    // What the last frame drew goes back to the picture; the rest of the frame still shows it.
    BackBuffer->RestoreWritten(*Background);
    // Empty cells are passed over by their occupancy bytes, without reading them. The objects lie
    // spread over the heap, so each is fetched a few draws before it is drawn: a queue of the next
    // kAhead objects, in drawing order.
    constexpr size_t kAhead = 4;
    std::array<TMapObject*, kAhead> ahead{};
    size_t next = 0; // the slot of the oldest object queued
    for (size_t i = 0; i < Cells.size(); ++i) {
        if (Occupancy[i] == 0)
            continue;
        for (TMapObject* obj : Cells[i].Items) {
            __builtin_prefetch(obj);
            __builtin_prefetch(reinterpret_cast<const char*>(obj) + kCacheLine);
            if (ahead[next])
                ahead[next]->Draw(*BackBuffer);
            ahead[next] = obj;
            next = (next + 1) % kAhead;
        }
    }
    for (size_t k = 0; k < kAhead; ++k)
        if (TMapObject* obj = ahead[(next + k) % kAhead])
            obj->Draw(*BackBuffer);
}


} // namespace antsim
