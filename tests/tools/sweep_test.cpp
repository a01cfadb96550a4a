// antsim-sweep: the grid, the metrics watched frame by frame, the chart's lines, the job list and
// its collection in process; then the program itself: rows that do not depend on the number of
// jobs, rows equal to plain antsim-run runs, a job list run through GNU parallel and collected, bad
// arguments, and Ctrl+C.

#include "simulation/world.h"
#include "tests/test_support.h"
#include "tools/run_metrics.h"
#include "tools/run_output.h"
#include "tools/sweep_chart.h"
#include "tools/sweep_grid.h"
#include "tools/sweep_journal.h"
#include "tools/sweep_options.h"
#include "tools/sweep_run.h"
#include "tools/sweep_table.h"
#include "view/series.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace antsim;

extern char** environ;

namespace {

// --- Helpers ------------------------------------------------------------------------------------

struct RunResult {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

RunResult RunProgram(const char* program, const QStringList& args)
{
    QProcess process;
    process.start(QString::fromUtf8(program), args);
    RunResult result;
    if (!process.waitForStarted() || !process.waitForFinished(300000))
        return result;
    result.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.Out = process.readAllStandardOutput().toStdString();
    result.Err = process.readAllStandardError().toStdString();
    return result;
}

RunResult Sweep(const QStringList& args) { return RunProgram(ANTSIM_SWEEP_PATH, args); }

QString Path(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }
QString DataDir() { return Path(GeneratedDataDir()); }

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
        fields.push_back(line.substr(start, comma - start));
    fields.push_back(line.substr(start));
    return fields;
}

bool IsDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "12.345": a number with three decimals, as the rate and the wall time are written.
bool HasThreeDecimals(const std::string& text)
{
    const size_t point = text.find('.');
    return point != std::string::npos && IsDigits(text.substr(0, point)) && text.size() - point - 1 == 3 &&
           IsDigits(text.substr(point + 1));
}

// Whether the progress bar in `seen` has shown "] K/N runs" with K at least 1.
bool ShowsAFinishedRun(const std::string& seen)
{
    for (size_t at = seen.find("] "); at != std::string::npos; at = seen.find("] ", at + 1)) {
        const size_t slash = seen.find('/', at);
        const size_t runs = seen.find(" runs", at);
        if (slash == std::string::npos || runs == std::string::npos || slash > runs)
            continue;
        const std::string done = seen.substr(at + 2, slash - at - 2);
        if (IsDigits(done) && IsDigits(seen.substr(slash + 1, runs - slash - 1)) && std::stoull(done) > 0)
            return true;
    }
    return false;
}

// A CSV with its last column (the wall time, the one that differs between equal runs) cut off.
std::string WithoutTiming(const std::string& csv)
{
    std::string out;
    for (const std::string& line : Lines(csv))
        out += line.substr(0, line.rfind(',')) + "\n";
    return out;
}

// The heap and the nest close to the spawn text: a few hundred ants carry food home within a few
// hundred frames.
const QStringList kScript{"--at", "0:food:340,300", "--at", "0:nest:420,300"};
constexpr int kTicks = 300;
const QStringList kGrid{"--seeds", "0,3", "--set", "craziness=0.1,0.4", "--set", "count=300",
                        "--ticks", QString::number(kTicks)};
constexpr size_t kGridRuns = 4;

TSweepTable Table(std::vector<std::string> columns, size_t parameters, std::vector<std::vector<std::string>> rows)
{
    TSweepTable table;
    table.Columns = std::move(columns);
    table.ParameterCount = parameters;
    table.Rows = std::move(rows);
    return table;
}

// --- The grid -----------------------------------------------------------------------------------

TEST(SweepGridTest, SeedListsTakeNumbersAndRangesEachSeedOnce)
{
    struct Case {
        std::string Text;
        std::vector<uint32_t> Seeds; // empty: refused
        std::string Why;
    };
    const Case cases[] = {
        {"0", {0}, ""},
        {"0-3", {0, 1, 2, 3}, ""},
        {"7,2-3,10", {7, 2, 3, 10}, ""},
        {"4294967294-4294967295", {4294967294u, 4294967295u}, ""},
        {"5-2", {}, "'5-2' ends before it starts"},
        {"", {}, "empty item"},
        {"1,,2", {}, "empty item"},
        {"1,", {}, "empty item"},
        {"x", {}, "'x'"},
        {"-1", {}, "'-1'"},
        {"1-", {}, "'1-'"},
        {"1-2-3", {}, "'1-2-3'"},
        {"4294967296", {}, "'4294967296'"},
        {"1-3,2", {}, "seed 2 is listed twice"},
        {"0-4294967295", {}, "more than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const TResult<std::vector<uint32_t>> seeds = ParseSeedList(c.Text);
        if (c.Seeds.empty()) {
            EXPECT_FALSE(seeds);
            EXPECT_NE(seeds.Message().find(c.Why), std::string::npos) << seeds.Message();
        } else {
            ASSERT_TRUE(seeds) << seeds.Message();
            EXPECT_EQ(*seeds, c.Seeds);
        }
    }
}

TEST(SweepGridTest, ParametersTakeOnlyValuesTheirFieldTakes)
{
    struct Case {
        std::string Text;
        std::vector<std::string> Values; // empty: refused
        std::string Why;
    };
    const Case cases[] = {
        {"count=500,2000", {"500", "2000"}, ""},
        {"craziness=0.1,-0.2,0", {"0.1", "-0.2", "0"}, ""},
        {"speed=۱٫۵", {"۱٫۵"}, ""},
        {"size=1,2", {}, "unknown parameter 'size'"},
        {"count", {}, "no values after 'count='"},
        {"count=", {}, "no values after 'count='"},
        {"count=1,,2", {}, "empty value"},
        {"count=500,", {}, "empty value"},
        {"count=-1", {}, "does not take '-1'"},
        {"count=100001", {}, "does not take '100001'"},
        {"speed=0", {}, "does not take '0'"},
        {"craziness=abc", {}, "does not take 'abc'"},
        {"count=5,5", {}, "'5' is listed twice"},
        // One value however it is spelt: four spellings would make four grid points of one.
        {"count=5,05,+5,۵", {}, "the value '05' is listed twice for 'count' (as '5' too)"},
        {"count=20,۵,+5", {}, "the value '+5' is listed twice for 'count' (as '۵' too)"},
        {"craziness=0.5,.50", {}, "'.50' is listed twice"},
        {"speed=1,1.0e0", {}, "'1.0e0' is listed twice"},
        {"count=5,50,500", {"5", "50", "500"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const TResult<TSweepParameter> parameter = ParseSweepParameter(c.Text);
        if (c.Values.empty()) {
            EXPECT_FALSE(parameter);
            EXPECT_NE(parameter.Message().find(c.Why), std::string::npos) << parameter.Message();
        } else {
            ASSERT_TRUE(parameter) << parameter.Message();
            EXPECT_EQ(parameter->Values, c.Values);
        }
    }
}

TEST(SweepGridTest, RunsGoThroughTheGridFirstSettingSlowestSeedFastest)
{
    TSweepGrid grid;
    grid.Parameters = {*ParseSweepParameter("speed=1,2"), *ParseSweepParameter("count=10,20,30")};
    grid.Seeds = {5, 9};
    ASSERT_EQ(grid.RunCount(), 12u);
    std::vector<std::string> seen;
    for (size_t i = 0; i < grid.RunCount(); ++i) {
        const TSweepRun run = grid.Run(i);
        EXPECT_EQ(run.Index, i);
        seen.push_back(run.Values[0] + "/" + run.Values[1] + "/" + std::to_string(run.Seed));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1/10/5", "1/10/9", "1/20/5", "1/20/9", "1/30/5", "1/30/9",
                                               "2/10/5", "2/10/9", "2/20/5", "2/20/9", "2/30/5", "2/30/9"}));

    // The entries before frame 0, in the order the settings were given.
    std::vector<std::string> entries;
    for (const TAction& action : grid.EntryActions(grid.Run(7)))
        entries.push_back(FormatAction(action));
    EXPECT_EQ(entries, (std::vector<std::string>{"0:speed:2", "0:count:10"}));
}

// The variants sit between the settings and the seed; a run applies its entries, the shared
// actions, then its variant's, by frame and at one frame in that order, as antsim-run applies its
// --at options given in that order.
TEST(SweepGridTest, VariantsAreAnAxisBetweenTheSettingsAndTheSeed)
{
    TSweepGrid grid;
    grid.Parameters = {*ParseSweepParameter("count=10,20")};
    grid.Variants = {*ParseSweepVariant("none="), *ParseSweepVariant("late=9:stone:1,2 0:scare:5,6")};
    grid.Seeds = {5, 9};
    ASSERT_EQ(grid.RunCount(), 8u);
    std::vector<std::string> seen;
    for (size_t i = 0; i < grid.RunCount(); ++i) {
        const std::vector<std::string> keys = grid.KeyFields(grid.Run(i));
        seen.push_back(keys.at(0) + "/" + keys.at(1) + "/" + std::to_string(grid.Run(i).Seed));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"10/none/5", "10/none/9", "10/late/5", "10/late/9", "20/none/5",
                                               "20/none/9", "20/late/5", "20/late/9"}));
    EXPECT_EQ(grid.KeyColumns(), (std::vector<std::string>{"count", "variant"}));

    const std::vector<TAction> shared{*ParseAction("0:food:3,4"), *ParseAction("9:remove:1,2")};
    std::vector<std::string> applied;
    for (const TAction& action : grid.RunActions(grid.Run(7), shared))
        applied.push_back(FormatAction(action));
    EXPECT_EQ(applied, (std::vector<std::string>{"0:count:20", "0:food:3,4", "0:scare:5,6", "9:remove:1,2",
                                                  "9:stone:1,2"}));
    EXPECT_EQ(grid.RunActions(grid.Run(1), shared).size(), 3u) << "the variant without actions adds none";
}

TEST(SweepGridTest, VariantsTakeSafeNamesAndTheRunnersActions)
{
    struct Case {
        std::string Text;
        std::string Actions; // as written back; refused when Why is not empty
        std::string Why;
    };
    const Case cases[] = {
        {"none=", "none=", ""},
        {"Stone_2-b=2000:stone:380,300", "Stone_2-b=2000:stone:380,300", ""},
        // By frame, in the given order at one frame; extra spaces are only separators.
        {"x= 9:food:1,2  0:scare:5,6 9:stone:1,2 ", "x=0:scare:5,6 9:food:1,2 9:stone:1,2", ""},
        {"stone", "", "expected NAME=ACTIONS"},
        {"=0:stone:1,2", "", "needs a name"},
        {"a b=", "", "'a b' is not 1 to 32 letters"},
        {"a.csv=", "", "'a.csv' is not"},
        {"caf\xc3\xa9=", "", "is not 1 to 32"},
        {std::string(33, 'v') + "=", "", "is not 1 to 32"},
        {"a=0:fly:1,2", "", "bad action '0:fly:1,2'"},
        {"a=0:stone:1,2,0:food:1,2", "", "bad action"},
        {"a=0:stone:1,2\n5:food:1,2", "", "a control character (0x0a) in '0:stone:1,2\\x0a'"},
        {"a=0:speed:1\t", "", "(0x09)"},
        {"a=# no comments on one line", "", "bad action '#'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const TResult<TSweepVariant> variant = ParseSweepVariant(c.Text);
        if (!c.Why.empty()) {
            EXPECT_FALSE(variant);
            EXPECT_NE(variant.Message().find(c.Why), std::string::npos) << variant.Message();
        } else {
            ASSERT_TRUE(variant) << variant.Message();
            EXPECT_EQ(FormatSweepVariant(*variant), c.Actions);
            EXPECT_EQ(FormatSweepVariant(*ParseSweepVariant(FormatSweepVariant(*variant))), c.Actions);
        }
    }

    // A list over lines, as a file holds it: comments, blank lines, the line of a bad item named.
    const TResult<std::vector<TAction>> listed =
        ParseActionList("# the stone\n\n  2000:stone:380,300 # on the trail\n10:food:1,2 10:nest:3,4\n", true);
    ASSERT_TRUE(listed) << listed.Message();
    ASSERT_EQ(listed->size(), 3u);
    EXPECT_EQ(FormatAction(listed->front()), "10:food:1,2");
    EXPECT_NE(ParseActionList("1:food:1,2\n# ok\n2:bad\n", true).Message().find("line 3: bad action '2:bad'"),
              std::string::npos);
    EXPECT_NE(ParseActionList("1:food:1,2\r\n", true).Message().find("line 1: a control character (0x0d)"),
              std::string::npos);

    // Each variant once, by name and by actions (the same runs twice under two names).
    TSweepGrid grid;
    grid.Variants = {*ParseSweepVariant("a=5:stone:1,2 6:food:1,2")};
    EXPECT_NE(CheckNewVariant(grid, *ParseSweepVariant("a=")).Message().find("'a' is given twice"), std::string::npos);
    EXPECT_NE(CheckNewVariant(grid, *ParseSweepVariant("b=6:food:1,2 5:stone:1,2")).Message().find("as 'a'"),
              std::string::npos);
    EXPECT_TRUE(CheckNewVariant(grid, *ParseSweepVariant("b=5:food:1,2 6:stone:1,2")).IsOk());

    // Entries spelt apart but read by their field as one value are the same runs too.
    const struct {
        const char* First;
        const char* Second;
        bool Same;
    } entries[] = {
        {"a=0:count:5", "b=0:count:05", true},       {"a=0:count:5", "b=0:count:+5", true},
        {"a=0:count:5", "b=0:count:۵", true},        {"a=0:craziness:0.5", "b=0:craziness:.50", true},
        {"a=0:speed:2", "b=0:speed:2.0", true},      {"a=0:count:5", "b=0:count:6", false},
        {"a=0:count:5", "b=1:count:05", false},      {"a=0:count:5", "b=0:craziness:5", false},
    };
    for (const auto& e : entries) {
        SCOPED_TRACE(std::string(e.First) + " then " + e.Second);
        TSweepGrid one;
        one.Variants = {*ParseSweepVariant(e.First)};
        const TStatus status = CheckNewVariant(one, *ParseSweepVariant(e.Second));
        EXPECT_EQ(status.IsOk(), !e.Same) << status.Message();
    }
}

// --- What a run measures ------------------------------------------------------------------------

TEST(RunMetricsTest, FirstDeliveryAndLateRateComeFromTheCountersFrameByFrame)
{
    // The watcher reads the frame and the counters only: a bare world stands in for a running one.
    TWorld world;
    world.Frame = 10;
    world.StartSeed = 4;
    world.Stats.FoodPickups = 100;
    world.Stats.FoodDeliveries = 50;
    world.Stats.HeapsEaten = 1;
    world.Stats.Stops = 7;
    world.Stats.NewsPassed = 9;
    TMetricsWatcher watcher(world, 8); // frames 11 … 18; the last quarter: after 16 up to 18
    const uint64_t deliveries[] = {50, 50, 52, 52, 52, 53, 55, 56};
    for (const uint64_t total : deliveries) {
        ++world.Frame;
        world.Stats.FoodDeliveries = total;
        world.Stats.FoodPickups += 3;
        watcher.AfterFrame(world);
    }
    world.Stats.HeapsEaten = 3;
    world.Stats.Stops = 17;
    world.Stats.NewsPassed = 10;
    const TRunMetrics metrics = watcher.Finish(world, 1.25);
    EXPECT_EQ(metrics.Seed, 4u);
    EXPECT_EQ(metrics.Counts.FoodPickups, 24u);
    EXPECT_EQ(metrics.Counts.FoodDeliveries, 6u);
    EXPECT_EQ(metrics.FirstDeliveryFrame, 13);
    EXPECT_EQ(metrics.LateDeliveryRate, (56.0 - 53.0) * 1000 / 2);
    EXPECT_EQ(metrics.Counts.HeapsEaten, 2u);
    EXPECT_EQ(MetricFields(metrics),
              (std::vector<std::string>{"4", "24", "6", "13", "1500.000", "2", "10", "1", "0", "0", "1.250"}));

    // No delivery: no first frame, a rate of 0; under 4 frames: no last quarter.
    TWorld quiet;
    TMetricsWatcher none(quiet, 3);
    for (int frame = 0; frame < 3; ++frame) {
        ++quiet.Frame;
        none.AfterFrame(quiet);
    }
    EXPECT_EQ(MetricFields(none.Finish(quiet, 0)), (std::vector<std::string>{"0", "0", "0", "", "", "0", "0", "0", "0", "0", "0.000"}));
    TMetricsWatcher four(quiet, 4);
    EXPECT_EQ(MetricFields(four.Finish(quiet, 0))[4], "0.000");
}

TEST(RunMetricsTest, ResultFilesReadBackOnlyWhenComplete)
{
    TRunMetrics metrics;
    metrics.Seed = 7;
    metrics.Counts.FoodDeliveries = 3;
    metrics.FirstDeliveryFrame = 120;
    const std::string csv = ResultCsv(metrics);
    const TResult<std::vector<std::string>> parsed = ParseResultCsv(csv);
    ASSERT_TRUE(parsed) << parsed.Message();
    EXPECT_EQ(*parsed, MetricFields(metrics));

    const struct {
        std::string Text;
        std::string Why;
    } bad[] = {
        {"", "empty"},
        {csv.substr(0, csv.size() - 1), "incomplete"},
        {csv.substr(0, csv.find('\n') + 1), "incomplete"},
        {csv + csv, "incomplete"},
        {"index,x,y\n1,2,3\n", "unexpected header"},
        {csv.substr(0, csv.find('\n') + 1) + "7,0,3\n", "expected 11 fields, found 3"},
    };
    // Values no run writes: each field as its column holds it, or refused naming the column.
    const std::string header = csv.substr(0, csv.find('\n') + 1);
    const auto with = [&](size_t column, const std::string& value) {
        std::vector<std::string> fields = MetricFields(metrics);
        fields[column] = value;
        return header + JoinFields(fields) + "\n";
    };
    const struct {
        size_t Column;
        std::string Value;
        std::string Why;
    } values[] = {
        {2, "abc", "its deliveries 'abc' is not a value a run writes"},
        {2, "-5", "its deliveries '-5'"},
        {2, "nan", "its deliveries 'nan'"},
        {2, "inf", "its deliveries 'inf'"},
        {2, "", "its deliveries ''"},
        {2, "18446744073709551616", "its deliveries"},
        {0, "4294967296", "its seed"},
        {3, "0", "its first_delivery_frame '0'"},
        {3, "1000000000001", "its first_delivery_frame"},
        {4, "-1.000", "its deliveries_per_1000_last_quarter"},
        {4, "nan", "its deliveries_per_1000_last_quarter"},
        {10, "1e3", "its wall_seconds"},
        {10, "", "its wall_seconds"},
    };
    for (const auto& c : values) {
        SCOPED_TRACE(c.Value);
        const TResult<std::vector<std::string>> refused = ParseResultCsv(with(c.Column, c.Value));
        EXPECT_FALSE(refused);
        EXPECT_NE(refused.Message().find(c.Why), std::string::npos) << refused.Message();
    }
    for (const auto& [column, value] : {std::pair<size_t, std::string>{3, ""}, {4, ""}, {4, "12.500"}, {2, "0"}}) {
        const TResult<std::vector<std::string>> taken = ParseResultCsv(with(column, value));
        EXPECT_TRUE(taken) << column << " " << value << ": " << taken.Message();
    }
    for (const auto& c : bad) {
        SCOPED_TRACE(c.Text);
        const TResult<std::vector<std::string>> refused = ParseResultCsv(c.Text);
        EXPECT_FALSE(refused);
        EXPECT_NE(refused.Message().find(c.Why), std::string::npos) << refused.Message();
    }
}

// --- The chart's lines --------------------------------------------------------------------------

TEST(SweepChartTest, LinesHoldMeanAndRangeOverTheSeedsOneLinePerOtherValue)
{
    std::vector<std::string> columns{"craziness", "count"};
    columns.insert(columns.end(), MetricColumns().begin(), MetricColumns().end());
    // craziness, count, seed, pickups, deliveries, first_delivery_frame, rate, heaps, seconds
    const TSweepTable table = Table(columns, 2,
                                    {{"0.4", "500", "0", "9", "10", "", "0", "0", "1"},
                                     {"0.4", "500", "1", "9", "20", "150", "0", "0", "1"},
                                     {"0.1", "500", "0", "9", "3", "", "0", "0", "1"},
                                     {"0.1", "500", "1", "9", "6", "", "0", "0", "1"},
                                     {"0.4", "2000", "0", "9", "40", "90", "0", "0", "1"},
                                     {"0.4", "2000", "1", "9", "70", "80", "0", "0", "1"}});
    std::vector<TChartLine> lines;
    ASSERT_TRUE(ChartLines(table, "deliveries", lines).IsOk());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Label, "count=500");
    ASSERT_EQ(lines[0].Points.size(), 2u);
    EXPECT_FLOAT_EQ(float(lines[0].Points[0].X), 0.1f); // by increasing X, whatever the row order
    EXPECT_EQ(lines[0].Points[0].Mean, 4.5);
    EXPECT_EQ(lines[0].Points[0].Min, 3);
    EXPECT_EQ(lines[0].Points[0].Max, 6);
    EXPECT_EQ(lines[0].Points[1].Mean, 15);
    EXPECT_EQ(lines[1].Label, "count=2000");
    ASSERT_EQ(lines[1].Points.size(), 1u);
    EXPECT_EQ(lines[1].Points[0].Mean, 55);

    // Empty fields (no delivery) are left out: 0.1 has no point at all, 0.4 one run.
    ASSERT_TRUE(ChartLines(table, "first_delivery_frame", lines).IsOk());
    ASSERT_EQ(lines[0].Points.size(), 1u);
    EXPECT_EQ(lines[0].Points[0].Runs, 1u);
    EXPECT_EQ(lines[0].Points[0].Mean, 150);

    EXPECT_NE(ChartLines(table, "bogus", lines).Message().find("bogus"), std::string::npos);
    EXPECT_NE(ChartLines(table, "count", lines).Message().find("count"), std::string::npos);
    EXPECT_FALSE(ChartLines(Table(MetricColumns(), 0, {}), "deliveries", lines).IsOk());

    // Drawn without a screen: a picture with the lines on white.
    ASSERT_TRUE(ChartLines(table, "deliveries", lines).IsOk());
    const std::string png = ChartPng(lines, "craziness", "deliveries");
    QImage chart;
    ASSERT_TRUE(chart.loadFromData(reinterpret_cast<const uchar*>(png.data()), int(png.size()), "PNG"));
    EXPECT_EQ(chart.size(), QSize(960, 600));
    EXPECT_EQ(chart.pixel(2, 2) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_GT(chart.convertToFormat(QImage::Format_Indexed8).colorCount(), 8) << "more than a blank frame";
}

// With variants each line carries its variant's name (for its colour); without a swept setting the
// variants stand side by side, one point each at its place.
TEST(SweepChartTest, VariantsHaveLinesOfTheirOwnOrStandSideBySide)
{
    std::vector<std::string> columns{"count", "variant"};
    columns.insert(columns.end(), MetricColumns().begin(), MetricColumns().end());
    const std::vector<std::vector<std::string>> rows{{"500", "none", "0", "9", "10", "", "0", "0", "1"},
                                                     {"500", "none", "1", "9", "20", "", "0", "0", "1"},
                                                     {"500", "stone", "0", "9", "4", "", "0", "0", "1"},
                                                     {"900", "none", "0", "9", "30", "", "0", "0", "1"},
                                                     {"900", "stone", "0", "9", "8", "", "0", "0", "1"}};
    std::vector<TChartLine> lines;
    ASSERT_TRUE(ChartLines(Table(columns, 2, rows), "deliveries", lines).IsOk());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Label, "none");
    EXPECT_EQ(lines[0].Variant, "none");
    ASSERT_EQ(lines[0].Points.size(), 2u);
    EXPECT_EQ(lines[0].Points[0].Mean, 15);
    EXPECT_EQ(lines[1].Variant, "stone");
    EXPECT_EQ(lines[1].Points[1].Mean, 8);

    // Another setting besides: a line per variant and value, the variant named first.
    std::vector<std::string> three{"craziness", "count", "variant"};
    three.insert(three.end(), MetricColumns().begin(), MetricColumns().end());
    ASSERT_TRUE(ChartLines(Table(three, 3, {{"0.1", "500", "stone", "0", "9", "4", "", "0", "0", "1"}}),
                           "deliveries", lines)
                    .IsOk());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Label, "stone, count=500");

    // No swept setting: the variants side by side, in the order they come.
    std::vector<std::string> alone{"variant"};
    alone.insert(alone.end(), MetricColumns().begin(), MetricColumns().end());
    std::vector<std::vector<std::string>> sideBySide;
    for (const std::vector<std::string>& row : rows)
        sideBySide.emplace_back(row.begin() + 1, row.end());
    ASSERT_TRUE(ChartLines(Table(alone, 1, sideBySide), "deliveries", lines).IsOk());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].Label, "stone");
    ASSERT_EQ(lines[1].Points.size(), 1u);
    EXPECT_EQ(lines[1].Points[0].X, 1);
    EXPECT_EQ(lines[1].Points[0].Min, 4);
    EXPECT_EQ(lines[1].Points[0].Max, 8);
    EXPECT_EQ(lines[0].Points[0].Mean, 20);

    // Drawn in the variants' own colours: the first two are blue and red.
    const std::string png = ChartPng(lines, "variant", "deliveries");
    QImage chart;
    ASSERT_TRUE(chart.loadFromData(reinterpret_cast<const uchar*>(png.data()), int(png.size()), "PNG"));
    std::map<QRgb, size_t> pixels;
    for (int y = 0; y < chart.height(); ++y)
        for (int x = 0; x < chart.width(); ++x)
            ++pixels[chart.pixel(x, y) & 0xFFFFFFu];
    EXPECT_GT(pixels[0x1f77b4], 100u);
    EXPECT_GT(pixels[0xd62728], 100u);
}

// --- Job lists and their collection -------------------------------------------------------------

TEST(SweepJobsTest, ShellQuotingSurvivesTheShell)
{
    for (const std::string text : {"plain/path-1.csv", "with space", "it's", "$HOME", "a\"b", ""}) {
        SCOPED_TRACE(text);
        QProcess shell;
        shell.start("/bin/sh", {"-c", QString::fromStdString("printf %s " + ShellQuoted(text))});
        ASSERT_TRUE(shell.waitForFinished());
        EXPECT_EQ(shell.readAllStandardOutput().toStdString(), text);
    }
    EXPECT_EQ(ShellQuoted("0:food:300,300"), "0:food:300,300");
}

// Runs `script` with bash as array task `task` would run it; its exit code, output and errors.
RunResult RunArrayTask(const std::filesystem::path& script, int task)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SLURM_ARRAY_TASK_ID", QString::number(task));
    process.setProcessEnvironment(env);
    process.start("/bin/bash", {Path(script)});
    RunResult result;
    if (!process.waitForFinished(300000))
        return result;
    result.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.Out = process.readAllStandardOutput().toStdString();
    result.Err = process.readAllStandardError().toStdString();
    return result;
}

// Slurm refuses arrays past its MaxArraySize (1001 by default): the script asks for at most the
// limit of tasks, each running every limit-th line; a task past them fails saying so, and one
// failing line fails its task without keeping it from the others.
TEST(SweepJobsTest, SlurmArraysStayWithinTheLimitAndEachTaskRunsEveryKthLine)
{
    TTempDir dir;
    const struct {
        size_t Runs;
        size_t Limit;
        std::string Array;
        int Task;
        std::string Ran; // the lines task Task runs (counting from 0); empty: it fails as past the list
    } cases[] = {
        {2500, 1000, "0-999", 0, "0 1000 2000 "},
        {2500, 1000, "0-999", 999, "999 1999 "},
        {2500, 1000, "0-999", 1000, ""},
        {7, 3, "0-2", 2, "2 5 "},
        {2, 1000, "0-1", 1, "1 "},
        {2, 1000, "0-1", 2, ""},
        {1, 1, "0-0", 0, "0 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Runs) + " runs, limit " + std::to_string(c.Limit) + ", task " +
                     std::to_string(c.Task));
        std::string lines;
        for (size_t i = 0; i < c.Runs; ++i)
            lines += "printf '%s ' " + std::to_string(i) + "\n";
        dir.Write("jobs.txt", lines);
        const std::string script = SlurmScript((dir.path() / "jobs.txt").string(), c.Runs, c.Limit, dir.path().string());
        EXPECT_NE(script.find("\n#SBATCH --array=" + c.Array + "\n"), std::string::npos) << script;
        dir.Write("jobs.slurm", script);
        const RunResult task = RunArrayTask(dir.path() / "jobs.slurm", c.Task);
        EXPECT_EQ(task.Out, c.Ran);
        if (c.Ran.empty()) {
            EXPECT_EQ(task.ExitCode, 1);
            EXPECT_NE(task.Err.find("array task " + std::to_string(c.Task) + " is past the job list"),
                      std::string::npos) << task.Err;
        } else {
            EXPECT_EQ(task.ExitCode, 0) << task.Err;
        }
    }
    dir.Write("jobs.txt", "printf a\nfalse\nprintf b\n");
    dir.Write("jobs.slurm", SlurmScript((dir.path() / "jobs.txt").string(), 3, 2, dir.path().string()));
    const RunResult failing = RunArrayTask(dir.path() / "jobs.slurm", 1);
    EXPECT_EQ(failing.ExitCode, 1);
    EXPECT_NE(failing.Err.find("line 2 of"), std::string::npos) << failing.Err;
    const RunResult going = RunArrayTask(dir.path() / "jobs.slurm", 0);
    EXPECT_EQ(going.Out, "ab");

    // A task reads the job list once (not once per line, which at a million lines costs the whole
    // list each time): a list emptied by its own first line still runs the task's other lines.
    const std::string jobs = ShellQuoted((dir.path() / "jobs.txt").string());
    dir.Write("jobs.txt", "printf 1; : > " + jobs + "\nprintf 2\nprintf 3\n");
    dir.Write("jobs.slurm", SlurmScript((dir.path() / "jobs.txt").string(), 3, 1, dir.path().string()));
    const RunResult once = RunArrayTask(dir.path() / "jobs.slurm", 0);
    EXPECT_EQ(once.ExitCode, 0) << once.Err;
    EXPECT_EQ(once.Out, "123");
    // A list shorter than the script says names the first line it lacks.
    dir.Write("jobs.txt", "printf 1\n");
    const RunResult shorter = RunArrayTask(dir.path() / "jobs.slurm", 0);
    EXPECT_EQ(shorter.ExitCode, 1);
    EXPECT_EQ(shorter.Out, "1");
    EXPECT_NE(shorter.Err.find("has no line 2"), std::string::npos) << shorter.Err;
}

// Slurm reads % in an --output path as a pattern (%x: the job name): a folder's own % is doubled,
// the script's own patterns stay.
TEST(SweepJobsTest, APercentInTheFolderIsNoSlurmPattern)
{
    const std::string script = SlurmScript("/data/100%x/jobs.txt", 4, 1000, "/data/100%x");
    EXPECT_NE(script.find("#SBATCH --output=/data/100%%x/slurm-%A_%a.out\n"), std::string::npos) << script;
    EXPECT_NE(script.find("jobs=/data/100%x/jobs.txt\n"), std::string::npos) << script;
    EXPECT_EQ(SlurmPathEscaped("a%%b%"), "a%%%%b%%");
}

// The manifest reads back as the sweep it records, whatever the seeds and actions.
TEST(SweepJobsTest, TheManifestReadsBackAsTheSweep)
{
    TJobSweep sweep;
    sweep.Grid.Parameters = {*ParseSweepParameter("count=10,020"), *ParseSweepParameter("craziness=0.5")};
    sweep.Grid.Seeds = {7, 0, 1, 2, 4294967295u, 9};
    sweep.RunnerPath = "/opt/a b/antsim-run";
    sweep.DataDir = "/data/it's";
    sweep.Ticks = 250;
    sweep.Actions = {*ParseAction("0:food:340,300"), *ParseAction("12:count:  5 ")};
    sweep.PicturesFingerprint = std::string("\0\x01\xff", 3);
    sweep.Version = "0.1";
    sweep.JobFile = "jobs.txt";
    sweep.SlurmFile = "jobs.slurm";
    const std::string text = ManifestText(sweep);
    const TResult<TJobSweep> back = ParseManifest(text);
    ASSERT_TRUE(back) << back.Message() << "\n" << text;
    EXPECT_EQ(ManifestText(*back), text);
    EXPECT_EQ(back->Grid.Seeds, sweep.Grid.Seeds);
    EXPECT_EQ(back->Actions, sweep.Actions);
    EXPECT_EQ(back->PicturesFingerprint, sweep.PicturesFingerprint);
    for (size_t i = 0; i < sweep.Grid.RunCount(); ++i)
        EXPECT_EQ(ExpectedRunIdentity(*back, i), ExpectedRunIdentity(sweep, i));
    EXPECT_NE(ExpectedRunIdentity(sweep, 0), ExpectedRunIdentity(sweep, 1));
    EXPECT_FALSE(ParseManifest("count,seed,result\n"));
    EXPECT_FALSE(ParseManifest(text.substr(0, text.find("runs "))));
    // A stop condition reads back too, and makes every run another one.
    TJobSweep until = sweep;
    until.Until = "food_left<=10";
    const TResult<TJobSweep> untilBack = ParseManifest(ManifestText(until));
    ASSERT_TRUE(untilBack) << untilBack.Message();
    EXPECT_EQ(untilBack->Until, until.Until);
    EXPECT_NE(ExpectedRunIdentity(until, 0), ExpectedRunIdentity(sweep, 0));
    EXPECT_EQ(ExpectedRunIdentity(*untilBack, 0), ExpectedRunIdentity(until, 0));
    EXPECT_NE(ExperimentDigest(until), ExperimentDigest(sweep)) << "--resume takes no journal of another condition";
    EXPECT_NE(JobLine(until, 0).find(" --until 'food_left<=10' "), std::string::npos) << JobLine(until, 0);
    std::string badUntil = ManifestText(until);
    badUntil.replace(badUntil.find("food_left<="), 11, "food_lft<=");
    EXPECT_FALSE(ParseManifest(badUntil));
}

// --force removes the files a job folder's runs write, never a user's own files beside them.
TEST(SweepJobsTest, RunOutputsAreOnlyResultsAndSlurmLogs)
{
    for (const auto& [name, ours] : {std::pair<std::string, bool>{"run-0.csv", true}, {"run-0042.csv", true},
                                     {"slurm-17_3.out", true}, {"run-notes.csv", false}, {"run-.csv", false},
                                     {"run-1.csv.bak", false}, {"slurm-x.out", false}, {"results.csv", false}})
        EXPECT_EQ(IsRunOutputName(name), ours) << name;
}

// --- The program --------------------------------------------------------------------------------

/// One small sweep on one thread, shared by the tests that compare other ways against it.
class SweepProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new TTempDir;
        const RunResult run = Sweep(kGrid + kScript + QStringList{"--data", DataDir(), "--jobs", "1", "--out",
                                                                 Path(dir_->path() / "one.csv")});
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        csv_ = new std::string(ReadFile(dir_->path() / "one.csv"));
    }
    static void TearDownTestSuite()
    {
        delete csv_;
        delete dir_;
    }
    static const std::string& Csv() { return *csv_; }

private:
    static inline TTempDir* dir_ = nullptr;
    static inline std::string* csv_ = nullptr;
};

TEST_F(SweepProgramTest, OneRowPerRunInGridOrderWithTheMetrics)
{
    const std::vector<std::string> lines = Lines(Csv());
    ASSERT_EQ(lines.size(), kGridRuns + 1);
    EXPECT_EQ(lines[0], "craziness,count,seed,pickups,deliveries,first_delivery_frame,"
                        "deliveries_per_1000_last_quarter,heaps_eaten,stops,news_passed,carrying_at_end,"
                        "food_left_at_end,wall_seconds");
    uint64_t deliveries = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = Fields(lines[i]);
        ASSERT_EQ(f.size(), 13u) << lines[i];
        EXPECT_EQ(f[0], i <= 2 ? "0.1" : "0.4");
        EXPECT_EQ(f[1], "300");
        EXPECT_EQ(f[2], i % 2 == 1 ? "0" : "3");
        deliveries += std::stoull(f[4]);
        EXPECT_LE(std::stoull(f[4]), std::stoull(f[3])) << "no more loads arrive than were taken";
        if (!f[5].empty()) {
            EXPECT_GT(std::stoll(f[5]), 0);
            EXPECT_LE(std::stoll(f[5]), kTicks);
        }
        EXPECT_TRUE(HasThreeDecimals(f[6])) << f[6];
        EXPECT_GT(std::stoll(f[11]), 0) << "the heap is not eaten up in so few frames";
        EXPECT_TRUE(HasThreeDecimals(f[12])) << f[12];
    }
    EXPECT_GT(deliveries, 0u) << "the scenario should carry food home, or the metrics say little";
}

TEST_F(SweepProgramTest, RowsAreTheSameAgainAndWhateverTheNumberOfJobs)
{
    TTempDir dir;
    for (const char* jobs : {"1", "2"}) {
        SCOPED_TRACE(jobs);
        const QString out = Path(dir.path() / (std::string(jobs) + ".csv"));
        const RunResult run = Sweep(kGrid + kScript + QStringList{"--data", DataDir(), "--jobs", jobs, "--out", out});
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(WithoutTiming(ReadFile(out.toStdString())), WithoutTiming(Csv()));
    }
}

TEST_F(SweepProgramTest, ARowIsWhatAPlainRunnerRunWithThoseSettingsMeasures)
{
    const std::vector<std::string> lines = Lines(Csv());
    TTempDir dir;
    // Row 1: seed 0, the runner's default start-up; row 4: another seed and other settings.
    for (const size_t row : {size_t(1), size_t(4)}) {
        const std::vector<std::string> f = Fields(lines.at(row));
        SCOPED_TRACE(lines.at(row));
        const QString result = Path(dir.path() / ("row" + std::to_string(row) + ".csv"));
        QStringList args{"--data", DataDir(), "--ticks", QString::number(kTicks), "--at",
                         QString::fromStdString("0:craziness:" + f[0]), "--at", QString::fromStdString("0:count:" + f[1])};
        if (f[2] != "0")
            args << "--seed" << QString::fromStdString(f[2]);
        const RunResult run = RunProgram(ANTSIM_RUN_PATH, args + kScript + QStringList{"--result", result});
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        // The header, the row, and the run's identity.
        const std::vector<std::string> measured = Lines(ReadFile(result.toStdString()));
        ASSERT_EQ(measured.size(), 3u);
        EXPECT_TRUE(measured[2].starts_with("# run ")) << measured[2];
        EXPECT_EQ(WithoutTiming(f[0] + "," + f[1] + "," + measured[1]), WithoutTiming(lines[row]));
    }
}

TEST_F(SweepProgramTest, AJobListRunThroughGnuParallelCollectsIntoTheSameRows)
{
    const QString parallel = QStandardPaths::findExecutable("parallel");
    if (parallel.isEmpty())
        GTEST_SKIP() << "GNU parallel is not installed (scripts/deps.sh test installs it)";
    TTempDir dir;
    const std::filesystem::path jobs = dir.path() / "jobs.txt";
    const RunResult emitted = Sweep(kGrid + kScript + QStringList{"--data", DataDir(), "--emit-jobs", Path(jobs),
                                                               "--runner", ANTSIM_RUN_PATH, "--array-limit", "2"});
    ASSERT_EQ(emitted.ExitCode, 0) << emitted.Err;
    ASSERT_EQ(Lines(ReadFile(jobs)).size(), kGridRuns);

    QProcess run;
    run.setStandardInputFile(Path(jobs));
    run.start(parallel, {"--will-cite", "--halt", "now,fail=1", "-j", "2"});
    ASSERT_TRUE(run.waitForFinished(300000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();

    const std::filesystem::path out = dir.path() / "collected.csv", chart = dir.path() / "chart.png";
    const RunResult collect = Sweep({"--collect", Path(dir.path()), "--out", Path(out), "--chart", Path(chart),
                                     "--metric", "first_delivery_frame"});
    ASSERT_EQ(collect.ExitCode, 0) << collect.Err;
    EXPECT_EQ(WithoutTiming(ReadFile(out)), WithoutTiming(Csv()));
    EXPECT_EQ(QImage(Path(chart)).size(), QSize(960, 600));

    // The Slurm script's task 1 of 2 runs lines 1 and 3 again, as re-running a failed task would.
    std::filesystem::path slurm = jobs;
    slurm.replace_extension(".slurm");
    EXPECT_NE(ReadFile(slurm).find("#SBATCH --array=0-1\n"), std::string::npos);
    for (const size_t index : {size_t(1), size_t(3)})
        std::filesystem::remove(dir.path() / ResultFileName(index, kGridRuns));
    const RunResult task = RunArrayTask(slurm, 1);
    EXPECT_EQ(task.ExitCode, 0) << task.Err;
    const RunResult again = Sweep({"--collect", Path(dir.path()), "--out", Path(out)});
    ASSERT_EQ(again.ExitCode, 0) << again.Err;
    EXPECT_EQ(WithoutTiming(ReadFile(out)), WithoutTiming(Csv()));
}

TEST_F(SweepProgramTest, TheChartShowsTheMetricAgainstTheFirstSetting)
{
    TTempDir dir;
    const std::filesystem::path chart = dir.path() / "chart.png";
    // Three jobs for four runs: the threads take turns unevenly and finish out of order.
    const RunResult run = Sweep(kGrid + kScript + QStringList{"--data", DataDir(), "--jobs", "3", "--out",
                                                             Path(dir.path() / "r.csv"), "--chart", Path(chart)});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const QImage picture(Path(chart));
    EXPECT_EQ(picture.size(), QSize(960, 600));
    EXPECT_EQ(WithoutTiming(ReadFile(dir.path() / "r.csv")), WithoutTiming(Csv()));
}

// --- Errors -------------------------------------------------------------------------------------

TEST(SweepErrorsTest, BadArgumentsExitWith2NamingThemBeforeAnyRun)
{
    TTempDir dir;
    dir.Write("plain", "a file, not a folder");
    const QString out = Path(dir.path() / "out.csv");
    const QString unwritable = Path(dir.path() / "no-such-folder" / "x");
    struct Case {
        QStringList Args;
        std::string Named;
    };
    const QStringList o{"--out", out};
    const Case cases[] = {
        {QStringList{"--set", "size=1,2"} + o, "size"},
        {QStringList{"--set", "count="} + o, "count="},
        {QStringList{"--set", "count=1,,2"} + o, "empty value"},
        {QStringList{"--set", "speed=fast"} + o, "fast"},
        {QStringList{"--set", "count=1", "--set", "count=2"} + o, "already swept"},
        {QStringList{"--seeds", "9-2"} + o, "9-2"},
        {QStringList{"--seeds", ""} + o, "--seeds"},
        {QStringList{"--seeds", "a-b"} + o, "a-b"},
        {QStringList{"--ticks", "-5"} + o, "-5"},
        {QStringList{"--ticks", "9223372036854775807"} + o, "from 0 to 1000000000000"},
        {QStringList{"--ticks", "1000000000001"} + o, "from 0 to 1000000000000"},
        {QStringList{"--jobs", "0"} + o, "--jobs 0"},
        {QStringList{"--ticks", "10", "--at", "11:scare:300,300"} + o, "11:scare:300,300"},
        {QStringList{"--at", "0:fly:1,2"} + o, "fly"},
        {QStringList{"--bogus"} + o, "--bogus"},
        {QStringList{"--ticks", "10"}, "--out"},
        {QStringList{"--out", unwritable}, "no-such-folder"},
        {QStringList{"--set", "count=1", "--chart", unwritable} + o, "no-such-folder"},
        {QStringList{"--chart", Path(dir.path() / "c.png")} + o, "--set"},
        {QStringList{"--set", "count=1", "--chart", Path(dir.path() / "c.png"), "--metric", "speed"} + o, "speed"},
        {QStringList{"--collect", Path(dir.path()), "--set", "count=1"} + o, "--set"},
        {QStringList{"--emit-jobs", Path(dir.path() / "j.txt")} + o, "--out"},
        {QStringList{"--emit-jobs", Path(dir.path() / "plain" / "j.txt"), "--runner", ANTSIM_RUN_PATH},
         "cannot make its folder"},
        {QStringList{"--emit-jobs", Path(dir.path() / "j.txt"), "--array-limit", "0"}, "--array-limit 0"},
        {QStringList{"--force"} + o, "'--force' only goes with '--emit-jobs'"},
        {QStringList{"--partial"} + o, "'--partial' only goes with '--collect'"},
        {QStringList{"--collect", Path(dir.path()), "--force"} + o, "--force"},
        {QStringList{"--until", "food_lft=0"} + o, "unknown metric 'food_lft' (did you mean 'food_left'?)"},
        {QStringList{"--until", "deliveries>>1"} + o, "--until deliveries>>1"},
        {QStringList{"--until", "deliveries>1", "--until", "pickups>1"} + o, "'--until' given more than once"},
        {QStringList{"--collect", Path(dir.path()), "--until", "deliveries>1"} + o,
         "'--until' cannot go with '--collect'"},
        {QStringList{"--emit-jobs", Path(dir.path() / "j.txt"), "--runner", Path(dir.path() / "none")}, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args.join(' ').toStdString());
        const RunResult run = Sweep(c.Args);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_NE(run.Err.find(c.Named), std::string::npos) << run.Err;
        // One line and where to look, not the usage scrolling it away.
        EXPECT_EQ(run.Err.find("Usage"), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find("\nantsim-sweep: see 'antsim-sweep --help' for the options\n"), std::string::npos)
            << run.Err;
        // Besides the note of which picture folder is used, when it is not the working one.
        std::vector<std::string> said = Lines(run.Err);
        std::erase_if(said, [](const std::string& line) { return line.find("the pictures come from") != std::string::npos; });
        EXPECT_EQ(said.size(), 2u) << run.Err;
        EXPECT_FALSE(std::filesystem::exists(out.toStdString())) << "nothing runs, nothing is written";
    }
}

// A mistyped intervention is refused before any run, naming the action and the limit, never run
// as a change that changes nothing under a row that names it: in the runner and the sweep, inline,
// from a file and in a job list alike.
TEST(SweepErrorsTest, ActionsTheWorldWouldRefuseExitWith2NamingThem)
{
    TTempDir dir;
    dir.Write("wall.txt", "# the wall\n50:stone:3600,300\n");
    const QString out = Path(dir.path() / "out.csv");
    const std::filesystem::path jobs = dir.path() / "jobs";
    const QStringList sweep{"--data", DataDir(), "--ticks", "100", "--out", out};
    const QStringList emitting{"--data", DataDir(), "--ticks", "100", "--runner", ANTSIM_RUN_PATH,
                           "--emit-jobs", Path(jobs / "jobs.txt")};
    const QStringList run{"--data", DataDir(), "--ticks", "100", "--result", out};
    struct Case {
        const char* Program;
        QStringList Args;
        std::string Named;
        std::string Limit;
    };
    const Case cases[] = {
        {ANTSIM_SWEEP_PATH, sweep + QStringList{"--variant", "more=50:count:4OOO"},
         "'--variant more=…': the action '50:count:4OOO'", "takes a whole number from 0 to 100000, not '4OOO'"},
        {ANTSIM_SWEEP_PATH, sweep + QStringList{"--variant", "wall=50:stone:3600,300"},
         "'--variant wall=…': the action '50:stone:3600,300'", "the point (3600,300) is off the playfield (x from 21 to "},
        {ANTSIM_SWEEP_PATH, sweep + QStringList{"--variant", "wall=@" + Path(dir.path() / "wall.txt")},
         "'--variant wall=…': the action '50:stone:3600,300'", "off the playfield"},
        {ANTSIM_SWEEP_PATH, sweep + QStringList{"--at", "30:craziness:abc"}, "'--at 30:craziness:abc'",
         "the craziness field takes a number, not 'abc'"},
        {ANTSIM_SWEEP_PATH, sweep + QStringList{"--at", "30:food:-5,300"}, "'--at 30:food:-5,300'",
         "the point (-5,300) is off the playfield"},
        {ANTSIM_SWEEP_PATH, sweep + QStringList{"--set", "count=4OOO"}, "'--set count=4OOO'", "does not take '4OOO'"},
        {ANTSIM_SWEEP_PATH, sweep + QStringList{"--at", "200:stone:300,300"}, "'--at 200:stone:300,300'",
         "past the last frame"},
        {ANTSIM_SWEEP_PATH, emitting + QStringList{"--variant", "more=50:count:4OOO"}, "'--variant more=…'",
         "from 0 to 100000"},
        {ANTSIM_RUN_PATH, run + QStringList{"--at", "30:count:-5"}, "'--at 30:count:-5'",
         "takes a whole number from 0 to 100000, not '-5'"},
        {ANTSIM_RUN_PATH, run + QStringList{"--at", "30:count:4OOO"}, "'--at 30:count:4OOO'", "from 0 to 100000"},
        {ANTSIM_RUN_PATH, run + QStringList{"--at", "30:craziness:abc"}, "'--at 30:craziness:abc'",
         "the craziness field takes a number"},
        {ANTSIM_RUN_PATH, run + QStringList{"--at", "30:food:-5,300"}, "'--at 30:food:-5,300'",
         "the point (-5,300) is off the playfield"},
        {ANTSIM_RUN_PATH, run + QStringList{"--at", "30:stone:3600,300"}, "'--at 30:stone:3600,300'",
         "off the playfield"},
        {ANTSIM_RUN_PATH, run + QStringList{"--at", "30:speed:1e30"}, "'--at 30:speed:1e30'",
         "at most 275 in magnitude"},
        {ANTSIM_RUN_PATH, run + QStringList{"--at", "200:stone:300,300"}, "'--at 200:stone:300,300'",
         "past the last frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Program) + " " + c.Args.join(' ').toStdString());
        const RunResult result = RunProgram(c.Program, c.Args);
        EXPECT_EQ(result.ExitCode, 2);
        EXPECT_NE(result.Err.find(c.Named), std::string::npos) << result.Err;
        EXPECT_NE(result.Err.find(c.Limit), std::string::npos) << result.Err;
        EXPECT_FALSE(std::filesystem::exists(out.toStdString())) << "nothing runs";
        EXPECT_FALSE(std::filesystem::exists(jobs)) << "no job folder";
    }
}

// A slip of the keyboard in an option, a setting or an action is answered with the name meant.
TEST(SweepErrorsTest, MistypedNamesAreAnsweredWithTheNearestOne)
{
    TTempDir dir;
    const QString out = Path(dir.path() / "out.csv");
    const struct {
        const char* Program;
        QStringList Args;
        std::string Meant; // empty: nothing near enough to suggest
    } cases[] = {
        {ANTSIM_SWEEP_PATH, {"--seed", "0-3", "--out", out}, "'--seeds'"},
        {ANTSIM_SWEEP_PATH, {"--ticks", "5", "--ouut", out}, "'--out'"},
        {ANTSIM_SWEEP_PATH, {"--set", "cuont=5", "--out", out}, "'count'"},
        {ANTSIM_SWEEP_PATH, {"--set", "crazyness=0.1", "--out", out}, "'craziness'"},
        {ANTSIM_SWEEP_PATH, {"--at", "0:ston:300,300", "--out", out}, "'stone'"},
        {ANTSIM_SWEEP_PATH, {"--variant", "v=0:fod:300,300", "--out", out}, "'food'"},
        {ANTSIM_SWEEP_PATH, {"--bogus", "--out", out}, ""},
        {ANTSIM_RUN_PATH, {"--seeds", "3"}, "'--seed'"},
        {ANTSIM_RUN_PATH, {"--at", "0:sped:2"}, "'speed'"},
        {ANTSIM_RUN_PATH, {"--stat"}, "'--stats'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args.join(' ').toStdString());
        const RunResult run = RunProgram(c.Program, c.Args);
        EXPECT_EQ(run.ExitCode, 2);
        if (c.Meant.empty())
            EXPECT_EQ(run.Err.find("did you mean"), std::string::npos) << run.Err;
        else
            EXPECT_NE(run.Err.find("(did you mean " + c.Meant + "?)"), std::string::npos) << run.Err;
    }
}

// --variant as given on the command line: inline or from a file, each checked with the sweep's
// frames and the other variants, and only where runs are described.
TEST(SweepErrorsTest, VariantArgumentsAreReadWholeOrRefusedNamingWhy)
{
    TTempDir dir;
    dir.Write("stone.txt", "# a stone on the trail\n2000:stone:380,300\n\n2100:remove:380,300 # gone again\n");
    dir.Write("cr.txt", "2000:stone:380,300\r\n");
    const std::string file = (dir.path() / "stone.txt").string();
    struct Case {
        std::vector<std::string> Args;
        std::string Variants; // the variants read, or the message's words when refused
        bool Refused = false;
    };
    const std::vector<std::string> o{"--ticks", "3000", "--out", "o.csv"};
    const Case cases[] = {
        {{"--variant", "none=", "--variant", "stone=@" + file}, "none= | stone=2000:stone:380,300 2100:remove:380,300"},
        {{"--variant=late=9:food:1,2 1:scare:2,3"}, "late=1:scare:2,3 9:food:1,2"},
        {{"--variant", "a b=1:food:1,2"}, "bad argument '--variant a b=1:food:1,2': the variant name 'a b'", true},
        {{"--variant", "none=", "--variant", "none=1:food:1,2"}, "'none' is given twice", true},
        {{"--variant", "a=", "--variant", "b="}, "'b' has the same actions as 'a'", true},
        {{"--variant", "a=1:fly:1,2"}, "bad action '1:fly:1,2'", true},
        {{"--variant", "a=@" + (dir.path() / "none.txt").string()},
         "cannot read '" + (dir.path() / "none.txt").string() + "'", true},
        {{"--variant", "a=@"}, "no file name after '@'", true},
        {{"--variant", "a=1:food:1,2\n3:nest:1,2"}, "(0x0a)", true},
        {{"--variant", "a=@" + (dir.path() / "cr.txt").string()}, "cr.txt' line 1: a control character (0x0d)", true},
        {{"--variant", "a=3001:food:1,2"}, "'3001:food:1,2' is past the last frame (3000", true},
        {{"--variant", "none=", "--chart", "c.png"}, "none="},
        {{"--collect", "d", "--variant", "a="}, "'--variant' cannot go with '--collect'", true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.Args;
        if (args.front() != "--collect")
            args.insert(args.end(), o.begin(), o.end());
        else
            args.insert(args.end(), {"--out", "o.csv"});
        SCOPED_TRACE(::testing::PrintToString(args));
        const TResult<TSweepOptions> options = ParseSweepArguments(args);
        if (c.Refused) {
            EXPECT_FALSE(options);
            EXPECT_NE(options.Message().find(c.Variants), std::string::npos) << options.Message();
            continue;
        }
        ASSERT_TRUE(options) << options.Message();
        std::string variants;
        for (const TSweepVariant& variant : options->Grid.Variants)
            variants += (variants.empty() ? "" : " | ") + FormatSweepVariant(variant);
        EXPECT_EQ(variants, c.Variants);
    }
}

// A job line is one shell command: a line feed (or any control character) in a path or an
// action would end it and start another one that the shell runs. Such a text is refused, nothing
// is written, and the paths in the hint are quoted for the shell.
TEST(SweepErrorsTest, JobListsCarryNoControlCharactersAndTheHintIsQuoted)
{
    TTempDir dir;
    const std::filesystem::path hostile = dir.path() / "data\ntouch PWNED #";
    std::filesystem::create_directory(hostile);
    const std::filesystem::path jobs = dir.path() / "jobs.txt";
    const struct {
        QStringList Args;
        std::string Words;
    } cases[] = {
        {{"--data", Path(hostile)}, "bad argument '--data " + dir.path().string() + "/data\\x0atouch PWNED #'"},
        {{"--at", "0:count:5\ntouch PWNED"}, "bad argument '--at 0:count:5\\x0atouch PWNED'"},
        {{"--at", "0:speed:1\r"}, "control character (0x0d)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Words);
        const RunResult run = Sweep(c.Args + QStringList{"--emit-jobs", Path(jobs), "--runner", ANTSIM_RUN_PATH});
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_NE(run.Err.find(c.Words), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find("which a job line cannot carry"), std::string::npos) << run.Err;
        EXPECT_FALSE(std::filesystem::exists(jobs));
    }

    const std::filesystem::path odd = dir.path() / "we ird's $dir";
    std::filesystem::create_directory(odd);
    const RunResult run = Sweep({"--data", DataDir(), "--emit-jobs", Path(odd / "jobs.txt"), "--runner",
                                 ANTSIM_RUN_PATH});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::string quoted = ShellQuoted((odd / "jobs.txt").string());
    EXPECT_NE(run.Err.find("'parallel --joblog " + ShellQuoted((odd / "parallel.log").string()) + " < " + quoted +
                           "'"),
              std::string::npos)
        << run.Err;
    EXPECT_NE(run.Err.find("'--resume-failed'"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("--collect " + ShellQuoted(odd.string()) + " "), std::string::npos) << run.Err;
}

// The outputs of a sweep, a job list and a collection never write over an input or over each
// other, and are never named pipes: refused before anything runs, and nothing is written.
TEST(SweepErrorsTest, OutputsNeverWriteOverInputsOrEachOther)
{
    TTempDir dir;
    for (const char* picture : {"nbackground.jpg", "nbackgroundDark.jpg", "piedra01.bmp"})
        dir.CopyGenerated(picture);
    ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
    const std::filesystem::path jobs = dir.path() / "jobs";
    std::filesystem::create_directory(jobs);
    dir.Write("jobs/" + std::string(kRunListFile), "seed,identity,result\n");
    TRunMetrics metrics;
    dir.Write("jobs/run-0.csv", ResultCsv(metrics));
    TJobSweep recorded;
    recorded.Grid.Seeds = {0, 1, 2};
    recorded.PicturesFingerprint = "p";
    recorded.JobFile = "list.txt";
    recorded.SlurmFile = "list.slurm";
    dir.Write("jobs/" + std::string(kManifestFile), ManifestText(recorded));
    dir.Write("jobs/list.txt", "the job list\n");
    const QString data = Path(dir.path());
    const struct {
        QStringList Args;
        std::string Words;
    } cases[] = {
        {{"--data", data, "--out", Path(dir.path() / "a.csv"), "--set", "count=5", "--chart",
          Path(dir.path() / "./a.csv")},
         "option '--out' and option '--chart' name the same file"},
        {{"--data", data, "--out", Path(dir.path() / "nbackground.jpg")}, "a picture of '--data'"},
        {{"--data", data, "--out", Path(dir.path() / "pipe")}, "not a plain file"},
        {{"--collect", Path(jobs), "--out", Path(jobs / "run-0.csv")}, "names the same file as a result of '--collect'"},
        {{"--collect", Path(jobs), "--out", Path(jobs / kRunListFile)}, "the list of runs of '--collect'"},
        {{"--collect", Path(jobs), "--out", Path(jobs / kManifestFile)}, "the manifest of '--collect'"},
        {{"--collect", Path(jobs), "--out", Path(jobs / "list.txt")}, "the job list of '--collect'"},
        {{"--collect", Path(jobs), "--out", Path(jobs / "list.slurm")}, "the Slurm script of '--collect'"},
        {{"--collect", Path(jobs), "--out", Path(jobs / "run-2.csv")}, "is where a run of the job folder writes"},
        {{"--collect", Path(jobs), "--out", Path(dir.path() / "a.csv"), "--chart", Path(jobs / "slurm-4_1.out")},
         "option '--chart'"},
        {{"--data", data, "--emit-jobs", Path(jobs / "run-0.csv"), "--runner", ANTSIM_RUN_PATH},
         "'run-0.csv' is a name the runs of a job folder write"},
        {{"--data", data, "--emit-jobs", Path(dir.path() / "new" / "slurm-1_2.out"), "--runner", ANTSIM_RUN_PATH},
         "'slurm-1_2.out' is a name the runs of a job folder write"},
        {{"--data", data, "--emit-jobs", Path(jobs / kRunListFile), "--runner", ANTSIM_RUN_PATH},
         "option '--emit-jobs' and the list of runs beside it name the same file"},
        {{"--data", data, "--emit-jobs", Path(dir.path() / "nbackground.jpg"), "--runner", ANTSIM_RUN_PATH},
         "option '--emit-jobs' '" + (dir.path() / "nbackground.jpg").string() + "' names the same file as a picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args.join(' ').toStdString());
        std::map<std::string, std::string> before;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
            if (entry.is_regular_file())
                before[entry.path().string()] = ReadFile(entry.path());
        const RunResult run = Sweep(c.Args);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_NE(run.Err.find(c.Words), std::string::npos) << run.Err;
        std::map<std::string, std::string> after;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
            if (entry.is_regular_file())
                after[entry.path().string()] = ReadFile(entry.path());
        EXPECT_TRUE(after == before) << "nothing is written";
    }
}

// The sweep's outputs go through symbolic links as the runner's do: a link to a file in another
// folder is written through and stays a link; a link to a device or into a loop is refused before
// any run, and nothing is written.
TEST(SweepErrorsTest, OutputsGoThroughLinksOrAreRefused)
{
    TTempDir dir;
    std::filesystem::create_directory(dir.path() / "other");
    dir.Write("other/target.csv", "old");
    std::filesystem::create_symlink("other/target.csv", dir.path() / "out.csv");
    std::filesystem::create_symlink("/dev/null", dir.path() / "null.csv");
    std::filesystem::create_symlink("loop.csv", dir.path() / "loop.csv");
    const QStringList small{"--data", DataDir(), "--seeds", "0", "--set", "count=5", "--ticks", "2", "--jobs", "1"};
    for (const char* refused : {"null.csv", "loop.csv"}) {
        SCOPED_TRACE(refused);
        const RunResult run = Sweep(small + QStringList{"--out", Path(dir.path() / refused)});
        EXPECT_EQ(run.ExitCode, 2) << run.Err;
        EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / refused));
        EXPECT_EQ(ReadFile(dir.path() / "other" / "target.csv"), "old");
    }
    const RunResult run = Sweep(small + QStringList{"--out", Path(dir.path() / "out.csv")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "out.csv"));
    EXPECT_EQ(ReadFile(dir.path() / "other" / "target.csv").rfind("count,seed,", 0), 0u)
        << ReadFile(dir.path() / "other" / "target.csv");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "other"), {}), 1) << "a part file is left";
}

// A speed beyond the longest step the playfield holds is refused up front, as the speed field
// refuses it: every run would otherwise go on at speed 1 under a row that names the other speed.
TEST(SweepErrorsTest, ASpeedThePlayfieldCannotHoldIsRefusedBeforeAnyRun)
{
    TTempDir dir;
    const RunResult run = Sweep({"--data", DataDir(), "--ticks", "1", "--set", "speed=1,1e30", "--out",
                                 Path(dir.path() / "out.csv")});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_NE(run.Err.find("does not take '1e30': at most 275 in magnitude"), std::string::npos) << run.Err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.csv"));
}

TEST(SweepErrorsTest, MissingPicturesOrResultsExitWith1)
{
    TTempDir dir;
    const QString out = Path(dir.path() / "out.csv");
    RunResult run = Sweep({"--data", Path(dir.path()), "--out", out});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Err.find("piedra01.bmp"), std::string::npos) << run.Err;
    run = Sweep({"--collect", Path(dir.path()), "--out", out});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Err.find(kManifestFile), std::string::npos) << run.Err;
}

// --- Job folders ----------------------------------------------------------------------------------

// A sweep of four short runs with settings `count` (two values) over seeds 0 and 1.
QStringList ShortSweep(const std::string& counts, int ticks)
{
    return kScript + QStringList{"--data", DataDir(), "--runner", ANTSIM_RUN_PATH, "--seeds", "0-1", "--set",
                                 QString::fromStdString("count=" + counts), "--ticks", QString::number(ticks)};
}

// Every line of a job list, one after another, as a shell runs a script.
int RunJobLines(const std::filesystem::path& jobs)
{
    QProcess shell;
    shell.start("/bin/sh", {"-e", Path(jobs)});
    return shell.waitForFinished(300000) ? shell.exitCode() : -1;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// A folder holds one sweep: another one emitted into it is refused (nothing touched) or, with
// --force, replaces it whole; results of other runs are never collected as this sweep's, and every
// missing, failed or foreign result is named in one collection.
TEST(SweepFolderTest, AFolderHoldsOneSweepAndCollectsOnlyItsOwnRuns)
{
    TTempDir dir;
    const std::filesystem::path first = dir.path() / "exp", jobs = first / "jobs.txt";
    RunResult run = Sweep(ShortSweep("100,200", 30) + QStringList{"--emit-jobs", Path(jobs)});
    ASSERT_EQ(run.ExitCode, 0) << run.Err; // the folder is made
    ASSERT_EQ(RunJobLines(jobs), 0);
    const std::string oldJobs = ReadFile(jobs), oldResult = ReadFile(first / "run-3.csv");

    // The same sweep again keeps its results; another one, by any job list name, is refused.
    run = Sweep(ShortSweep("100,200", 30) + QStringList{"--emit-jobs", Path(jobs)});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    for (const QString& name : {QString("jobs.txt"), QString("other.txt")}) {
        run = Sweep(ShortSweep("100,400", 60) + QStringList{"--emit-jobs", Path(first) + "/" + name});
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_NE(run.Err.find("holds the jobs or results of another sweep"), std::string::npos) << run.Err;
    }
    EXPECT_EQ(ReadFile(jobs), oldJobs);
    EXPECT_FALSE(std::filesystem::exists(first / "other.txt"));
    const std::filesystem::path out = dir.path() / "out.csv";
    run = Sweep({"--collect", Path(first), "--out", Path(out)});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(Lines(ReadFile(out)).at(4).substr(0, 6), "200,1,");

    // Run 0's row under run 1's identity line: the identity says run 1, the row's seed says
    // otherwise; such a result is not taken.
    {
        const std::string zero = ReadFile(first / "run-0.csv"), one = ReadFile(first / "run-1.csv");
        const std::string identityLine = one.substr(one.rfind('\n', one.size() - 2) + 1);
        dir.Write("exp/run-1.csv", zero.substr(0, zero.rfind('\n', zero.size() - 2) + 1) + identityLine);
        const std::filesystem::path copied = dir.path() / "copied.csv";
        const RunResult collected = Sweep({"--collect", Path(first), "--out", Path(copied)});
        EXPECT_EQ(collected.ExitCode, 1);
        EXPECT_FALSE(std::filesystem::exists(copied));
        EXPECT_NE(collected.Err.find("run 1 (count=100, seed 1, line 2 of 'jobs.txt') foreign: 'run-1.csv' holds the "
                                     "row of seed 0, not 1"),
                  std::string::npos)
            << collected.Err;
        dir.Write("exp/run-1.csv", one);
    }

    // --force empties the folder of the earlier sweep; its results, copied back, are another run's.
    run = Sweep(ShortSweep("100,400", 60) + QStringList{"--emit-jobs", Path(jobs), "--force"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_FALSE(std::filesystem::exists(first / "run-3.csv"));
    dir.Write("exp/run-0.csv", oldResult);
    dir.Write("exp/run-3.csv", oldResult);
    std::filesystem::remove(out);
    run = Sweep({"--collect", Path(first), "--out", Path(out)});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(Count(run.Err, "is the result of another run"), 2u) << run.Err;
    EXPECT_NE(run.Err.find("run 1 (count=100, seed 1, line 2 of 'jobs.txt') missing"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("4 of 4 runs have no usable result"), std::string::npos) << run.Err;
}

// Text from a job folder's files reaches the terminal escaped and cut: an escape sequence in a
// manifest's line, or a value of 10 MB, is never echoed raw or whole.
TEST(SweepFolderTest, TextsFromTheFolderReachTheTerminalEscapedAndCut)
{
    TTempDir dir;
    const std::filesystem::path jobs = dir.path() / "jobs.txt";
    ASSERT_EQ(Sweep(ShortSweep("100,200", 30) + QStringList{"--emit-jobs", Path(jobs)}).ExitCode, 0);
    const std::string manifest = ReadFile(dir.path() / kManifestFile);
    const struct {
        const char* What;
        std::string From;
        std::string To;
    } cases[] = {
        {"an action's frame", "\nseeds ", "\nat \x1b]0;owned\x07:stone:1,1\nseeds "},
        {"an action's name", "\nseeds ", "\nat 5:\x1b[2J:1,1\nseeds "},
        {"a long action", "\nseeds ", "\nat 5:" + std::string(10 * 1024 * 1024, 'z') + ":1,1\nseeds "},
        {"the job list's name", "\njobs jobs.txt\n", "\njobs \x1b[31mjobs.txt\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::string edited = manifest;
        edited.replace(edited.find(c.From), c.From.size(), c.To);
        dir.Write(kManifestFile, edited);
        const RunResult run = Sweep({"--collect", Path(dir.path()), "--out", Path(dir.path() / "out.csv")});
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Err.find_first_of("\x1b\x07"), std::string::npos) << run.Err;
        EXPECT_LT(run.Err.size(), 20000u);
        if (c.To.find('\x1b') != std::string::npos) {
            EXPECT_NE(run.Err.find("\\x1b"), std::string::npos) << "shown escaped\n" << run.Err;
        }
    }
}

// All regular files under `dir` with their bytes.
std::map<std::string, std::string> FilesUnder(const std::filesystem::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            files[entry.path().lexically_relative(dir).string()] = ReadFile(entry.path());
    return files;
}

// --force removes only what the earlier sweep wrote itself (its manifest, run list, job list and
// Slurm script as it wrote them, its runs' results): a user's files beside them stay byte for
// byte, also one an edited manifest names as its job list; someone else's file where the new
// sweep writes keeps it from starting, and nothing is removed.
TEST(SweepFolderTest, ForceRemovesOnlyTheFilesTheEarlierSweepWrote)
{
    TTempDir results;
    const std::filesystem::path done = results.path() / "jobs.txt";
    ASSERT_EQ(Sweep(ShortSweep("100,200", 30) + QStringList{"--emit-jobs", Path(done)}).ExitCode, 0);
    ASSERT_EQ(RunJobLines(done), 0);
    const struct {
        const char* What;
        std::map<std::string, std::string> Extra;
        std::string EditedJobs; // not empty: the manifest's job list line says this name
        int Exit;
        std::string Words;
    } cases[] = {
        {"a user's files named like results and logs",
         {{"run-2023.csv", "year,notes\n"}, {"slurm-1_2.out", "my own log\n"}}, "", 0, "kept run-2023.csv, slurm-1_2.out"},
        {"a file an edited manifest names", {{"thesis.tex", "\\documentclass{book}\n"}}, "thesis.tex", 0,
         "kept thesis.tex"},
        {"another's result where the new sweep writes", {{"run-1.csv", "seed\n7\n"}}, "", 2,
         "holds files the earlier sweep did not write (run-1.csv)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TTempDir dir;
        const std::filesystem::path folder = dir.path() / "exp", jobs = folder / "jobs.txt";
        ASSERT_EQ(Sweep(ShortSweep("100,200", 30) + QStringList{"--emit-jobs", Path(jobs)}).ExitCode, 0);
        for (const char* result : {"run-0.csv", "run-1.csv", "run-2.csv", "run-3.csv"})
            std::filesystem::copy_file(results.path() / result, folder / result);
        for (const auto& [name, bytes] : c.Extra)
            dir.Write("exp/" + name, bytes);
        if (!c.EditedJobs.empty()) {
            std::string manifest = ReadFile(folder / kManifestFile);
            manifest.replace(manifest.find("\njobs jobs.txt\n"), 15, "\njobs " + c.EditedJobs + "\n");
            dir.Write("exp/" + std::string(kManifestFile), manifest);
        }
        const std::map<std::string, std::string> before = FilesUnder(folder);

        const RunResult run = Sweep(ShortSweep("100,400", 60) + QStringList{"--emit-jobs", Path(jobs), "--force"});
        EXPECT_EQ(run.ExitCode, c.Exit) << run.Err;
        EXPECT_NE(run.Err.find(c.Words), std::string::npos) << run.Err;
        const std::map<std::string, std::string> after = FilesUnder(folder);
        if (c.Exit != 0) {
            EXPECT_TRUE(after == before) << "nothing is removed";
            continue;
        }
        for (const auto& [name, bytes] : c.Extra)
            EXPECT_EQ(after.count(name) ? after.at(name) : "(removed)", bytes) << name;
        for (const char* result : {"run-0.csv", "run-3.csv"})
            EXPECT_EQ(after.count(result), 0u) << result << " of the earlier sweep is removed";
        EXPECT_NE(after.at(kManifestFile).find("set count=100,400"), std::string::npos);
    }
}

// One sweep at a time writes a job list into a folder: while another holds the folder's lock a
// second is refused, saying why, and writes nothing.
TEST(SweepFolderTest, TwoEmitsIntoOneFolderAreOneAtATime)
{
    TTempDir dir;
    const std::filesystem::path folder = dir.path() / "exp", jobs = folder / "jobs.txt";
    std::filesystem::create_directory(folder);
    const int lock = ::open((folder / kSweepLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    RunResult run = Sweep(ShortSweep("100,200", 30) + QStringList{"--emit-jobs", Path(jobs)});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Err.find("another antsim-sweep is writing a job list into"), std::string::npos) << run.Err;
    EXPECT_FALSE(std::filesystem::exists(jobs));
    EXPECT_FALSE(std::filesystem::exists(folder / kManifestFile));
    ::close(lock);
    run = Sweep(ShortSweep("100,200", 30) + QStringList{"--emit-jobs", Path(jobs)});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_TRUE(std::filesystem::exists(jobs));
}

TEST(SweepFolderTest, OneCollectionNamesEveryRunWithoutAResultAndPartialMarksThem)
{
    TTempDir dir;
    const std::filesystem::path jobs = dir.path() / "jobs.txt";
    RunResult run = Sweep(ShortSweep("100,200", 30) + QStringList{"--emit-jobs", Path(jobs)});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    ASSERT_EQ(RunJobLines(jobs), 0);
    const std::filesystem::path whole = dir.path() / "whole.csv", out = dir.path() / "out.csv";
    ASSERT_EQ(Sweep({"--collect", Path(dir.path()), "--out", Path(whole)}).ExitCode, 0);
    std::filesystem::remove(dir.path() / "run-0.csv");
    std::filesystem::remove(dir.path() / "run-2.csv");
    const std::string result = ReadFile(dir.path() / "run-3.csv");
    dir.Write("run-3.csv", result.substr(0, result.find('\n') + 1)); // cut short

    run = Sweep({"--collect", Path(dir.path()), "--out", Path(out)});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(out));
    for (const char* named : {"run 0 (", "run 2 (", "run 3 (count=200, seed 1, line 4 of 'jobs.txt') failed: "
                                                    "'run-3.csv' is incomplete"})
        EXPECT_NE(run.Err.find(named), std::string::npos) << named << "\n" << run.Err;
    EXPECT_EQ(run.Err.find("run 1 ("), std::string::npos) << run.Err;
    // Their job lines, to run again: run, they complete the folder.
    const std::vector<std::string> jobLines = Lines(ReadFile(jobs));
    const std::filesystem::path rerun = dir.path() / kRerunFile;
    EXPECT_EQ(ReadFile(rerun), jobLines[0] + "\n" + jobLines[2] + "\n" + jobLines[3] + "\n");
    EXPECT_NE(run.Err.find(rerun.string()), std::string::npos) << run.Err;

    const std::filesystem::path chart = dir.path() / "chart.png";
    run = Sweep({"--collect", Path(dir.path()), "--partial", "--out", Path(out), "--chart", Path(chart)});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::vector<std::string> rows = Lines(ReadFile(out)), wholeRows = Lines(ReadFile(whole));
    ASSERT_EQ(rows.size(), 5u);
    // Empty cells: the columns stay numbers for a reader of the CSV.
    const std::string missing(MetricColumns().size() - 1, ',');
    EXPECT_EQ(rows[1], "100,0" + missing);
    EXPECT_EQ(rows[2], wholeRows[2]);
    EXPECT_EQ(rows[3], "200,0" + missing);
    EXPECT_EQ(rows[4], "200,1" + missing);
    EXPECT_TRUE(std::filesystem::exists(chart));

    // The runs done again from the list, the folder is whole and the list gone.
    ASSERT_EQ(RunJobLines(rerun), 0);
    std::filesystem::remove(out);
    run = Sweep({"--collect", Path(dir.path()), "--out", Path(out)});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(WithoutTiming(ReadFile(out)), WithoutTiming(ReadFile(whole)));
    EXPECT_FALSE(std::filesystem::exists(rerun));
}

// --emit-jobs checks the pictures as a local sweep does, before it writes or makes anything.
TEST(SweepFolderTest, EmittingChecksThePicturesFirst)
{
    TTempDir dir;
    const std::filesystem::path folder = dir.path() / "exp";
    const RunResult run = Sweep({"--data", Path(dir.path()), "--runner", ANTSIM_RUN_PATH, "--emit-jobs",
                                 Path(folder / "jobs.txt")});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Err.find("piedra01.bmp"), std::string::npos) << run.Err;
    EXPECT_FALSE(std::filesystem::exists(folder));
}

// --- Variants -----------------------------------------------------------------------------------

// Two variants over two seeds. Every run puts a stone down at frame 100; "cleared" removes it at
// that frame, which only works once it is there: the variant's actions apply after the shared ones.
const QStringList kVariantSweep = kScript + QStringList{"--at", "100:stone:380,300", "--variant", "none=",
                                                        "--variant", "cleared=100:remove:380,300", "--seeds", "0,3",
                                                        "--ticks", QString::number(kTicks), "--data", DataDir()};

TEST(SweepVariantTest, RowsAreWhatTheRunnerMeasuresWithTheSharedThenTheVariantsActions)
{
    TTempDir dir;
    const RunResult sweep = Sweep(kVariantSweep + QStringList{"--out", Path(dir.path() / "v.csv")});
    ASSERT_EQ(sweep.ExitCode, 0) << sweep.Err;
    const std::vector<std::string> lines = Lines(ReadFile(dir.path() / "v.csv"));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(lines[0].starts_with("variant,seed,pickups,")) << lines[0];
    for (size_t row = 1; row < lines.size(); ++row) {
        SCOPED_TRACE(lines[row]);
        const std::vector<std::string> f = Fields(lines[row]);
        EXPECT_EQ(f[0], row <= 2 ? "none" : "cleared");
        EXPECT_EQ(f[1], row % 2 == 1 ? "0" : "3");
        const QString result = Path(dir.path() / ("row" + std::to_string(row) + ".csv"));
        QStringList args = kScript + QStringList{"--data", DataDir(), "--ticks", QString::number(kTicks), "--seed",
                                                 QString::fromStdString(f[1]), "--at", "100:stone:380,300"};
        if (f[0] == "cleared")
            args << "--at" << "100:remove:380,300";
        const RunResult run = RunProgram(ANTSIM_RUN_PATH, args + QStringList{"--result", result});
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        const std::vector<std::string> measured = Lines(ReadFile(result.toStdString()));
        ASSERT_EQ(measured.size(), 3u);
        EXPECT_EQ(WithoutTiming(f[0] + "," + measured[1]), WithoutTiming(lines[row]));
    }
    EXPECT_NE(WithoutTiming(lines[1].substr(lines[1].find(','))), WithoutTiming(lines[3].substr(lines[3].find(','))))
        << "the stone taken away changes the run, or the rows show nothing";
}

// A job folder records the variants: its job lines run them, its collection gives the local rows,
// and results are taken only for the variants it was emitted with.
TEST(SweepVariantTest, AJobFolderCarriesTheVariantsAndCollectsOnlyTheirRuns)
{
    TTempDir dir;
    const std::filesystem::path local = dir.path() / "local.csv", out = dir.path() / "out.csv";
    const std::filesystem::path folder = dir.path() / "exp", jobs = folder / "jobs.txt";
    RunResult run = Sweep(kVariantSweep + QStringList{"--out", Path(local)});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    run = Sweep(kVariantSweep + QStringList{"--runner", ANTSIM_RUN_PATH, "--emit-jobs", Path(jobs)});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::vector<std::string> lines = Lines(ReadFile(jobs));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[2].find(" --seed 0 --at 0:food:340,300 --at 0:nest:420,300 --at 100:stone:380,300 --at "
                            "100:remove:380,300 --result "),
              std::string::npos)
        << lines[2];
    EXPECT_EQ(lines[0].find("remove"), std::string::npos) << lines[0];
    EXPECT_EQ(Lines(ReadFile(folder / kRunListFile)).at(0), "variant,seed,identity,result");
    ASSERT_EQ(RunJobLines(jobs), 0);
    const std::filesystem::path chart = dir.path() / "chart.png";
    run = Sweep({"--collect", Path(folder), "--out", Path(out), "--chart", Path(chart)});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(WithoutTiming(ReadFile(out)), WithoutTiming(ReadFile(local)));
    EXPECT_EQ(QImage(Path(chart)).size(), QSize(960, 600));

    // Other variants are another sweep: refused in this folder.
    QStringList other = kVariantSweep;
    other.replace(other.indexOf("cleared=100:remove:380,300"), "cleared=100:remove:380,301");
    run = Sweep(other + QStringList{"--runner", ANTSIM_RUN_PATH, "--emit-jobs", Path(jobs)});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_NE(run.Err.find("holds the jobs or results of another sweep"), std::string::npos) << run.Err;

    // A manifest that names other variants takes none of the results of the runs that changed.
    std::string manifest = ReadFile(folder / kManifestFile);
    const std::string recorded = "\nvariant cleared=100:remove:380,300\n";
    ASSERT_NE(manifest.find(recorded), std::string::npos) << manifest;
    manifest.replace(manifest.find(recorded), recorded.size(), "\nvariant cleared=101:remove:380,300\n");
    dir.Write("exp/" + std::string(kManifestFile), manifest);
    std::filesystem::remove(out);
    run = Sweep({"--collect", Path(folder), "--out", Path(out)});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(Count(run.Err, "is the result of another run"), 2u) << run.Err;
    EXPECT_NE(run.Err.find("run 2 (variant=cleared, seed 0, line 3 of 'jobs.txt') foreign"), std::string::npos)
        << run.Err;
    EXPECT_EQ(run.Err.find("run 0 ("), std::string::npos) << run.Err;
}

// --- Ctrl+C on a terminal -----------------------------------------------------------------------

// Starts the sweep with standard error on a pseudo-terminal, sends Ctrl+C (SIGINT) once the progress
// bar shows a finished run, and returns what appeared there.
std::string InterruptOnTerminal(const std::vector<std::string>& args, int& exitCode)
{
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, slave, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, master);
    std::vector<std::string> all{ANTSIM_SWEEP_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, ANTSIM_SWEEP_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(slave);
    std::string seen;
    if (spawned == 0) {
        bool interrupted = false;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0)
                seen.append(buffer, size_t(n));
            else if (n == 0 || errno != EINTR)
                break; // EIO once the program has closed its side
            if (!interrupted && ShowsAFinishedRun(seen)) {
                ::kill(pid, SIGINT);
                interrupted = true;
            }
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ::close(master);
    return seen;
}

// The rows of a journal (its lines after the two of its head), without their run and identity.
std::vector<std::string> JournalRows(const std::filesystem::path& journal)
{
    std::vector<std::string> rows;
    const std::string text = ReadFile(journal);
    const std::vector<std::string> lines = Lines(text.substr(0, text.rfind('\n') + 1)); // whole lines only
    for (size_t i = 2; i < lines.size(); ++i) {
        const size_t second = lines[i].find(',', lines[i].find(',') + 1);
        rows.push_back(lines[i].substr(second + 1));
    }
    return rows;
}

// A sweep killed at once (SIGKILL: the OOM killer, a time limit, a power cut) keeps the rows of
// the runs it finished in its journal; --resume checks the journal is of the same experiment, runs
// only the others and writes the rows an uninterrupted sweep writes.
TEST(SweepInterruptTest, AKilledSweepKeepsItsFinishedRunsAndResumeCompletesThem)
{
    TTempDir dir;
    const QStringList grid = kScript + QStringList{"--data", DataDir(), "--seeds", "0-7", "--set", "count=200,400",
                                                   "--ticks", "150", "--jobs", "1"};
    const size_t runs = 16;
    const std::filesystem::path whole = dir.path() / "whole.csv", out = dir.path() / "out.csv";
    const std::filesystem::path journal = dir.path() / "out.csv.journal";
    ASSERT_EQ(Sweep(grid + QStringList{"--out", Path(whole)}).ExitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "whole.csv.journal")) << "removed once the CSV is written";
    const std::vector<std::string> wholeRows = Lines(WithoutTiming(ReadFile(whole)));

    QProcess sweep;
    sweep.start(ANTSIM_SWEEP_PATH, grid + QStringList{"--out", Path(out)});
    ASSERT_TRUE(sweep.waitForStarted());
    // Wait for some rows on disk, then kill it.
    while (JournalRows(journal).size() < 3 && !sweep.waitForFinished(20)) {
    }
    ASSERT_EQ(sweep.state(), QProcess::Running) << "the sweep ended before it was killed";
    sweep.kill();
    ASSERT_TRUE(sweep.waitForFinished());
    EXPECT_FALSE(std::filesystem::exists(out));
    const std::vector<std::string> kept = JournalRows(journal);
    ASSERT_GE(kept.size(), 3u);
    ASSERT_LT(kept.size(), runs);
    for (size_t i = 0; i < kept.size(); ++i) // one thread: the runs finish in grid order
        EXPECT_EQ(WithoutTiming(kept[i] + "\n"), wholeRows[i + 1] + "\n") << i;

    // Without --resume the journal is not run over; with another experiment it is refused.
    RunResult run = Sweep(grid + QStringList{"--out", Path(out)});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_NE(run.Err.find("journal of a sweep that did not finish"), std::string::npos) << run.Err;
    const std::string journalBefore = ReadFile(journal);
    QStringList other = grid;
    other[other.indexOf("150")] = "151";
    run = Sweep(other + QStringList{"--out", Path(out), "--resume"});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_NE(run.Err.find("is of another experiment"), std::string::npos) << run.Err;
    EXPECT_EQ(ReadFile(journal), journalBefore);
    EXPECT_FALSE(std::filesystem::exists(out));

    run = Sweep(grid + QStringList{"--out", Path(out), "--resume"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_NE(run.Err.find("resuming: " + std::to_string(kept.size()) + " of 16 runs are in the journal"),
              std::string::npos)
        << run.Err;
    EXPECT_EQ(Lines(WithoutTiming(ReadFile(out))), wholeRows);
    EXPECT_FALSE(std::filesystem::exists(journal));
}

TEST(SweepInterruptTest, CtrlCStopsAndKeepsTheFinishedRows)
{
    TTempDir dir;
    const std::filesystem::path out = dir.path() / "out.csv";
    // Far more runs than finish before the first progress line.
    const size_t runs = 2000;
    int exitCode = -1;
    const std::string seen = InterruptOnTerminal({"--data", GeneratedDataDir().string(), "--seeds", "0-1999",
                                                  "--set", "count=100", "--ticks", "200", "--jobs", "1",
                                                  "--out", out.string()},
                                                 exitCode);
    EXPECT_EQ(exitCode, 130) << seen;
    EXPECT_NE(seen.find(" left"), std::string::npos) << seen;
    EXPECT_NE(seen.find("stopped:"), std::string::npos) << seen;

    const std::vector<std::string> lines = Lines(ReadFile(out));
    ASSERT_GE(lines.size(), 2u) << "the finished rows are kept";
    EXPECT_LT(lines.size(), runs + 1) << "the runs stopped";
    // On one thread the runs finish in order: the rows kept are the first ones, each whole.
    TSweepSetup setup;
    ASSERT_TRUE(LoadWorldPictures(GeneratedDataDir().string(), setup.Pictures).IsOk());
    setup.Ticks = 200;
    TSweepGrid grid;
    grid.Parameters = {*ParseSweepParameter("count=100")};
    ASSERT_TRUE(ParseSeedList("0-1999"));
    grid.Seeds = *ParseSeedList("0-1999");
    std::vector<std::optional<TRunMetrics>> results(grid.RunCount());
    const std::atomic<bool> never{false};
    std::atomic<int64_t> frames{0};
    for (size_t i : {size_t(0), lines.size() - 2})
        results[i] = RunSweepRun(setup, grid, grid.Run(i), never, frames);
    const std::vector<std::string> expected = Lines(TableCsv(SweepTable(grid, results)));
    EXPECT_EQ(WithoutTiming(lines[1]), WithoutTiming(expected[1]));
    EXPECT_EQ(WithoutTiming(lines.back()), WithoutTiming(expected.back()));
}

} // namespace

namespace {

// Whether `text` names `word` whole: after a space or a line feed, before a space, a comma, a
// parenthesis, a line feed or the end.
bool NamesWhole(const std::string& text, const std::string& word)
{
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const size_t after = at + word.size();
        if (at > 0 && (text[at - 1] == ' ' || text[at - 1] == '\n') &&
            (after == text.size() || std::string_view(" ,(\n").find(text[after]) != std::string_view::npos))
            return true;
    }
    return false;
}

} // namespace

// The help texts are made from the metrics table, so that none lists fewer columns than are
// written: every column of a result, of the sweep's CSV and of a series is named where it is
// described, whole on one line, and no line of the description runs past the help's width.
TEST(MetricsHelpTest, EveryColumnWrittenIsNamedInTheHelp)
{
    std::vector<std::string> series;
    for (const std::string& column : SplitFields(SeriesCsvHeader().substr(0, SeriesCsvHeader().size() - 1)))
        series.push_back(column);
    const struct {
        const char* name;
        std::string help, option;
        std::vector<std::string> columns;
    } cases[] = {
        {"antsim-run --result", RunUsage(), "--result", ResultColumnNames(true)},
        {"antsim-run --series", RunUsage(), "--series", series},
        {"antsim-sweep --out", SweepUsage(), "--out", ResultColumnNames(true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t begin = c.help.find("  " + c.option + " ");
        ASSERT_NE(begin, std::string::npos);
        const size_t end = std::min(c.help.find("\n  -", begin + 1), c.help.find("\n\n", begin));
        const std::string described = c.help.substr(begin, end - begin);
        for (const std::string& column : c.columns) {
            EXPECT_TRUE(column == "frame" || NamesWhole(described, column)) << column << " missing in\n"
                                                                             << described;
        }
        std::istringstream lines(described);
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(line.size(), size_t(kHelpWidth)) << line;
    }
}

// --until: every row ends in the frame its run stopped at, the one antsim-run --until gives for
// those settings; a job folder carries the condition into its job lines and collects only results
// made under the same condition.
TEST(SweepUntilTest, RowsEndInTheStopFrameAndACollectionTakesOnlyResultsOfTheSameCondition)
{
    TTempDir dir;
    const QStringList grid = kScript + QStringList{"--data", DataDir(), "--seeds", "0-1", "--set", "count=100,2000",
                                                   "--ticks", "400"};
    const QStringList until{"--until", "deliveries>=3"};
    // The rows without their wall time (the last column but one).
    const auto withoutTiming = [](const std::string& csv) {
        std::string out;
        for (const std::string& line : Lines(csv)) {
            const size_t last = line.rfind(','), timing = line.rfind(',', last - 1);
            out += line.substr(0, timing) + line.substr(last) + "\n";
        }
        return out;
    };
    const std::filesystem::path local = dir.path() / "local.csv";
    RunResult run = RunProgram(ANTSIM_SWEEP_PATH, grid + until + QStringList{"--jobs", "2", "--out", Path(local)});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::vector<std::string> lines = Lines(ReadFile(local));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(lines[0].starts_with("count,seed,pickups,deliveries,")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(",wall_seconds,stop_frame")) << lines[0];
    size_t stopped = 0;
    for (size_t row = 1; row < lines.size(); ++row) {
        SCOPED_TRACE(lines[row]);
        const std::vector<std::string> f = Fields(lines[row]);
        ASSERT_EQ(Count(lines[row], ","), 12u) << "13 columns";
        const std::string stopFrame = lines[row].substr(lines[row].rfind(',') + 1);
        const RunResult alone = RunProgram(
            ANTSIM_RUN_PATH, kScript + until +
                                 QStringList{"--data", DataDir(), "--ticks", "400", "--seed", QString::fromStdString(f[1]),
                                             "--at", QString::fromStdString("0:count:" + f[0]), "--stats"});
        ASSERT_EQ(alone.ExitCode, 0) << alone.Err;
        const QJsonValue stop = QJsonDocument::fromJson(QByteArray::fromStdString(alone.Out)).object()["stop_frame"];
        EXPECT_EQ(stopFrame, stop.isNull() ? std::string() : std::to_string(stop.toInteger())) << alone.Out;
        EXPECT_EQ(std::stoull(f[3]) >= 3, !stopFrame.empty()) << "stopped exactly when the condition held";
        stopped += !stopFrame.empty();
    }
    EXPECT_GT(stopped, 0u);
    EXPECT_LT(stopped, 4u) << "100 ants of seed 0 bring fewer than 3 loads home in 400 frames";

    // Through a job list: the same rows.
    const std::filesystem::path jobs = dir.path() / "exp" / "jobs.txt";
    run = RunProgram(ANTSIM_SWEEP_PATH, grid + until + QStringList{"--runner", ANTSIM_RUN_PATH, "--emit-jobs", Path(jobs)});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(Count(ReadFile(jobs), " --until 'deliveries>=3' "), 4u) << ReadFile(jobs);
    EXPECT_NE(ReadFile(jobs.parent_path() / kManifestFile).find("\nuntil deliveries>=3\n"), std::string::npos);
    ASSERT_EQ(RunJobLines(jobs), 0);
    const std::filesystem::path collected = dir.path() / "collected.csv";
    run = RunProgram(ANTSIM_SWEEP_PATH, {"--collect", Path(jobs.parent_path()), "--out", Path(collected)});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(withoutTiming(ReadFile(collected)), withoutTiming(ReadFile(local)));

    // The same sweep under another condition, or none, takes none of those results.
    for (const QStringList& other : {QStringList{"--until", "deliveries>=4"}, QStringList{}}) {
        SCOPED_TRACE(other.join(' ').toStdString());
        TTempDir elsewhere;
        const std::filesystem::path otherJobs = elsewhere.path() / "jobs.txt";
        run = RunProgram(ANTSIM_SWEEP_PATH, grid + other + QStringList{"--runner", ANTSIM_RUN_PATH, "--emit-jobs", Path(otherJobs)});
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        for (const char* result : {"run-0.csv", "run-1.csv", "run-2.csv", "run-3.csv"})
            std::filesystem::copy_file(jobs.parent_path() / result, elsewhere.path() / result);
        const std::filesystem::path out = elsewhere.path() / "out.csv";
        run = RunProgram(ANTSIM_SWEEP_PATH, {"--collect", Path(elsewhere.path()), "--out", Path(out)});
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_EQ(Count(run.Err, "is the result of another run"), 4u) << run.Err;
    }
}
