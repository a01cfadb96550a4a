#pragma once
// TMap: the playfield picture, the frame composed over it, and a uniform grid of cells listing
// every placed object for neighbourhood queries and drawing. The map lists objects by reference and
// never creates or destroys them.

#include "map/grid_list.h"
#include "map/map_object.h"
#include "raster/drawing.h"
#include "raster/status.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace antsim {

/// A list of objects gathered by a query, in the map's fixed order. The caller owns it.
using TObjectList = std::vector<TMapObject*>;

/// The coordinates from Low to High, bounds included.
struct TSpan {
    float Low = 0;
    float High = 0;
};

class TMap {
public:
    /// A map with every cell empty and no surfaces yet.
    TMap(int32_t colCount, int32_t rowCount);
    TMap(const TMap&) = delete;
    TMap& operator=(const TMap&) = delete;

    /// Loads the playfield picture, creates Background and BackBuffer and sets the cell size.
    /// On failure the map has no surfaces and a cell size of 0 and must not be used further.
    TStatus LoadBackground(const std::string& fileName);
    /// Sets the playfield picture directly (tests and tools); same effect as a successful load.
    void SetBackground(const QImage& picture);
    /// Shares a playfield picture that nobody changes; creates BackBuffer and sets the cell size.
    void SetBackground(std::shared_ptr<const TDrawing> picture);

    /// Lists `obj` in the cell of (x, y), moving it out of its old cell unless it stays there, and
    /// has the cell keep (x, y) and the object's scan fields (ScanTag, ScanRank, ScanKey, ScanLink)
    /// beside it. The point's cell must be a cell of the grid.
    void Place(TMapObject* obj, float x, float y);
    /// Takes a listed `obj` out of its cell; it keeps its cell fields.
    void Remove(TMapObject* obj);
    /// True when x > 20, x < W − 20, y > 20 and y < H − 30 (all strict); false for NaN.
    bool InPlayfield(float x, float y) const;
    /// The whole points InPlayfield takes: x from Left to Right, y from Top to Bottom, inclusive
    /// (Left > Right when there are none).
    struct TPointRange {
        int32_t Left = 0, Top = 0, Right = -1, Bottom = -1;
    };
    TPointRange PlayfieldPoints() const;
    /// Half the smaller side of the area InPlayfield admits, in whole dots: from any point in it a
    /// step of at most this length fits in at least a quarter of all directions. 0 for a playfield
    /// without room.
    int32_t LongestStep() const;
    /// Appends to `list` every object within `n` cells of `obj`'s cell: rows top down, columns
    /// left to right, each cell in list order. Nothing for n < 0.
    void CollectAround(const TMapObject* obj, int32_t n, TObjectList& list) const;
    /// The same around the cell that holds (x, y), which may lie outside the grid.
    void CollectNear(int32_t n, TObjectList& list, float x, float y) const;
    /// The playfield picture into BackBuffer, then every listed object drawn, cell by cell. Only
    /// the dots written into BackBuffer since the last call are put back to the picture: the rest
    /// still shows it. Anything that writes into BackBuffer other than through TDrawing (raw rows
    /// or the bitmap) must call BackBuffer->Written.MarkAll() before the next call.
    void Render();

    /// The column and row of a point by the cell rule (quotients truncated toward zero).
    int32_t ColumnOf(float x) const { return CellIndexOf(x, CellWidth); }
    int32_t RowOf(float y) const { return CellIndexOf(y, CellHeight); }
    /// Calls `visit(cell, col, row)` for every cell within `n` cells of (col, row) that exists,
    /// rows top down, columns left to right: the order of the neighbourhood queries. Nothing for
    /// n < 0.
    template <class Visit>
    void ForEachCellAround(int32_t col, int32_t row, int32_t n, Visit visit) const;
    /// TightenFloors on every cell with ants.
    void TightenScanFloors();
    TGridList& Cell(int32_t col, int32_t row) { return Cells[size_t(row) * size_t(ColCount) + size_t(col)]; }
    const TGridList& Cell(int32_t col, int32_t row) const
    {
        return Cells[size_t(row) * size_t(ColCount) + size_t(col)];
    }

    std::vector<TGridList> Cells; // row by row: Cells[row * ColCount + col]
    /// Each cell's TGridList::Occupancy, side by side (the same order as Cells), so that a scan
    /// can pass over cells without the lanes it looks for without reading the cells themselves.
    std::vector<uint8_t> Occupancy;
    /// The same by rows, for grids of at most kRowLaneColumns columns (empty for wider ones):
    /// bit `col` of RowLanes[row * TGridList::kLaneCount + lane] is set when lane `lane` of cell
    /// (col, row) has entries, so that a scan finds a row's cells worth reading with one AND.
    std::vector<uint64_t> RowLanes;
    static constexpr int32_t kRowLaneColumns = 64;
    int32_t ColCount = 0;
    int32_t RowCount = 0;
    float CellWidth = 0;
    float CellHeight = 0;
    /// For each column, bounds on the x of every object listed in it, a little wider than the cell
    /// rule makes them (kSpanMargin on each side); RowSpans the same for y. Set with the cell size.
    std::vector<TSpan> ColumnSpans;
    std::vector<TSpan> RowSpans;
    static constexpr float kSpanMargin = 1.0f / 16;
    std::shared_ptr<const TDrawing> Background;
    std::unique_ptr<TDrawing> BackBuffer;

private:
    static int32_t CellIndexOf(float coordinate, float cellSize);
    void AppendAround(int32_t col, int32_t row, int32_t n, TObjectList& list) const;
};

template <class Visit>
void TMap::ForEachCellAround(int32_t col, int32_t row, int32_t n, Visit visit) const
{
    if (n < 0)
        return;
    const int32_t rowLast = std::min(row + n, RowCount - 1);
    const int32_t colFirst = std::max(col - n, 0);
    const int32_t colLast = std::min(col + n, ColCount - 1);
    for (int32_t r = std::max(row - n, 0); r <= rowLast; ++r)
        for (int32_t c = colFirst; c <= colLast; ++c)
            visit(Cell(c, r), c, r);
}

} // namespace antsim
