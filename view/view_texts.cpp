#include "view/view_texts.h"

#include "simulation/hormiguita.h"

#include <QCoreApplication>

namespace antsim {

QString ViewText(const char* source) { return QCoreApplication::translate("antsim", source); }

const char* const kChartTitle = QT_TRANSLATE_NOOP("antsim", "جریان غذا و خبر میان مورچه‌ها"); // the flow of food and news among the ants
const char* const kChartTwoFutures = QT_TRANSLATE_NOOP("antsim", "آیندهٔ 1 خط پر، 2 خط‌چین"); // future 1 solid, 2 dashed
const char* const kChartFramesAxis = QT_TRANSLATE_NOOP("antsim", "فریم"); // frame

const char* const kInspectorTitle = QT_TRANSLATE_NOOP("antsim", "مورچهٔ ردگیری‌شده"); // the tracked ant
const char* const kInspectorNoAnt = QT_TRANSLATE_NOOP("antsim", "با ابزار ردگیری روی یک مورچه کلیک کنید"); // click an ant with the tracking tool
const char* const kInspectorGone = QT_TRANSLATE_NOOP("antsim", "این مورچه دیگر نیست"); // this ant is no more

const char* const kInspectorCaptions[kInspectorRowCount] = {
    QT_TRANSLATE_NOOP("antsim", "شماره"), // number (id)
    QT_TRANSLATE_NOOP("antsim", "حالت"), // state
    QT_TRANSLATE_NOOP("antsim", "هدف"), // goal
    QT_TRANSLATE_NOOP("antsim", "گام‌ها از آخرین هدف"), // steps since the last goal
    QT_TRANSLATE_NOOP("antsim", "بهترین خبر شنیده"), // best news heard
    QT_TRANSLATE_NOOP("antsim", "استراحت"), // rest ticks
    QT_TRANSLATE_NOOP("antsim", "بارگیری"), // load ticks
    QT_TRANSLATE_NOOP("antsim", "مکان"), // position
    QT_TRANSLATE_NOOP("antsim", "آخرین دیدار"), // last met
    QT_TRANSLATE_NOOP("antsim", "جاهای به یاد مانده"), // remembered places
};

const char* const kNeverText = QT_TRANSLATE_NOOP("antsim", "هرگز"); // never
const char* const kNobodyText = QT_TRANSLATE_NOOP("antsim", "هیچ‌کس"); // nobody

QString AntStateText(int32_t state)
{
    switch (state) {
    case kWalking: return ViewText(QT_TRANSLATE_NOOP("antsim", "در راه")); // on the way
    case kResting: return ViewText(QT_TRANSLATE_NOOP("antsim", "در استراحت")); // resting
    case kLoading: return ViewText(QT_TRANSLATE_NOOP("antsim", "در حال برداشتن غذا")); // taking food
    default: return QString::number(state);
    }
}

QString AntGoalText(int32_t goal)
{
    switch (goal) {
    case kGoalFood: return ViewText(QT_TRANSLATE_NOOP("antsim", "به سوی غذا")); // towards food
    case kGoalNest: return ViewText(QT_TRANSLATE_NOOP("antsim", "به سوی لانه")); // towards the nest
    default: return QString::number(goal);
    }
}

} // namespace antsim
