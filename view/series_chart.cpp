#include "view/series_chart.h"

#include "view/metrics.h"
#include "view/view_texts.h"

#include <QCategoryAxis>
#include <QChart>
#include <QEvent>
#include <QFontMetrics>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace antsim {

namespace {

constexpr int kTitlePointSize = 11;
constexpr int kLineWidth = 2;
// Parts an axis is split into at most: five ticks.
constexpr int kTickParts = 4;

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

// An axis in the colour of the line it measures (black for the frames). Its ticks are labelled
// by ChartTickLabel (see SetTicks).
QCategoryAxis* MakeAxis(QChart* chart, const char* title, Qt::Alignment side, const QColor& color = Qt::black)
{
    auto* axis = new QCategoryAxis(chart);
    axis->setTitleText(ViewText(title));
    axis->setTitleBrush(color);
    axis->setLabelsColor(color);
    axis->setLinePenColor(color);
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setRange(0, 1);
    chart->addAxis(axis, side);
    return axis;
}

// Ticks `step` apart from the first multiple of `step` at or above `min` up to `max`, each
// labelled; the axis spans min to max.
void SetTicks(QCategoryAxis* axis, double min, double max, double step)
{
    QStringList labels;
    QList<double> values;
    for (double tick = std::ceil(min / step) * step; tick <= max + step * 1e-9; tick += step) {
        labels << ChartTickLabel(tick, step);
        values << tick;
    }
    // Unchanged ticks are left alone: the chart lays itself out again on every change.
    bool same = axis->categoriesLabels() == labels && axis->min() == min && axis->max() == max;
    for (qsizetype i = 0; same && i < labels.size(); ++i)
        same = axis->endValue(labels[i]) == values[i];
    if (same)
        return;
    for (const QString& label : axis->categoriesLabels())
        axis->remove(label);
    // A category ends at its tick, where its label is drawn; the first starts just below it.
    axis->setStartValue(values.isEmpty() ? min : values.front() - step / 2);
    for (qsizetype i = 0; i < labels.size(); ++i)
        axis->append(labels[i], values[i]);
    axis->setRange(min, max);
}

// Ranges from 0 to a round number at or above the largest value; at least to 10, so that the
// labels are distinct round numbers.
void FitFromZero(QCategoryAxis* axis, double largest)
{
    constexpr double kLeastTop = 10;
    const double step = ChartTickStep(std::max(largest, kLeastTop), kTickParts);
    SetTicks(axis, 0, std::ceil(std::max(largest, kLeastTop) / step) * step, step);
}

} // namespace

double ChartTickStep(double span, int parts)
{
    if (!(span > 0) || parts < 1)
        return 1;
    const double least = span / parts;
    double power = std::pow(10.0, std::floor(std::log10(least)));
    for (;;) {
        for (double factor : {1.0, 2.0, 2.5, 5.0})
            // A hair of slack: 100 / 4 is a step of 25, not of 50.
            if (factor * power >= least * (1 - 1e-12))
                return factor * power;
        power *= 10;
    }
}

QString ChartTickLabel(double value, double step)
{
    static constexpr const char* kUnits[] = {"", "k", "M", "G", "T", "P"};
    int unit = 0;
    double scale = 1;
    while (unit + 1 < int(std::size(kUnits)) && std::abs(value) >= scale * 1000) {
        scale *= 1000;
        ++unit;
    }
    // As many decimals as the step needs in this unit (at most three), then no trailing zeros.
    int decimals = 0;
    const double scaledStep = step / scale;
    while (decimals < 3 && std::abs(scaledStep * std::pow(10.0, decimals) - std::round(scaledStep * std::pow(10.0, decimals))) >
                               1e-9 * std::pow(10.0, decimals))
        ++decimals;
    QString number = QString::number(value / scale, 'f', decimals);
    if (number.contains(QLatin1Char('.'))) {
        while (number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(QLatin1Char('.')))
            number.chop(1);
    }
    if (number == QLatin1String("-0"))
        number = QStringLiteral("0");
    return number + QLatin1String(kUnits[unit]);
}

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
        QCategoryAxis* axis = MakeAxis(chart, metric->Chart.AxisTitle,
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
    FitTexts(); // again at each size; the tool tip from the start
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

void TSeriesChart::resizeEvent(QResizeEvent* event)
{
    QChartView::resizeEvent(event);
    FitTexts();
}

bool TSeriesChart::TitleShown() const { return !chart()->title().isEmpty(); }

bool TSeriesChart::LegendShown() const { return chart()->legend()->isVisible(); }

bool TSeriesChart::AxisTitleShown(std::string_view column) const
{
    for (const TLine& line : lines_)
        if (line.Metric->Column == column)
            return line.Axis->isTitleVisible() && !line.Axis->titleText().isEmpty();
    return false;
}

QStringList TSeriesChart::FrameTicks() const { return frames_->categoriesLabels(); }

QStringList TSeriesChart::Ticks(std::string_view column) const
{
    for (const TLine& line : lines_)
        if (line.Metric->Column == column)
            return line.Axis->categoriesLabels();
    return {};
}

void TSeriesChart::FitTexts()
{
    // Room is reckoned from the fonts and the view's size alone, with every other text shown, so
    // that what gives way does not depend on what gave way before.
    constexpr int kMargins = 2 * 12;
    QChart* shown = chart();
    const QFontMetrics titleMetrics(shown->titleFont());
    const QFontMetrics legendMetrics(shown->legend()->font());
    const QFontMetrics labelMetrics(frames_->labelsFont());
    const QFontMetrics axisMetrics(frames_->titleFont());

    // The chart's own margins and its background's rounded edge take room at either side too.
    constexpr int kBackgroundEdges = 2 * 20;
    const int across = width() - shown->margins().left() - shown->margins().right() - kBackgroundEdges;
    const QString title = ViewText(kChartTitle);
    shown->setTitle(titleMetrics.horizontalAdvance(title) <= across ? title : QString());

    // A marker is a square as high as the text, with a gap on either side.
    int legendWidth = 0;
    for (const TLine& line : lines_)
        legendWidth += legendMetrics.horizontalAdvance(line.Line->name()) + 3 * legendMetrics.height();
    shown->legend()->setVisible(legendWidth <= across);

    // Beside the plot: each value axis's labels and title; under it, the frames' labels and title
    // (two lines of it while two futures are drawn); above and below, the title and the legend.
    const int sideRoom = width() - kMargins -
                         int(lines_.size()) * (labelMetrics.horizontalAdvance(QStringLiteral("000.0k")) +
                                               axisMetrics.height() + 8);
    const int plotHeight = height() - kMargins - int(titleMetrics.height() * 1.5) - int(legendMetrics.height() * 1.5) -
                           labelMetrics.height() - axisMetrics.height() * (second_ ? 2 : 1) - 8;
    for (const TLine& line : lines_)
        line.Axis->setTitleVisible(axisMetrics.horizontalAdvance(line.Axis->titleText()) <= plotHeight);
    const QString frames = ViewText(kChartFramesAxis);
    const QString futures = ViewText(kChartTwoFutures);
    const bool futuresFit = second_ && axisMetrics.horizontalAdvance(futures) <= sideRoom;
    frames_->setTitleText(futuresFit ? frames + QStringLiteral("<br>") + futures : frames);

    // The tool tip says it all, whatever gave way.
    QString tip = QStringLiteral("<b>%1</b>").arg(title.toHtmlEscaped());
    for (const TLine& line : lines_)
        tip += QStringLiteral("<br><font color=\"%1\">&#9632;</font> %2 (%3)")
                   .arg(line.Line->pen().color().name(), line.Line->name().toHtmlEscaped(),
                        line.Axis->titleText().toHtmlEscaped());
    if (second_)
        tip += QStringLiteral("<br>") + futures.toHtmlEscaped();
    setToolTip(tip);
}

void TSeriesChart::ShowTexts()
{
    chart()->setTitle(ViewText(kChartTitle));
    // Under the frames, while two futures are drawn: which line is which.
    for (const TLine& line : lines_) {
        line.Line->setName(ViewText(line.Metric->Chart.Name));
        line.Second->setName(ViewText(line.Metric->Chart.Name));
        line.Axis->setTitleText(ViewText(line.Metric->Chart.AxisTitle));
    }
    FitTexts(); // the frames' title, and the note under it while two futures are drawn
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
    const double from = double(first.value_or(0));
    const double to = std::max(double(last.value_or(0)), double(first.value_or(0) + kChartRateSpan));
    SetTicks(frames_, from, to, ChartTickStep(to - from, kTickParts));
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
