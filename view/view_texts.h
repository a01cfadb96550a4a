#pragma once
// The fixed texts of the chart and the ant inspector, in Persian, as UTF-8. They live beside the
// chart rather than with the window's texts because the headless runner draws the chart too. Each
// is marked for Qt Linguist in the window's context ("antsim"): the window shows them in its
// language; the runner, which loads no translation, in Persian.

#include <QString>
#include <cstdint>

namespace antsim {

/// `source` (one of the texts below) in the language in force; itself without a translation.
QString ViewText(const char* source);

extern const char* const kChartTitle;
/// Under the title while two futures are drawn: which line is which.
extern const char* const kChartTwoFutures;
extern const char* const kChartFramesAxis;

extern const char* const kInspectorTitle;
/// Shown while no ant is marked.
extern const char* const kInspectorNoAnt;
/// Shown when the marked ant has left the world (the count went down).
extern const char* const kInspectorGone;
/// The captions of the inspector's rows, in the order of TAntFact.
inline constexpr int kInspectorRowCount = 10;
extern const char* const kInspectorCaptions[kInspectorRowCount];

/// The words for an ant's state and goal; the number itself for a value outside them.
QString AntStateText(int32_t state);
QString AntGoalText(int32_t goal);
/// "never", for the counters that hold kNever.
extern const char* const kNeverText;
/// "nobody", for an ant that has met no one.
extern const char* const kNobodyText;

} // namespace antsim
