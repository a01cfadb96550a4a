#pragma once
// TSeriesChart: the chart of a run's series over the frames: food brought home per 100 frames, the
// ants carrying food (both on the left) and news passed per 100 frames (on the right), each line
// with an axis of its own in its colour. The window shows it live
// and the headless runner draws it into a picture; both build it here, so they look alike.

#include "view/series.h"

#include <QChartView>
#include <QImage>
#include <QSize>
#include <optional>
#include <string_view>
#include <vector>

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
    /// Room for the titles of all three value axes beside each other, and a readable plot.
    QSize sizeHint() const override { return {460, 340}; }

protected:
    /// A change of language: the titles and names again; a change of the reading direction: the
    /// chart and its legend follow.
    void changeEvent(QEvent* event) override;

private:
    void Thin();
    void Rebuild();
    void ShowTexts();

    std::vector<TSeriesSample> samples_;
    // A line and its value axis for each metric drawn, in the order of ChartedMetrics().
    struct TLine {
        const TMetric* Metric;
        QLineSeries* Line;
        QValueAxis* Axis;
        QLineSeries* Second; // dashed, shown only with a second run
    };
    std::optional<std::vector<TSeriesSample>> second_;
    std::vector<TLine> lines_;
    QValueAxis* frames_ = nullptr;
};

/// The chart of `samples` drawn offscreen into a picture of `size` dots, as the window shows it.
/// Needs a QApplication (any platform, offscreen included).
QImage RenderSeriesChart(const std::vector<TSeriesSample>& samples, QSize size);

} // namespace antsim
