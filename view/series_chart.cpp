#include "view/series_chart.h"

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
const QColor kDeliveriesColor(0xD9, 0x5F, 0x02);
const QColor kNewsColor(0x1B, 0x78, 0xB4);
const QColor kCarryingColor(0x33, 0xA0, 0x2C);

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

    deliveries_ = MakeLine(chart, kChartDeliveriesName, kDeliveriesColor);
    news_ = MakeLine(chart, kChartNewsName, kNewsColor);
    carrying_ = MakeLine(chart, kChartCarryingName, kCarryingColor);
    // News passes some hundred times as often as food arrives: each line has its own scale.
    frames_ = MakeAxis(chart, kChartFramesAxis, Qt::AlignBottom);
    deliveriesAxis_ = MakeAxis(chart, kChartDeliveriesAxis, Qt::AlignLeft, kDeliveriesColor);
    carryingAxis_ = MakeAxis(chart, kChartCarryingAxis, Qt::AlignLeft, kCarryingColor);
    newsAxis_ = MakeAxis(chart, kChartNewsAxis, Qt::AlignRight, kNewsColor);
    for (QLineSeries* line : {deliveries_, news_, carrying_})
        line->attachAxis(frames_);
    deliveries_->attachAxis(deliveriesAxis_);
    news_->attachAxis(newsAxis_);
    carrying_->attachAxis(carryingAxis_);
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
    deliveries_->setName(ViewText(kChartDeliveriesName));
    news_->setName(ViewText(kChartNewsName));
    carrying_->setName(ViewText(kChartCarryingName));
    frames_->setTitleText(ViewText(kChartFramesAxis));
    deliveriesAxis_->setTitleText(ViewText(kChartDeliveriesAxis));
    carryingAxis_->setTitleText(ViewText(kChartCarryingAxis));
    newsAxis_->setTitleText(ViewText(kChartNewsAxis));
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
    QList<QPointF> deliveries, news, carrying;
    deliveries.reserve(qsizetype(points.size()));
    news.reserve(qsizetype(points.size()));
    carrying.reserve(qsizetype(points.size()));
    double deliveriesMax = 0, newsMax = 0, carryingMax = 0;
    for (const TChartPoint& point : points) {
        const auto x = double(point.Frame);
        deliveries.append({x, point.DeliveriesPerSpan});
        news.append({x, point.NewsPerSpan});
        carrying.append({x, point.Carrying});
        deliveriesMax = std::max(deliveriesMax, point.DeliveriesPerSpan);
        newsMax = std::max(newsMax, point.NewsPerSpan);
        carryingMax = std::max(carryingMax, point.Carrying);
    }
    deliveries_->replace(deliveries);
    news_->replace(news);
    carrying_->replace(carrying);
    const double first = samples_.empty() ? 0 : double(samples_.front().Frame);
    const double last = samples_.empty() ? 0 : double(samples_.back().Frame);
    // At least one span wide: a single sample still gets an axis of distinct round numbers.
    frames_->setRange(first, std::max(last, first + double(kChartRateSpan)));
    FitFromZero(deliveriesAxis_, deliveriesMax);
    FitFromZero(newsAxis_, newsMax);
    FitFromZero(carryingAxis_, carryingMax);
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
