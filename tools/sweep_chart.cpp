#include "tools/sweep_chart.h"

#include "simulation/entry_text.h"

#include <QAreaSeries>
#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>

namespace antsim {

namespace {

constexpr int kChartWidth = 960;
constexpr int kChartHeight = 600;
constexpr int kBandAlpha = 56;   // the min–max band, see-through over the lines behind it
constexpr qreal kLineWidth = 2.5;
constexpr qreal kMarkerSize = 7;
// The colour of each variant, by its place, told apart on white and when printed grey.
constexpr std::array<QRgb, 8> kVariantColours{0x1f77b4, 0xd62728, 0x2ca02c, 0xff7f0e,
                                              0x9467bd, 0x8c564b, 0xe377c2, 0x17becf};
// The lines of one variant, one per combination of the other settings' values, by their place.
constexpr std::array<Qt::PenStyle, 4> kLineStyles{Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};
// Without a swept setting, each variant's mean and band span this far either side of its place.
constexpr double kVariantHalfWidth = 0.3;

std::optional<double> ParseNumber(const std::string& text)
{
    if (const std::optional<float> value = ParseReal(text))
        return double(*value);
    return std::nullopt;
}

std::optional<double> ParseMetric(const std::string& text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Room around the data, so that the band never touches the frame, but none below 0 for data that
// never goes below it.
void FitAxis(QValueAxis* axis, double low, double high)
{
    const double span = high - low;
    const double pad = span > 0 ? span * 0.05 : std::max(std::abs(high) * 0.1, 1.0);
    axis->setRange(low >= 0 ? std::max(0.0, low - pad) : low - pad, high + pad);
    axis->applyNiceNumbers();
    axis->setLabelFormat(QStringLiteral("%g"));
}

} // namespace

TStatus ChartLines(const TSweepTable& table, const std::string& metric, std::vector<TChartLine>& lines)
{
    if (table.ParameterCount == 0)
        return TStatus::Error("the chart needs a swept setting or variants, and the results have none");
    // The variant's column among the settings'; ParameterCount when there is none.
    const size_t variantColumn = std::min(table.Column(kVariantColumn).value_or(table.ParameterCount), table.ParameterCount);
    const bool hasVariant = variantColumn < table.ParameterCount;
    // No swept setting: the variants side by side.
    const bool byVariant = hasVariant && variantColumn == 0;
    const std::optional<size_t> column = table.Column(metric);
    if (!column || *column < table.ParameterCount)
        return TStatus::Error("the results have no metric '" + metric + "'");

    struct TValues {
        std::vector<double> Values;
    };
    std::vector<std::string> labels;
    std::map<std::string, std::string> variants;
    std::map<std::string, std::map<double, TValues>> byLabel;
    for (const std::vector<std::string>& row : table.Rows) {
        const std::string variant = hasVariant ? row[variantColumn] : std::string();
        std::string label = variant;
        for (size_t p = byVariant ? table.ParameterCount : 1; p < table.ParameterCount; ++p)
            if (p != variantColumn)
                label += (label.empty() ? "" : ", ") + table.Columns[p] + "=" + row[p];
        if (!byLabel.contains(label)) {
            labels.push_back(label);
            variants[label] = variant;
        }
        const std::optional<double> x =
            byVariant ? double(std::find(labels.begin(), labels.end(), label) - labels.begin()) : ParseNumber(row[0]);
        if (!x)
            return TStatus::Error("the " + table.Columns[0] + " '" + row[0] + "' is not a number");
        std::map<double, TValues>& points = byLabel[label];
        if (row[*column].empty()) {
            points[*x]; // the value was run: it keeps its place even without a point
            continue;
        }
        const std::optional<double> y = ParseMetric(row[*column]);
        if (!y)
            return TStatus::Error("the " + metric + " '" + row[*column] + "' is not a number");
        points[*x].Values.push_back(*y);
    }

    std::vector<TChartLine> result;
    for (const std::string& label : labels) {
        TChartLine line;
        line.Label = label;
        line.Variant = variants[label];
        for (const auto& [x, values] : byLabel[label]) {
            if (values.Values.empty())
                continue;
            TSweepChartPoint point;
            point.X = x;
            point.Runs = values.Values.size();
            point.Min = *std::min_element(values.Values.begin(), values.Values.end());
            point.Max = *std::max_element(values.Values.begin(), values.Values.end());
            double sum = 0;
            for (const double value : values.Values)
                sum += value;
            point.Mean = sum / double(point.Runs);
            line.Points.push_back(point);
        }
        result.push_back(std::move(line));
    }
    lines = std::move(result);
    return TStatus::Ok();
}

namespace {

// The extent of the points drawn so far.
struct TChartExtent {
    double XLow = std::numeric_limits<double>::max(), XHigh = std::numeric_limits<double>::lowest();
    double YLow = XLow, YHigh = XHigh;
};

// Each variant its colour, each of its lines (the other settings' values) its own dashes.
class TVariantPens {
public:
    QPen PenOf(const std::string& variant, const QColor& themeColour)
    {
        if (variant.empty())
            return QPen(themeColour, kLineWidth);
        const size_t v = size_t(std::find(variants_.begin(), variants_.end(), variant) - variants_.begin());
        if (v == variants_.size()) {
            variants_.push_back(variant);
            linesOfVariant_.push_back(0);
        }
        const QColor colour = QColor::fromRgb(kVariantColours[v % kVariantColours.size()]);
        return QPen(colour, kLineWidth, kLineStyles[linesOfVariant_[v]++ % kLineStyles.size()]);
    }

private:
    std::vector<std::string> variants_;
    std::vector<size_t> linesOfVariant_;
};

// The frames' (or the variants') axis: side by side, a variant's place is a category.
QValueAxis* MakeXAxis(const std::vector<TChartLine>& lines, bool byVariant)
{
    if (!byVariant)
        return new QValueAxis;
    auto* categories = new QCategoryAxis;
    categories->setStartValue(-0.5);
    for (size_t i = 0; i < lines.size(); ++i)
        categories->append(QString::fromStdString(lines[i].Label), double(i) + 0.5);
    categories->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    return categories;
}

// One line's mean and the band from its minimum to its maximum, on `axisX` and `axisY`.
void AddLine(QChart* chart, const TChartLine& line, bool byVariant, QAbstractAxis* axisX, QAbstractAxis* axisY,
             TVariantPens& pens, TChartExtent& extent)
{
    auto* mean = new QLineSeries;
    // The band's edges are never added to the chart, which would own them: it holds them.
    auto* low = new QLineSeries(chart);
    auto* high = new QLineSeries(chart);
    for (const TSweepChartPoint& point : line.Points) {
        const auto add = [&](double x) {
            mean->append(x, point.Mean);
            low->append(x, point.Min);
            high->append(x, point.Max);
        };
        // Side by side, a variant's one point spans its place on the axis.
        if (byVariant) {
            add(point.X - kVariantHalfWidth);
            add(point.X + kVariantHalfWidth);
        } else {
            add(point.X);
        }
        extent.XLow = std::min(extent.XLow, point.X);
        extent.XHigh = std::max(extent.XHigh, point.X);
        extent.YLow = std::min(extent.YLow, point.Min);
        extent.YHigh = std::max(extent.YHigh, point.Max);
    }
    mean->setName(QString::fromStdString(line.Label.empty() ? "mean" : line.Label));
    auto* band = new QAreaSeries(high, low);
    chart->addSeries(band);
    chart->addSeries(mean);
    // The theme gives each series its own colour, or the variant gives it its own: the band takes
    // the line's, see-through.
    const QPen pen = pens.PenOf(line.Variant, mean->color());
    mean->setPen(pen);
    mean->setPointsVisible(!byVariant);
    mean->setMarkerSize(kMarkerSize);
    QColor colour = pen.color();
    colour.setAlpha(kBandAlpha);
    band->setBrush(colour);
    band->setPen(Qt::NoPen);
    for (QAbstractSeries* series : {static_cast<QAbstractSeries*>(band), static_cast<QAbstractSeries*>(mean)}) {
        series->attachAxis(axisX);
        series->attachAxis(axisY);
    }
    for (QLegendMarker* marker : chart->legend()->markers(band))
        marker->setVisible(false);
}

// The scene (holding the chart) drawn into a PNG file's bytes; empty when it cannot be encoded.
std::string RenderPng(QGraphicsScene& scene, QChart* chart)
{
    const QRectF area(0, 0, kChartWidth, kChartHeight);
    chart->setGeometry(area);
    scene.setSceneRect(area);
    chart->layout()->activate();

    QImage image(kChartWidth, kChartHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, area, area);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return std::string(bytes.constData(), size_t(bytes.size()));
}

} // namespace

std::string ChartPng(const std::vector<TChartLine>& lines, const std::string& xName, const std::string& metric)
{
    QGraphicsScene scene;
    auto* chart = new QChart; // the scene owns it
    scene.addItem(chart);
    const bool byVariant = xName == kVariantColumn;
    chart->setTitle(QString::fromStdString(metric + (byVariant ? " by " : " against ") + xName +
                                           ": mean over the seeds, band from their minimum to their maximum"));
    chart->setTheme(QChart::ChartThemeLight);
    chart->setBackgroundRoundness(0);

    QValueAxis* axisX = MakeXAxis(lines, byVariant);
    auto* axisY = new QValueAxis;
    axisX->setTitleText(QString::fromStdString(xName));
    axisY->setTitleText(QString::fromStdString(metric));
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);

    TVariantPens pens;
    TChartExtent extent;
    for (const TChartLine& line : lines)
        AddLine(chart, line, byVariant, axisX, axisY, pens, extent);
    if (byVariant)
        axisX->setRange(-0.5, double(lines.size()) - 0.5);
    if (extent.XLow <= extent.XHigh) {
        if (!byVariant)
            FitAxis(axisX, extent.XLow, extent.XHigh);
        FitAxis(axisY, std::min(extent.YLow, 0.0), extent.YHigh);
    }
    chart->legend()->setVisible(lines.size() > 1 || (lines.size() == 1 && !lines[0].Label.empty()));
    chart->legend()->setAlignment(Qt::AlignBottom);
    return RenderPng(scene, chart);
}

} // namespace antsim
