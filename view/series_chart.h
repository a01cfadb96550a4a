#pragma once
// TSeriesChart: the chart of a run's series over the frames: food brought home per 100 frames, the
// ants carrying food (both on the left) and news passed per 100 frames (on the right), each line
// with an axis of its own in its colour. The window shows it live
// and the headless runner draws it into a picture; both build it here, so they look alike.

#include "view/series.h"

#include <QChartView>
#include <QImage>
#include <QSize>
#include <QStringList>
#include <optional>
#include <string_view>
#include <vector>

class QCategoryAxis;
class QLineSeries;
class QValueAxis;

namespace antsim {

class TSeriesChart : public QChartView {
public:
    /// Samples kept at most; beyond that every other one is dropped, so a long run keeps its
    /// whole span at a coarser step (the rates stay per 100 frames).
    static constexpr size_t kMaxSamples = 1000;

    /// An empty chart with its titles, axes and legend, right to left.
    explicit TSeriesChart(QWidget* parent = nullptr);

    /// Shows `samples` in place of what it showed (thinned to kMaxSamples).
    void SetSamples(std::vector<TSeriesSample> samples);
    /// Appends `sample`; one that cannot continue the series (an earlier frame, counters gone
    /// down: another state was loaded) starts the chart afresh.
    void AddSample(const TSeriesSample& sample);
    /// Forgets every sample.
    void Clear();
    /// A second run drawn beside the first, each line in the same colour but dashed (two
    /// futures of one run); null: none.
    void SetSecondSamples(std::optional<std::vector<TSeriesSample>> samples);
    /// The second run's line of the metric with that column; none when no second run is drawn.
    QLineSeries* SecondLine(std::string_view column) const;
    /// The samples shown, after thinning.
    const std::vector<TSeriesSample>& Samples() const { return samples_; }
    /// The line of the metric with that column (see Metrics()); none when it is not drawn.
    QLineSeries* Line(std::string_view column) const;
    /// Whether the chart's title, the legend and the axis of the line with that column show their
    /// texts (each gives way where it would be cut; the tool tip has them all).
    bool TitleShown() const;
    bool LegendShown() const;
    bool AxisTitleShown(std::string_view column) const;
    /// The labels of the ticks on the frames' axis, or on the axis of the line with that column.
    QStringList FrameTicks() const;
    QStringList Ticks(std::string_view column) const;
    /// Room for the titles of all three value axes beside each other, and a readable plot.
    QSize sizeHint() const override { return {460, 340}; }

protected:
    /// A change of language: the titles and names again; a change of the reading direction: the
    /// chart and its legend follow.
    void changeEvent(QEvent* event) override;
    /// The titles and the legend that do not fit the new size give way (see FitTexts).
    void resizeEvent(QResizeEvent* event) override;

private:
    void Thin();
    void Rebuild();
    void ShowTexts();
    /// Shows the chart's title, the axes' titles and the legend where they fit whole, and hides
    /// the others; the tool tip holds them all, whole.
    void FitTexts();

    std::vector<TSeriesSample> samples_;
    // A line and its value axis for each metric drawn, in the order of ChartedMetrics().
    struct TLine {
        const TMetric* Metric;
        QLineSeries* Line;
        QCategoryAxis* Axis;
        QLineSeries* Second; // dashed, shown only with a second run
    };
    std::optional<std::vector<TSeriesSample>> second_;
    std::vector<TLine> lines_;
    QCategoryAxis* frames_ = nullptr;
};

/// The step between two ticks of an axis that spans `span`: 1, 2, 2.5 or 5 times a power of ten,
/// the smallest that splits it into at most `parts` parts (1 for an empty span).
double ChartTickStep(double span, int parts);
/// The label of the tick at `value` on an axis whose ticks are `step` apart: thousands as "k",
/// millions as "M", thousands of millions as "G" and so on, with as few decimals as tell the
/// ticks apart ("0", "750", "1.25k", "50k", "100k"), so that it is never cut.
QString ChartTickLabel(double value, double step);

/// The chart of `samples` drawn offscreen into a picture of `size` dots, as the window shows it.
/// Needs a QApplication (any platform, offscreen included).
QImage RenderSeriesChart(const std::vector<TSeriesSample>& samples, QSize size);

} // namespace antsim
