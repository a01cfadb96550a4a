// The ant inspector and the order of marks it follows: it shows the marked ant's values as the
// runner's dump writes them, and "the last ant marked" survives unmarking and count changes.

#include "tests/simulation/world_checks.h"
#include "tools/run_output.h"
#include "view/ant_inspector.h"
#include "view/mark_history.h"

#include <QLabel>
#include <QStringList>
#include <gtest/gtest.h>

using namespace antsim;

namespace {

QStringList DumpRow(const TWorld& world, size_t index)
{
    const QStringList lines = QString::fromStdString(AntsCsv(world)).split(QLatin1Char('\n'));
    // The tests pick fields by column number, so a column added or moved must fail here first, not
    // as a puzzling mismatch of values later.
    EXPECT_EQ(lines.at(0), QStringLiteral("index,x,y,dx,dy,state,goal,steps,best_heard,rest_ticks,load_ticks,tracked"));
    return lines.at(qsizetype(index) + 1).split(QLatin1Char(','));
}

// The dump writes raw numbers, while the inspector puts a text in place of a count that has
// reached kNever. Steps and best heard need this translation before they can be compared.
QString Counter(const QString& value)
{
    return value.toLongLong() >= kNever ? QString::fromUtf8(kNeverText) : value;
}

QString Fixed(const QString& value) { return QString::number(value.toDouble(), 'f', 1); }

TEST(AntInspectorTest, ShowsTheValuesOfTheDumpedAnt)
{
    TWorld world;
    world.Create(GeneratedPictures());
    world.MouseDown(kToolFood, 300, 300);
    world.MouseDown(kToolNest, 420, 300);
    for (int frame = 0; frame < 200; ++frame)
        world.Step();
    // Press the track tool on an ant carrying food home.
    auto carrier = std::find_if(world.Ants.begin(), world.Ants.end(), [](const auto& ant) {
        // The limit on BestHeard makes the inspector show a real number for it, so the comparison
        // does not end up between two equal "never" texts.
        return ant->Goal == kGoalNest && ant->State == kWalking && ant->BestHeard < kNever;
    });
    ASSERT_NE(carrier, world.Ants.end());
    TMarkHistory marks;
    // The history learns of marks by comparing worlds between updates, so it sees the world once
    // before the press and once after.
    marks.Update(world);
    world.MouseDown(kToolTrack, int32_t((*carrier)->Position.X), int32_t((*carrier)->Position.Y));
    marks.Update(world);
    // The test goes on with the ant the history reports, not with carrier, so nothing below needs
    // the tool to have picked that very ant.
    const TAntId marked = marks.Last();
    ASSERT_NE(marked, kNoAnt);

    TAntInspector inspector;
    inspector.ShowAnt(world, marked);
    EXPECT_EQ(inspector.AntId(), marked);
    EXPECT_TRUE(inspector.Notice().isEmpty());
    const THormiguita* ant = FindAnt(world, marked);
    ASSERT_NE(ant, nullptr);
    // The dump goes by place in the list, so the ant's address is turned back into its index.
    const size_t index = size_t(std::find_if(world.Ants.begin(), world.Ants.end(),
                                             [&](const auto& a) { return a.get() == ant; }) -
                                world.Ants.begin());
    const QStringList row = DumpRow(world, index);
    ASSERT_EQ(row.size(), 12);
    EXPECT_EQ(row[11], QStringLiteral("1")) << "the dump shows the ant marked";

    EXPECT_EQ(inspector.Value(0), QString::number(marked));
    EXPECT_EQ(inspector.Value(1), AntStateText(row[5].toInt()));
    EXPECT_EQ(inspector.Value(2), AntGoalText(row[6].toInt()));
    EXPECT_EQ(inspector.Value(3), Counter(row[7]));
    EXPECT_EQ(inspector.Value(4), Counter(row[8]));
    EXPECT_EQ(inspector.Value(5), row[9]);
    EXPECT_EQ(inspector.Value(6), row[10]);
    EXPECT_EQ(inspector.Value(7), Fixed(row[1]) + QStringLiteral(", ") + Fixed(row[2]));
    // The remembered places fill a single value, one per line with the oldest first, so the number
    // of lines must equal MemorySize.
    const QStringList places = inspector.Value(9).split(QLatin1Char('\n'));
    ASSERT_EQ(places.size(), ant->MemorySize);
    const TVector3 oldest = ant->OldestMemory();
    EXPECT_EQ(places.front(), QString::number(double(oldest.X), 'f', 1) + QStringLiteral(", ") +
                                  QString::number(double(oldest.Y), 'f', 1));

    // The panel follows the ant as frames run.
    world.Step();
    inspector.ShowAnt(world, marked);
    // AntFacts numbers its entries as Value does. The pointer taken before the step is used again
    // here, so the ant must still be in the world.
    EXPECT_EQ(inspector.Value(7), AntFacts(*ant)[7]);
}

// A negative count reads "-1" in the right-to-left box, not "1-": it is shown with the minus sign
// proper, which stays before its digits; Value gives it back as written.
TEST(AntInspectorTest, NegativeNumbersKeepTheirSignInFront)
{
    TWorld world;
    world.Create(GeneratedPictures());
    world.Ants[0]->RestTicks = -1;
    TAntInspector inspector;
    inspector.ShowAnt(world, world.Ants[0]->Id);
    EXPECT_EQ(inspector.Value(5), QStringLiteral("-1"));
    // Value turns the sign back into a plain hyphen and so cannot show which one is displayed; the
    // labels themselves are searched, and one match is enough.
    bool shown = false;
    for (const QLabel* label : inspector.findChildren<QLabel*>())
        shown |= label->text().endsWith(QString(QChar(0x2212)) + QLatin1Char('1'));
    EXPECT_TRUE(shown) << "the label holds the minus sign";
}

TEST(AntInspectorTest, SaysWhenNoAntIsMarkedOrTheAntIsGone)
{
    TWorld world;
    world.Create(GeneratedPictures());
    TAntInspector inspector;
    EXPECT_EQ(inspector.Notice(), QString::fromUtf8(kInspectorNoAnt));

    // The id is copied before the population shrinks, because the ant itself does not outlive
    // that. The world must start with more than 10 ants, or the last one would stay.
    const TAntId last = world.Ants.back()->Id;
    inspector.ShowAnt(world, last);
    EXPECT_TRUE(inspector.Notice().isEmpty());
    EXPECT_EQ(inspector.Value(8), QString::fromUtf8(kNobodyText));
    EXPECT_EQ(inspector.Value(3), QString::fromUtf8(kNeverText));

    world.ResizePopulation(10);
    inspector.ShowAnt(world, last);
    EXPECT_EQ(inspector.Notice(), QString::fromUtf8(kInspectorGone));
    EXPECT_TRUE(inspector.Value(0).isEmpty());
}

TEST(MarkHistoryTest, TheLastMarkedAntIsTheOneStillMarkedMostRecently)
{
    TWorld world;
    world.Create(GeneratedPictures());
    TMarkHistory marks;
    const auto id = [&](size_t i) { return world.Ants[i]->Id; };
    // Flips all the given ants and only then updates once, so the history meets them as one batch.
    const auto toggle = [&](std::initializer_list<size_t> indices) {
        for (size_t i : indices)
            world.Ants[i]->ToggleTracked();
        marks.Update(world);
    };

    marks.Update(world);
    EXPECT_EQ(marks.Last(), kNoAnt);
    toggle({0});
    EXPECT_EQ(marks.Last(), id(0));
    toggle({5});
    EXPECT_EQ(marks.Last(), id(5));
    toggle({5});
    EXPECT_EQ(marks.Last(), id(0)) << "unmarking the last goes back to the one before";
    // Ant 7 is flipped before ant 3, yet 3 comes first in the list: within one update the order of
    // flipping is lost.
    toggle({7, 3});
    EXPECT_EQ(marks.Marked(), (std::vector<TAntId>{id(0), id(3), id(7)})) << "marked together: stepping order";
    // Only places 0 and 1 remain, so the marked ants 3 and 7 vanish without being unmarked and ant
    // 0 becomes the last again.
    world.ResizePopulation(2);
    marks.Update(world);
    EXPECT_EQ(marks.Last(), id(0)) << "ants that left the world are dropped";
    toggle({0});
    EXPECT_EQ(marks.Last(), kNoAnt);
}

} // namespace
