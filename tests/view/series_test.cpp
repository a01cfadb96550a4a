// Time series: the CSV rows, the rates the chart plots, and the chart's handling of long runs and
// of a series that starts over.

#include "view/metrics.h"
#include "view/series.h"
#include "view/series_chart.h"
#include "view/view_texts.h"

#include <QLineSeries>
#include <QValueAxis>
#include <QSet>
#include <gtest/gtest.h>

using namespace antsim;

namespace {

// Sets just the frame and the three figures that the chart plots; everything else keeps its
// default. Deliveries and news are running totals, carrying is the number at that moment.
TSeriesSample Sample(int64_t frame, uint64_t deliveries, uint64_t news, int64_t carrying)
{
    TSeriesSample sample;
    sample.Frame = frame;
    sample.Stats.FoodDeliveries = deliveries;
    sample.Stats.NewsPassed = news;
    sample.Census.Carrying = carrying;
    return sample;
}

TEST(SeriesTest, CsvRowsFollowTheHeader)
{
    TSeriesSample sample;
    sample.Frame = 300;
    // Filled by position, so these lists depend on the order of the fields in both structs. The
    // numbers all differ, so two swapped columns cannot go unnoticed.
    sample.Stats = {11, 7, 1, 40, 950};
    sample.Census = {2000, 1500, 400, 100, 250, 2, 12345};
    EXPECT_EQ(SeriesCsv({sample}),
              "frame,pickups,deliveries,heaps_eaten,stops,news_passed,"
              "ants,walking,resting,loading,carrying,heaps,food_left\n"
              "300,11,7,1,40,950,2000,1500,400,100,250,2,12345\n");
}

TEST(SeriesTest, ChartRatesArePer100FramesOverEachSpan)
{
    const std::vector<TChartPoint> points =
        ChartPoints({Sample(0, 0, 0, 0), Sample(100, 5, 300, 12), Sample(150, 10, 300, 20), Sample(400, 60, 800, 3)});
    ASSERT_EQ(points.size(), 3u);
    struct Case {
        int64_t Frame;
        double Deliveries, News, Carrying;
    };
    // Four samples give three points, each placed at the end of its span. From frame 150 to 400,
    // 50 deliveries in 250 frames make 20 per 100, and 500 pieces of news make 200. Carrying is no
    // rate and is taken as it stands at the end of the span.
    const Case expected[] = {{100, 5, 300, 12}, {150, 10, 0, 20}, {400, 20, 200, 3}};
    std::vector<std::string> charted;
    for (const TMetric* metric : ChartedMetrics())
        charted.emplace_back(metric->Column);
    // The values of a point follow the order of ChartedMetrics, so this must hold before Values[0]
    // to Values[2] are read as deliveries, news and carrying.
    ASSERT_EQ(charted, (std::vector<std::string>{"deliveries", "news_passed", "carrying"}));
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(points[i].Frame, expected[i].Frame);
        ASSERT_EQ(points[i].Values.size(), 3u);
        EXPECT_DOUBLE_EQ(points[i].Values[0], expected[i].Deliveries);
        EXPECT_DOUBLE_EQ(points[i].Values[1], expected[i].News);
        EXPECT_DOUBLE_EQ(points[i].Values[2], expected[i].Carrying);
    }
}

TEST(SeriesTest, ASampleThatCannotFollowStartsTheRatesAfresh)
{
    struct Case {
        const char* Name;
        TSeriesSample Next;
        bool Breaks;
    };
    const TSeriesSample last = Sample(500, 50, 900, 10);
    // Totals that stand still are fine and give a rate of 0. A repeated frame is a break even with
    // equal totals, since its span would be 0 frames and the rate a division by zero.
    const Case cases[] = {
        {"later, counters up", Sample(600, 60, 1000, 4), false},
        {"later, counters equal", Sample(600, 50, 900, 4), false},
        {"the same frame", Sample(500, 50, 900, 10), true},
        {"an earlier frame", Sample(200, 60, 1000, 4), true},
        {"deliveries went down", Sample(600, 10, 1000, 4), true},
        {"news went down", Sample(600, 60, 100, 4), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(BreaksSeries(last, c.Next), c.Breaks);
        // A break gives no point: no negative or backward rate is ever plotted.
        EXPECT_EQ(ChartPoints({last, c.Next}).size(), c.Breaks ? 0u : 1u);
    }
}

// With only the start-up sampled, the frame axis still spans a whole rate span, so that its labels
// are distinct round numbers ("0 25 50 75 100", not "0 0 1 1 1").
TEST(SeriesChartTest, ASingleSampleGetsAFrameAxisOfDistinctLabels)
{
    TSeriesChart chart;
    TSeriesSample start;
    chart.SetSamples({start});
    const QList<QAbstractAxis*> axes = chart.chart()->axes(Qt::Horizontal);
    ASSERT_EQ(axes.size(), 1);
    // The cast is unchecked and relies on the chart using a QValueAxis for its frames.
    const auto* frames = static_cast<const QValueAxis*>(axes[0]);
    EXPECT_EQ(frames->min(), 0);
    EXPECT_GE(frames->max(), double(kChartRateSpan));
}

TEST(SeriesChartTest, ALongRunIsThinnedAndKeepsItsWholeSpan)
{
    // One delivery every 10 frames: 10 per 100 frames, however coarse the steps become.
    const auto makeSamples = [](int64_t count) {
        std::vector<TSeriesSample> samples;
        for (int64_t i = 0; i < count; ++i)
            samples.push_back(Sample(i * 10, uint64_t(i), uint64_t(3 * i), 7));
        return samples;
    };
    // A failed ASSERT leaves only this lambda, not the test, so the steps after the call still
    // run.
    const auto expectWholeSpan = [](const TSeriesChart& chart, int64_t lastFrame) {
        const std::vector<TSeriesSample>& kept = chart.Samples();
        ASSERT_LE(kept.size(), TSeriesChart::kMaxSamples);
        // The lower bound keeps the thinning from going too far: over half of the allowed samples
        // must remain.
        EXPECT_GT(kept.size(), TSeriesChart::kMaxSamples / 2);
        // Both ends must survive, whichever samples between them are dropped.
        EXPECT_EQ(kept.front().Frame, 0);
        EXPECT_EQ(kept.back().Frame, lastFrame);
        ASSERT_EQ(chart.Line("deliveries")->count(), qsizetype(kept.size() - 1));
        for (const QPointF& point : chart.Line("deliveries")->points())
            ASSERT_DOUBLE_EQ(point.y(), 10);
        for (const QPointF& point : chart.Line("news_passed")->points())
            ASSERT_DOUBLE_EQ(point.y(), 30);
    };

    TSeriesChart chart;
    const auto many = int64_t(3 * TSeriesChart::kMaxSamples);
    chart.SetSamples(makeSamples(many));
    expectWholeSpan(chart, (many - 1) * 10);

    // Live: the sample that goes past the limit is kept, the older ones are thinned.
    const auto full = int64_t(TSeriesChart::kMaxSamples);
    chart.SetSamples(makeSamples(full));
    ASSERT_EQ(chart.Samples().size(), TSeriesChart::kMaxSamples);
    // A list of full + 1 samples ends with number full, at frame full · 10, which is the last
    // frame expected below.
    chart.AddSample(makeSamples(full + 1).back());
    expectWholeSpan(chart, full * 10);
}

TEST(SeriesChartTest, LoadingAnotherStateStartsTheChartOver)
{
    TSeriesChart chart;
    for (int64_t frame : {0, 100, 200, 300})
        chart.AddSample(Sample(frame, uint64_t(frame), 0, 1));
    EXPECT_EQ(chart.Line("carrying")->count(), 3);
    // The jump from frame 300 to 100 is a break: the old samples are dropped and this one becomes
    // the first of a new series, which has no span yet and so no point.
    chart.AddSample(Sample(100, 100, 0, 1)); // back in time
    ASSERT_EQ(chart.Samples().size(), 1u);
    EXPECT_EQ(chart.Line("carrying")->count(), 0);
    chart.AddSample(Sample(200, 150, 0, 1));
    ASSERT_EQ(chart.Line("deliveries")->count(), 1);
    // Measured from the sample that started the series over: 150 − 100 = 50 deliveries in 100
    // frames.
    EXPECT_DOUBLE_EQ(chart.Line("deliveries")->at(0).y(), 50);
}

TEST(SeriesChartTest, RendersOffscreenAtTheSizeAsked)
{
    std::vector<TSeriesSample> samples;
    // The squares make the delivery rate climb from 1 to 39 per 100 frames, news stays level at 50
    // and carrying runs through 0 to 6, so the lines have different shapes.
    for (int64_t i = 0; i <= 20; ++i)
        samples.push_back(Sample(i * 100, uint64_t(i * i), uint64_t(50 * i), i % 7));
    const QImage picture = RenderSeriesChart(samples, QSize(640, 360));
    ASSERT_EQ(picture.size(), QSize(640, 360));
    // Something besides the background is drawn: the three lines' colours at least.
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2)
            colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 10);
}

// The chart's CSV holds the lines as plotted, the second future's after the first's, and reads
// back to the same numbers.
TEST(SeriesTest, ChartCsvHoldsTheLinesOfBothFutures)
{
    // The last span has 200 frames and one more of each total, hence the 0.5 in both rate columns.
    const std::vector<TSeriesSample> run = {Sample(0, 0, 0, 3), Sample(100, 4, 90, 5), Sample(300, 5, 91, 6)};
    // Differs from the first run only in its last sample: 6 more deliveries and 210 more pieces of
    // news in 100 frames.
    const std::vector<TSeriesSample> second = {Sample(0, 0, 0, 3), Sample(100, 4, 90, 5), Sample(200, 10, 300, 9)};
    std::string header = "future,frame";
    // Built from the metrics themselves, then checked against the full text, so a change of the
    // charted metrics shows up at the header and not in the rows.
    for (const TMetric* metric : ChartedMetrics())
        header += std::string(",") + metric->Column;
    header += '\n';
    EXPECT_EQ(header, "future,frame,deliveries,news_passed,carrying\n");
    EXPECT_EQ(ChartCsv(run), header + "1,100,4,90,5\n"
                                      "1,300,0.5,0.5,6\n");
    EXPECT_EQ(ChartCsv(run, &second), header + "1,100,4,90,5\n"
                                               "1,300,0.5,0.5,6\n"
                                               "2,100,4,90,5\n"
                                               "2,200,6,210,9\n");
    // A rate that is no short decimal keeps every digit.
    const std::vector<TSeriesSample> thirds = {Sample(0, 0, 0, 0), Sample(300, 1, 0, 0)};
    // One delivery in 300 frames is a third per 100; 16 digits are needed for the text to read
    // back to the same double.
    EXPECT_EQ(ChartCsv(thirds), header + "1,300,0.3333333333333333,0,0\n");
    // With no samples there is still a header.
    EXPECT_EQ(ChartCsv({}), header);
}

TEST(SeriesChartTest, TickStepsAreRoundAndLabelsShort)
{
    const struct {
        double Span;
        double Step;
    } steps[] = {{10, 2.5}, {100, 25}, {100000, 25000}, {130000, 50000}, {7, 2}, {1, 0.25}, {0, 1}, {3e12, 1e12}};
    for (const auto& c : steps)
        EXPECT_DOUBLE_EQ(ChartTickStep(c.Span, 4), c.Step) << "span " << c.Span;

    const struct {
        double Value;
        double Step;
        const char* Label;
    } labels[] = {
        {0, 25000, "0"},          {50000, 25000, "50k"},     {100000, 25000, "100k"}, {75000, 25000, "75k"},
        {2500, 2500, "2.5k"},     {1250, 250, "1.25k"},      {1000, 250, "1k"},       {750, 250, "750"},
        {7.5, 2.5, "7.5"},        {10, 2.5, "10"},           {999, 1, "999"},         {1500000, 500000, "1.5M"},
        {2e12, 1e12, "2T"},       {-5000, 5000, "-5k"},      {0.25, 0.25, "0.25"},    {120000, 20000, "120k"},
    };
    for (const auto& c : labels)
        EXPECT_EQ(ChartTickLabel(c.Value, c.Step).toStdString(), c.Label) << c.Value << " by " << c.Step;
}

// Large counts and late frames are labelled in thousands, every tick distinct and short.
TEST(SeriesChartTest, AxesOfLargeNumbersAreLabelledInThousands)
{
    TSeriesChart chart;
    chart.resize(320, 240);
    std::vector<TSeriesSample> samples;
    for (int64_t i = 0; i <= 10; ++i)
        samples.push_back(Sample(90000 + i * 1000, uint64_t(i * 10), uint64_t(i * 1000000), 100000));
    chart.SetSamples(samples);
    EXPECT_EQ(chart.Ticks("carrying"), QStringList({"0", "25k", "50k", "75k", "100k"}));
    EXPECT_EQ(chart.Ticks("news_passed"), QStringList({"0", "25k", "50k", "75k", "100k"}));
    // The axis begins at the first sample's frame, though the first point is only at 91000. The
    // span of 10000 in 4 steps gives 2500, hence the half thousands.
    EXPECT_EQ(chart.FrameTicks(), QStringList({"90k", "92.5k", "95k", "97.5k", "100k"}));
}

// On a small dock the title and the legend give way rather than show cut, and the tool tip still
// holds them; on a large one they show.
TEST(SeriesChartTest, TextsThatWouldBeCutGiveWayToTheToolTip)
{
    TSeriesChart chart;
    chart.SetSecondSamples(std::vector<TSeriesSample>{Sample(0, 0, 0, 1), Sample(100, 1, 1, 1)});
    // Qt holds back the resize event of a hidden widget until it is shown, so the texts are judged
    // after show. The later resize, of a visible chart, takes effect at once.
    chart.resize(1200, 800);
    chart.show();
    EXPECT_TRUE(chart.TitleShown());
    EXPECT_TRUE(chart.LegendShown());
    EXPECT_TRUE(chart.AxisTitleShown("carrying"));
    chart.resize(120, 90);
    EXPECT_FALSE(chart.TitleShown());
    EXPECT_FALSE(chart.LegendShown());
    EXPECT_FALSE(chart.AxisTitleShown("carrying"));
    EXPECT_TRUE(chart.toolTip().contains(ViewText(kChartTitle)));
    // The tool tip is rich text, so names are looked for in their escaped form; a character such
    // as & would not be found otherwise.
    EXPECT_TRUE(chart.toolTip().contains(ViewText(kChartTwoFutures).toHtmlEscaped()));
    for (const TMetric* metric : ChartedMetrics())
        EXPECT_TRUE(chart.toolTip().contains(ViewText(metric->Chart.Name).toHtmlEscaped())) << metric->Column;
}

} // namespace
