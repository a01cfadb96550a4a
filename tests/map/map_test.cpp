#include "map/map.h"

#include <QImage>
#include <gtest/gtest.h>
#include <array>
#include <limits>

using namespace antsim;

namespace {

// An object that records the order in which the map draws it.
class Marker final : public TMapObject {
public:
    explicit Marker(std::vector<const Marker*>* drawn = nullptr)
        : TMapObject(TObjectKind::Obstacle), drawn_(drawn) {}
    void Draw(TDrawing& target) override
    {
        if (drawn_)
            drawn_->push_back(this);
        target.SetColor(0, 0, 0x00FF0000);
    }

private:
    std::vector<const Marker*>* drawn_;
};

// A 51 × 38 map over a 510 × 380 picture: cells exactly 10 × 10.
class MapTest : public ::testing::Test {
protected:
    MapTest() : map(51, 38)
    {
        QImage picture(510, 380, QImage::Format_RGB32);
        picture.fill(QColor(10, 20, 30));
        map.SetBackground(picture);
    }

    void ExpectListed(const TMapObject& obj, int col, int row, int index)
    {
        EXPECT_EQ(obj.CellCol, col);
        EXPECT_EQ(obj.CellRow, row);
        EXPECT_EQ(obj.CellIndex, index);
        const TGridList& cell = map.Cell(col, row);
        ASSERT_LT(size_t(index), cell.Items.size());
        EXPECT_EQ(cell.Items[size_t(index)], &obj);
        // The figures a scan reads stay beside their object, in the lane of its tag.
        EXPECT_EQ(obj.Lane, TGridList::LaneOf(obj.ScanTag));
        const TGridList::TLane& lane = cell.Lanes[obj.Lane];
        ASSERT_LT(size_t(obj.LaneIndex), lane.Size());
        const TGridList::TEntry& entry = lane.Entries()[obj.LaneIndex];
        EXPECT_EQ(entry.Object, &obj);
        EXPECT_EQ(lane.Ranks()[obj.LaneIndex], obj.ScanRank);
        EXPECT_EQ(entry.Key, obj.ScanKey);
        EXPECT_EQ(entry.Link, obj.ScanLink);
        ExpectLanesFollowTheList(cell, col, row);
    }

    // Every lane holds its entries in the list's order, together
    // they hold the list, and the map's occupancy byte says which lanes have entries.
    void ExpectLanesFollowTheList(const TGridList& cell, int col, int row)
    {
        size_t entries = 0;
        uint8_t occupied = 0;
        for (size_t k = 0; k < TGridList::kLaneCount; ++k) {
            const TGridList::TLane& lane = cell.Lanes[k];
            for (size_t i = 0; i < lane.Size(); ++i) {
                const TMapObject* obj = lane.Entries()[i].Object;
                EXPECT_EQ(obj->Lane, k);
                EXPECT_EQ(obj->LaneIndex, int32_t(i));
                if (i > 0) {
                    EXPECT_LT(lane.Orders()[i - 1], lane.Orders()[i]);
                    EXPECT_LT(lane.Entries()[i - 1].Object->CellIndex, obj->CellIndex);
                }
            }
            entries += lane.Size();
            occupied = uint8_t(occupied | (lane.Size() > 0 ? 1u << k : 0u));
        }
        EXPECT_EQ(entries, cell.Items.size());
        EXPECT_EQ(cell.Occupancy(), occupied);
        EXPECT_EQ(map.Occupancy[size_t(row) * 51 + size_t(col)], occupied);
        for (size_t k = 0; k < TGridList::kLaneCount; ++k)
            EXPECT_EQ(map.RowLanes[size_t(row) * TGridList::kLaneCount + k] >> col & 1, (occupied >> k) & 1u)
                << "lane " << k;
    }

    void ExpectPlacedAt(const TMapObject& obj, float x, float y)
    {
        const TGridList::TLane& lane = map.Cell(obj.CellCol, obj.CellRow).Lanes[obj.Lane];
        EXPECT_EQ(lane.X()[obj.LaneIndex], x);
        EXPECT_EQ(lane.Y()[obj.LaneIndex], y);
    }

    TMap map;
};

} // namespace

TEST_F(MapTest, LoadingSetsSurfacesAndCellSize)
{
    EXPECT_EQ(map.CellWidth, 10.0f);
    EXPECT_EQ(map.CellHeight, 10.0f);
    EXPECT_EQ(map.BackBuffer->Width, 510);
    EXPECT_EQ(map.BackBuffer->Height, 380);
    EXPECT_EQ(map.Background->GetColor(5, 5), 0x000A141Eu); // top byte cleared

    TMap odd(51, 38);
    QImage picture(640, 480, QImage::Format_RGB32);
    odd.SetBackground(picture);
    EXPECT_EQ(odd.CellWidth, static_cast<float>(640.0L / 51));
    EXPECT_EQ(odd.CellHeight, static_cast<float>(480.0L / 38));
}

TEST_F(MapTest, CellRuleTruncatesTowardZero)
{
    struct Case { float x; int col; };
    const Case cases[] = {{30.0f, 3}, {29.999998f, 2}, {29.0f, 2}, {0.0f, 0}, {-9.5f, 0}, {509.9f, 50}};
    for (const Case& c : cases)
        EXPECT_EQ(map.ColumnOf(c.x), c.col) << c.x;

    TMap odd(51, 38);
    odd.SetBackground(QImage(640, 480, QImage::Format_RGB32));
    for (int k : {1, 7, 50}) {
        const float edge = static_cast<float>(k * static_cast<long double>(odd.CellWidth));
        EXPECT_EQ(odd.ColumnOf(edge), static_cast<int>(static_cast<long double>(edge) / odd.CellWidth));
        EXPECT_EQ(odd.ColumnOf(std::nextafter(edge, 0.0f)),
                  static_cast<int>(static_cast<long double>(std::nextafter(edge, 0.0f)) / odd.CellWidth));
    }
}

TEST_F(MapTest, PlaceKeepsOrderWithinACellAndAppendsOnAMove)
{
    Marker a, b, c;
    a.ScanTag = 1, a.ScanRank = 10;
    b.ScanTag = 2, b.ScanRank = -20;
    c.ScanRank = 30;
    map.Place(&a, 55, 55);
    map.Place(&b, 51, 59);
    map.Place(&c, 150, 55);
    ExpectListed(a, 5, 5, 0);
    ExpectListed(b, 5, 5, 1);
    ExpectPlacedAt(b, 51, 59);

    a.ScanTag = 2, a.ScanRank = 11;
    map.Place(&a, 58, 52); // within its cell: the order stays, the figures follow
    ExpectListed(a, 5, 5, 0);
    ExpectPlacedAt(a, 58, 52);

    map.Place(&a, 155, 55); // to another cell: at its end, and b closes the gap
    ExpectListed(c, 15, 5, 0);
    ExpectListed(a, 15, 5, 1);
    ExpectListed(b, 5, 5, 0);
    ExpectPlacedAt(a, 155, 55);
    ExpectPlacedAt(b, 51, 59);
}

TEST_F(MapTest, RemoveClosesTheGapAndLeavesTheObjectsFields)
{
    Marker a, b, c;
    for (Marker* m : {&a, &b, &c})
        map.Place(m, 100, 100);
    b.ScanRank = 2;
    map.Place(&b, 101, 102);
    map.Remove(&a);
    ExpectListed(b, 10, 10, 0);
    ExpectListed(c, 10, 10, 1);
    ExpectPlacedAt(b, 101, 102);
    EXPECT_EQ(a.CellCol, 10);
    EXPECT_EQ(a.CellIndex, 0);
    EXPECT_EQ(map.Cell(10, 10).Items.size(), 2u);
}

// An entry whose tag changes moves to the lane of its new tag and keeps its place there in the
// order the entries came in; a landmark among them sits in the pinned lane.
TEST_F(MapTest, EntriesChangingTagKeepTheirPlaceInTheOrderOfEntry)
{
    Marker a, b, c, d, stone;
    a.ScanTag = 1, b.ScanTag = 2, c.ScanTag = 1, d.ScanTag = 2;
    a.ScanKey = 11, a.ScanLink = 22;
    for (Marker* m : {&a, &b, &stone, &c, &d})
        map.Place(m, 100, 100);
    const TGridList& cell = map.Cell(10, 10);
    EXPECT_EQ(cell.Pinned(), 1u);
    ExpectListed(a, 10, 10, 0);
    ExpectListed(stone, 10, 10, 2);

    c.ScanTag = 2; // between b and d in lane 1 now
    map.Place(&c, 101, 101);
    ExpectListed(c, 10, 10, 3);
    EXPECT_EQ(c.LaneIndex, 1);
    a.ScanTag = 2, a.ScanLink = 33; // first in lane 1, and lane 0 is empty
    map.Place(&a, 102, 102);
    ExpectListed(a, 10, 10, 0);
    EXPECT_EQ(a.LaneIndex, 0);
    EXPECT_EQ(cell.Lanes[0].Size(), 0u);
    b.ScanTag = 0; // an ant's entry with tag 0 counts as pinned
    map.Place(&b, 103, 103);
    EXPECT_EQ(cell.Pinned(), 2u);
    ExpectListed(b, 10, 10, 1);
    map.Remove(&stone);
    ExpectListed(c, 10, 10, 2);
    EXPECT_EQ(cell.Pinned(), 1u);
    map.Place(&b, 155, 104); // into the next cell
    ExpectListed(b, 15, 10, 0);
    ExpectListed(d, 10, 10, 2);
    EXPECT_EQ(cell.Pinned(), 0u);
}

// What lets a scan pass over a whole cell: for each goal lane a floor under the ranks of its
// entries, never above any of them.
TEST_F(MapTest, CellsKeepRankFloorsForTheirGoalLanes)
{
    constexpr int32_t kNone = std::numeric_limits<int32_t>::max();
    Marker stone, a, b;
    a.ScanTag = 1, a.ScanRank = 40;
    b.ScanTag = 2, b.ScanRank = 30;
    map.Place(&a, 100, 100);
    map.Place(&b, 101, 101);
    const TGridList& cell = map.Cell(10, 10);
    EXPECT_EQ(cell.RankFloors, (std::array<int32_t, 2>{40, 30}));
    map.Place(&stone, 102, 102); // a landmark's rank 0 lowers no floor
    EXPECT_EQ(cell.RankFloors, (std::array<int32_t, 2>{40, 30}));

    a.ScanRank = 5;
    map.Place(&a, 100, 100);
    a.ScanRank = 45;
    map.Place(&a, 100, 100);
    EXPECT_EQ(cell.RankFloors, (std::array<int32_t, 2>{5, 30})) << "a floor only goes down by itself";
    map.TightenScanFloors();
    EXPECT_EQ(cell.RankFloors, (std::array<int32_t, 2>{45, 30}));

    a.ScanTag = 2, a.ScanRank = 7; // a turns round: lane 0 is empty, lane 1 has both
    map.Place(&a, 103, 103);
    EXPECT_EQ(cell.RankFloors, (std::array<int32_t, 2>{45, 7}));
    map.TightenScanFloors();
    EXPECT_EQ(cell.RankFloors, (std::array<int32_t, 2>{kNone, 7}));
    map.Place(&a, 155, 104);
    map.TightenScanFloors();
    EXPECT_EQ(cell.RankFloors, (std::array<int32_t, 2>{kNone, 30}));
    EXPECT_EQ(map.Cell(15, 10).RankFloors, (std::array<int32_t, 2>{kNone, 7}));
}

// The spans bound every coordinate the cell rule puts in a column or row, at the cells' very edges
// too, and hardly more.
TEST_F(MapTest, SpansHoldWhatTheirCellsList)
{
    ASSERT_EQ(map.ColumnSpans.size(), 51u);
    ASSERT_EQ(map.RowSpans.size(), 38u);
    for (const float edge : {0.0f, 10.0f, 250.0f, 370.0f}) {
        for (const float v : {std::nextafter(edge, -1.0f), edge, std::nextafter(edge, 1e9f), edge + 9.999f}) {
            if (v < 0)
                continue;
            Marker m;
            map.Place(&m, v, v);
            const TSpan column = map.ColumnSpans[size_t(m.CellCol)], row = map.RowSpans[size_t(m.CellRow)];
            EXPECT_TRUE(column.Low <= v && v <= column.High) << v;
            EXPECT_TRUE(row.Low <= v && v <= row.High) << v;
            if (m.CellCol > 0) {
                EXPECT_LE(column.High - column.Low, 10 + 2 * TMap::kSpanMargin);
            }
            map.Remove(&m);
        }
    }
    EXPECT_LT(map.ColumnSpans[0].Low, -9.0f) << "column 0 takes the quotients above -1";
}

TEST_F(MapTest, InPlayfieldMarginsAreStrict)
{
    struct Case { float x, y; bool inside; };
    const Case cases[] = {
        {20, 100, false}, {20.5f, 100, true}, {489.5f, 100, true}, {490, 100, false},
        {100, 20, false}, {100, 20.5f, true}, {100, 350, false}, {100, 349.5f, true},
        {std::nanf(""), 100, false}, {100, std::nanf(""), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(map.InPlayfield(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST_F(MapTest, GatheringGoesRowByRowThenColumnThenListOrder)
{
    Marker m00a, m00b, m10, m01, m11, m20;
    map.Place(&m00a, 1, 1);
    map.Place(&m00b, 2, 2);
    map.Place(&m10, 15, 5);
    map.Place(&m01, 5, 15);
    map.Place(&m11, 15, 15);
    map.Place(&m20, 25, 5);
    TObjectList list;
    map.CollectNear(1, list, 3, 3);
    const TObjectList expected{&m00a, &m00b, &m10, &m01, &m11};
    EXPECT_EQ(list, expected);

    // The caller's list is appended to, never cleared.
    map.CollectNear(0, list, 25, 5);
    EXPECT_EQ(list.back(), &m20);
    EXPECT_EQ(list.size(), 6u);

    TObjectList around;
    map.CollectAround(&m11, 0, around);
    EXPECT_EQ(around, TObjectList{&m11});
    around.clear();
    map.CollectAround(&m11, -1, around);
    EXPECT_TRUE(around.empty());
}

TEST_F(MapTest, GatheringIsCutToTheGrid)
{
    std::vector<std::unique_ptr<Marker>> markers;
    for (int row = 0; row < 38; ++row)
        for (int col = 0; col < 51; ++col) {
            markers.push_back(std::make_unique<Marker>());
            map.Place(markers.back().get(), col * 10 + 5.0f, row * 10 + 5.0f);
        }
    TObjectList list;
    map.CollectAround(markers[size_t(20 * 51 + 20)].get(), 2, list);
    EXPECT_EQ(list.size(), 25u);
    list.clear();
    map.CollectNear(2, list, 505, 375); // bottom-right cell
    EXPECT_EQ(list.size(), 9u);
    list.clear();
    map.CollectNear(2, list, -40, 100); // 4 cells beyond the left edge
    EXPECT_TRUE(list.empty());
    list.clear();
    map.CollectNear(2, list, 100, 1e30f);
    EXPECT_TRUE(list.empty());
}

TEST_F(MapTest, RenderCopiesThePictureThenDrawsCellByCell)
{
    map.Render();
    EXPECT_EQ(map.BackBuffer->GetColor(0, 0), map.Background->GetColor(0, 0));

    std::vector<const Marker*> drawn;
    Marker lowRight(&drawn), topLeft(&drawn), topRight(&drawn), sameCell(&drawn);
    map.Place(&lowRight, 300, 200);
    map.Place(&topRight, 300, 100);
    map.Place(&topLeft, 100, 100);
    map.Place(&sameCell, 105, 105);
    map.Render();
    const std::vector<const Marker*> expected{&topLeft, &sameCell, &topRight, &lowRight};
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(map.BackBuffer->GetColor(0, 0), 0x00FF0000u);
}
