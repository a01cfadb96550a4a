#include "view/view_texts.h"

#include "simulation/hormiguita.h"

namespace antsim {

const char* const kChartTitle = "جریان غذا و خبر میان مورچه‌ها"; // the flow of food and news among the ants
const char* const kChartFramesAxis = "فریم"; // frame
const char* const kChartDeliveriesAxis = "بار در هر 100 فریم"; // loads (brought home) per 100 frames
const char* const kChartCarryingAxis = "مورچهٔ حامل غذا"; // ants carrying food
const char* const kChartNewsAxis = "خبر در هر 100 فریم"; // news per 100 frames
// The lines' names are short; their axes say what they count.
const char* const kChartDeliveriesName = "غذای رسیده به لانه"; // food brought home
const char* const kChartNewsName = "خبر رسیده"; // news passed
const char* const kChartCarryingName = "حامل غذا"; // carrying food

const char* const kInspectorTitle = "مورچهٔ ردگیری‌شده"; // the tracked ant
const char* const kInspectorNoAnt = "با ابزار ردگیری روی یک مورچه کلیک کنید"; // click an ant with the tracking tool
const char* const kInspectorGone = "این مورچه دیگر نیست"; // this ant is no more

const char* const kInspectorCaptions[kInspectorRowCount] = {
    "شماره", // number (id)
    "حالت", // state
    "هدف", // goal
    "گام‌ها از آخرین هدف", // steps since the last goal
    "بهترین خبر شنیده", // best news heard
    "استراحت", // rest ticks
    "بارگیری", // load ticks
    "مکان", // position
    "آخرین دیدار", // last met
    "جاهای به یاد مانده", // remembered places
};

const char* const kNeverText = "هرگز"; // never
const char* const kNobodyText = "هیچ‌کس"; // nobody

QString AntStateText(int32_t state)
{
    switch (state) {
    case kWalking: return QString::fromUtf8("در راه"); // on the way
    case kResting: return QString::fromUtf8("در استراحت"); // resting
    case kLoading: return QString::fromUtf8("در حال برداشتن غذا"); // taking food
    default: return QString::number(state);
    }
}

QString AntGoalText(int32_t goal)
{
    switch (goal) {
    case kGoalFood: return QString::fromUtf8("به سوی غذا"); // towards food
    case kGoalNest: return QString::fromUtf8("به سوی لانه"); // towards the nest
    default: return QString::number(goal);
    }
}

} // namespace antsim
