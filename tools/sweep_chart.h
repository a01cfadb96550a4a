#pragma once
// The chart of an experiment: one metric against the first swept setting, the mean over the seeds
// with the band from their minimum to their maximum, a line for each combination of the variant
// and the other swept settings' values, a colour for each variant. Without a swept setting the
// variants stand side by side, each its mean and band. Drawn with Qt Charts into a picture,
// without a screen.

#include "raster/status.h"
#include "tools/sweep_table.h"

#include <string>
#include <vector>

namespace antsim {

/// The metric at one value of the swept setting, over the runs (the seeds) that have it.
struct TSweepChartPoint {
    double X = 0;
    double Mean = 0;
    double Min = 0;
    double Max = 0;
    size_t Runs = 0;
};

/// One line: its variant's name and the other settings' values ("stone, count=500, speed=1"; empty
/// with one swept setting and no variants) and its points by increasing X.
struct TChartLine {
    std::string Label;
    /// The variant's name; empty without variants.
    std::string Variant;
    std::vector<TSweepChartPoint> Points;
};

/// The lines of `metric` over `table`, in the order their label first appears. Rows whose metric
/// is empty (no delivery yet) are left out; a value with none left has no point. Without a swept
/// setting, one line per variant, its one point at X = its place (0, 1, …). Fails, naming it, for a
/// table without swept settings or variants, an unknown metric or a field that is not a number.
TStatus ChartLines(const TSweepTable& table, const std::string& metric, std::vector<TChartLine>& lines);

/// The chart of `lines` as PNG bytes, the X axis named `xName`, the Y axis `metric`; with `xName`
/// "variant" (no swept setting) the variants side by side, each named on the axis. Empty if the
/// picture cannot be encoded. Needs a QApplication.
std::string ChartPng(const std::vector<TChartLine>& lines, const std::string& xName, const std::string& metric);

} // namespace antsim
