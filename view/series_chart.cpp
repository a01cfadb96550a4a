#include "view/series_chart.h"

#include "view/metrics.h"
#include "view/view_texts.h"

#include <QChart>
#include <QEvent>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>

namespace antsim {

namespace {

constexpr int kTitlePointSize = 11;
constexpr int kLineWidth = 2;

QLineSeries* MakeLine(QChart* chart, const char* name, const QColor& color)
{
    auto* line = new QLineSeries(chart);
    line->setName(ViewText(name));
    QPen pen(color);
    pen.setWidth(kLineWidth);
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
        lines_.push_back({metric, line, axis});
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
    frames_->setTitleText(ViewText(kChartFramesAxis));
    for (const TLine& line : lines_) {
        line.Line->setName(ViewText(line.Metric->Chart.Name));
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

void TSeriesChart::Clear()
{
    samples_.clear();
    Rebuild();
}

void TSeriesChart::Thin()
{
    while (samples_.size() > kMaxSamples) {
        // Every second one, counted back from the newest, and the first: both ends stay.
        const size_t count = samples_.size();
        size_t kept = 0;
        for (size_t i = 0; i < count; ++i)
            if (i == 0 || (count - 1 - i) % 2 == 0)
                samples_[kept++] = samples_[i];
        samples_.resize(kept);
    }
}

void TSeriesChart::Rebuild()
{
    const std::vector<TChartPoint> points = ChartPoints(samples_);
    for (size_t i = 0; i < lines_.size(); ++i) {
        QList<QPointF> line;
        line.reserve(qsizetype(points.size()));
        double largest = 0;
        for (const TChartPoint& point : points) {
            line.append({double(point.Frame), point.Values[i]});
            largest = std::max(largest, point.Values[i]);
        }
        lines_[i].Line->replace(line);
        FitFromZero(lines_[i].Axis, largest);
    }
    const double first = samples_.empty() ? 0 : double(samples_.front().Frame);
    const double last = samples_.empty() ? 0 : double(samples_.back().Frame);
    // At least one span wide: a single sample still gets an axis of distinct round numbers.
    frames_->setRange(first, std::max(last, first + double(kChartRateSpan)));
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
