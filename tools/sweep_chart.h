#pragma once
// The chart of an experiment: one metric against the first swept setting, the mean over the seeds
// with the band from their minimum to their maximum, a line for each combination of the other
// swept settings' values. Drawn with Qt Charts into a picture, without a screen.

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

/// One line: the other settings' values ("count=500, speed=1"; empty with one swept setting) and
/// its points by increasing X.
struct TChartLine {
    std::string Label;
    std::vector<TSweepChartPoint> Points;
};

/// The lines of `metric` over `table`, in the order their label first appears. Rows whose metric
/// is empty (no delivery yet) are left out; a value with none left has no point. Fails, naming
/// it, for a table without swept settings, an unknown metric or a field that is not a number.
TStatus ChartLines(const TSweepTable& table, const std::string& metric, std::vector<TChartLine>& lines);

/// The chart of `lines` as PNG bytes, the X axis named `xName`, the Y axis `metric`; empty if the
/// picture cannot be encoded. Needs a QApplication.
std::string ChartPng(const std::vector<TChartLine>& lines, const std::string& xName, const std::string& metric);

} // namespace antsim
