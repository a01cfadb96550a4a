#include "view/series_chart.h"

#include "view/metrics.h"
#include "view/view_texts.h"

#include <QChart>
#include <QEvent>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>

namespace antsim {

namespace {

constexpr int kTitlePointSize = 11;
constexpr int kLineWidth = 2;

QLineSeries* MakeLine(QChart* chart, const char* name, const QColor& color, Qt::PenStyle style = Qt::SolidLine)
{
    auto* line = new QLineSeries(chart);
    line->setName(ViewText(name));
    QPen pen(color);
    pen.setWidth(kLineWidth);
    pen.setStyle(style);
    line->setPen(pen);
    chart->addSeries(line);
    return line;
}

// An axis in the colour of the line it measures (black for the frames).
QValueAxis* MakeAxis(QChart* chart, const char* title, Qt::Alignment side, const QColor& color = Qt::black)
{
    auto* axis = new QValueAxis(chart);
    axis->setTitleText(ViewText(title));
    axis->setTitleBrush(color);
    axis->setLabelsColor(color);
    axis->setLinePenColor(color);
    axis->setLabelFormat(QStringLiteral("%.0f"));
    axis->setRange(0, 1);
    chart->addAxis(axis, side);
    return axis;
}

// Ranges from 0 to a little above the largest value, on round numbers; at least to 10, so that
// whole-number labels never repeat.
void FitFromZero(QValueAxis* axis, double largest)
{
    constexpr double kLeastTop = 10;
    axis->setRange(0, std::max(largest, kLeastTop));
    axis->applyNiceNumbers();
}

} // namespace

QLineSeries* TSeriesChart::SecondLine(std::string_view column) const
{
    for (const TLine& line : lines_)
        if (line.Metric->Column == column && second_)
            return line.Second;
    return nullptr;
}

QLineSeries* TSeriesChart::Line(std::string_view column) const
{
    for (const TLine& line : lines_)
        if (line.Metric->Column == column)
            return line.Line;
    return nullptr;
}

TSeriesChart::TSeriesChart(QWidget* parent) : QChartView(parent)
{
    setObjectName(QStringLiteral("SeriesChart"));
    setRenderHint(QPainter::Antialiasing);
    auto* chart = new QChart();
    chart->setLayoutDirection(Qt::RightToLeft);
    chart->setTitle(ViewText(kChartTitle));
    QFont titleFont = chart->titleFont();
    titleFont.setPointSize(kTitlePointSize);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    // Read from the right: the first line's entry at the right, each mark right of its name.
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setReverseMarkers(true);
    chart->legend()->setLayoutDirection(Qt::RightToLeft);

    // Each line has its own scale: news passes some hundred times as often as food arrives.
    frames_ = MakeAxis(chart, kChartFramesAxis, Qt::AlignBottom);
    for (const TMetric* metric : ChartedMetrics()) {
        const QColor color = QColor::fromRgb(metric->Chart.Color);
        QLineSeries* line = MakeLine(chart, metric->Chart.Name, color);
        QValueAxis* axis = MakeAxis(chart, metric->Chart.AxisTitle,
                                    metric->Chart.AxisAtRight ? Qt::AlignRight : Qt::AlignLeft, color);
        line->attachAxis(frames_);
        line->attachAxis(axis);
        QLineSeries* second = MakeLine(chart, metric->Chart.Name, color, Qt::DashLine);
        second->attachAxis(frames_);
        second->attachAxis(axis);
        second->setVisible(false);
        lines_.push_back({metric, line, axis, second});
    }

    // The view comes with a chart of its own, which it lets go of, undeleted, for this one.
    QChart* own = this->chart();
    setChart(chart);
    delete own;
}

void TSeriesChart::changeEvent(QEvent* event)
{
    QChartView::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        ShowTexts();
    } else if (event->type() == QEvent::LayoutDirectionChange) {
        chart()->setLayoutDirection(layoutDirection());
        chart()->legend()->setLayoutDirection(layoutDirection());
    }
}

void TSeriesChart::ShowTexts()
{
    chart()->setTitle(ViewText(kChartTitle));
    // Under the frames, while two futures are drawn: which line is which.
    frames_->setTitleText(second_ ? ViewText(kChartFramesAxis) + QStringLiteral("<br>") + ViewText(kChartTwoFutures)
                                  : ViewText(kChartFramesAxis));
    for (const TLine& line : lines_) {
        line.Line->setName(ViewText(line.Metric->Chart.Name));
        line.Second->setName(ViewText(line.Metric->Chart.Name));
        line.Axis->setTitleText(ViewText(line.Metric->Chart.AxisTitle));
    }
}

void TSeriesChart::SetSamples(std::vector<TSeriesSample> samples)
{
    samples_ = std::move(samples);
    Thin();
    Rebuild();
}

void TSeriesChart::AddSample(const TSeriesSample& sample)
{
    if (!samples_.empty() && BreaksSeries(samples_.back(), sample))
        samples_.clear();
    samples_.push_back(sample);
    Thin();
    Rebuild();
}

void TSeriesChart::SetSecondSamples(std::optional<std::vector<TSeriesSample>> samples)
{
    const bool shownBefore = second_.has_value();
    second_ = std::move(samples);
    if (shownBefore != second_.has_value())
        ShowTexts();
    Thin();
    Rebuild();
}

void TSeriesChart::Clear()
{
    samples_.clear();
    Rebuild();
}

void TSeriesChart::Thin()
{
    for (std::vector<TSeriesSample>* samples : {&samples_, second_ ? &*second_ : nullptr})
        while (samples && samples->size() > kMaxSamples) {
            // Every second one, counted back from the newest, and the first: both ends stay.
            const size_t count = samples->size();
            size_t kept = 0;
            for (size_t i = 0; i < count; ++i)
                if (i == 0 || (count - 1 - i) % 2 == 0)
                    (*samples)[kept++] = (*samples)[i];
            samples->resize(kept);
        }
}

void TSeriesChart::Rebuild()
{
    const std::vector<TChartPoint> points = ChartPoints(samples_);
    const std::vector<TChartPoint> secondPoints = second_ ? ChartPoints(*second_) : std::vector<TChartPoint>();
    for (size_t i = 0; i < lines_.size(); ++i) {
        double largest = 0;
        const auto plot = [&](const std::vector<TChartPoint>& from, QLineSeries* series) {
            QList<QPointF> line;
            line.reserve(qsizetype(from.size()));
            for (const TChartPoint& point : from) {
                line.append({double(point.Frame), point.Values[i]});
                largest = std::max(largest, point.Values[i]);
            }
            series->replace(line);
        };
        plot(points, lines_[i].Line);
        plot(secondPoints, lines_[i].Second);
        lines_[i].Second->setVisible(second_.has_value());
        // The legend names each metric once; the frames' axis tells the line styles apart.
        for (QLegendMarker* marker : chart()->legend()->markers(lines_[i].Second))
            marker->setVisible(false);
        FitFromZero(lines_[i].Axis, largest);
    }
    // From the first sample of either run to the last.
    std::optional<int64_t> first, last;
    for (const std::vector<TSeriesSample>* run : {&samples_, second_ ? &*second_ : nullptr})
        if (run && !run->empty()) {
            first = std::min(first.value_or(run->front().Frame), run->front().Frame);
            last = std::max(last.value_or(run->back().Frame), run->back().Frame);
        }
    // At least one span wide: a single sample still gets an axis of distinct round numbers.
    frames_->setRange(double(first.value_or(0)),
                      std::max(double(last.value_or(0)), double(first.value_or(0) + kChartRateSpan)));
}

QImage RenderSeriesChart(const std::vector<TSeriesSample>& samples, QSize size)
{
    TSeriesChart chart;
    chart.setAttribute(Qt::WA_DontShowOnScreen);
    chart.resize(size);
    chart.SetSamples(samples);
    chart.show(); // lays the chart out at its size; never reaches a screen
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    chart.render(&painter);
    return picture;
}

} // namespace antsim
