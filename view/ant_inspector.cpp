#include "view/ant_inspector.h"

#include "simulation/world.h"

#include <QEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace antsim {

namespace {

constexpr int kPositionDecimals = 1;
constexpr QChar kLeftToRightMark(0x200E);
constexpr QChar kMinusSign(0x2212);
enum TRow { kRowId, kRowState, kRowGoal, kRowSteps, kRowBestHeard, kRowRest, kRowLoad, kRowPosition, kRowLastMet,
            kRowMemory };

QString Counter(int32_t value) { return value >= kNever ? ViewText(kNeverText) : QString::number(value); }

QString Point(const TVector3& p)
{
    return QString::number(double(p.X), 'f', kPositionDecimals) + QStringLiteral(", ") +
           QString::number(double(p.Y), 'f', kPositionDecimals);
}

} // namespace

const THormiguita* FindAnt(const TWorld& world, TAntId id)
{
    if (id == kNoAnt)
        return nullptr;
    for (const auto& ant : world.Ants)
        if (ant->Id == id)
            return ant.get();
    return nullptr;
}

std::vector<TVector3> RememberedPositions(const THormiguita& ant)
{
    std::vector<TVector3> positions;
    positions.reserve(size_t(ant.MemorySize));
    for (int32_t i = 0; i < ant.MemorySize; ++i)
        positions.push_back(ant.Memory[size_t((ant.MemoryHead + i) % ant.MemorySize)]);
    return positions;
}

TAntFacts AntFacts(const THormiguita& ant)
{
    TAntFacts facts;
    facts[kRowId] = QString::number(ant.Id);
    facts[kRowState] = AntStateText(ant.State);
    facts[kRowGoal] = AntGoalText(ant.Goal);
    facts[kRowSteps] = Counter(ant.Steps);
    facts[kRowBestHeard] = Counter(ant.BestHeard);
    facts[kRowRest] = QString::number(ant.RestTicks);
    facts[kRowLoad] = QString::number(ant.LoadTicks);
    facts[kRowPosition] = Point(ant.Position);
    facts[kRowLastMet] = ant.LastMet == kNoAnt ? ViewText(kNobodyText) : QString::number(ant.LastMet);
    QStringList places;
    for (const TVector3& place : RememberedPositions(ant))
        places << Point(place);
    facts[kRowMemory] = places.join(QLatin1Char('\n'));
    return facts;
}

TAntInspector::TAntInspector(QWidget* parent) : QGroupBox(QString::fromUtf8(kInspectorTitle), parent)
{
    setObjectName(QStringLiteral("AntInspector"));
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    notice_ = new QLabel(this);
    notice_->setWordWrap(true);
    notice_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(notice_);
    auto* rows = new QFormLayout();
    // Each value right beside its caption, whether it reads right to left (words) or left to
    // right (numbers, which a label would otherwise put at the far side).
    rows->setLabelAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    rows->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    for (int row = 0; row < kInspectorRowCount; ++row) {
        values_[size_t(row)] = new QLabel(this);
        values_[size_t(row)]->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop);
        rows->addRow(QString::fromUtf8(kInspectorCaptions[row]), values_[size_t(row)]);
    }
    column->addLayout(rows);
    column->addStretch(1);
    ShowNotice(kInspectorNoAnt);
}

void TAntInspector::changeEvent(QEvent* event)
{
    QGroupBox::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    setLayoutDirection(QGuiApplication::layoutDirection());
    if (noticeSource_ && !notice_->text().isEmpty())
        notice_->setText(ViewText(noticeSource_));
}

void TAntInspector::ShowNotice(const char* text)
{
    noticeSource_ = text;
    notice_->setText(ViewText(text));
    notice_->show();
    for (QLabel* value : values_)
        value->clear();
}

void TAntInspector::ShowAnt(const TWorld& world, TAntId id)
{
    antId_ = id;
    const THormiguita* ant = FindAnt(world, id);
    if (!ant) {
        ShowNotice(id == kNoAnt ? kInspectorNoAnt : kInspectorGone);
        return;
    }
    notice_->clear();
    notice_->hide();
    const TAntFacts facts = AntFacts(*ant);
    for (size_t row = 0; row < facts.size(); ++row) {
        // Each line starts left to right, so that numbers and points read as written ("-1", not
        // "1-"); a Persian word still reads right to left.
        QString text = facts[row];
        text.replace(QLatin1Char('\n'), QStringLiteral("\n") + kLeftToRightMark).prepend(kLeftToRightMark);
        // A hyphen before a lone digit still lands after it in a label of this right-to-left
        // box, mark or no mark ("1-"); the minus sign proper stays before it.
        text.replace(QLatin1Char('-'), kMinusSign);
        if (values_[row]->text() != text) // a label lays itself out again on every change
            values_[row]->setText(text);
    }
}

QString TAntInspector::Value(int row) const
{
    if (row < 0 || row >= kInspectorRowCount)
        return {};
    return values_[size_t(row)]->text().remove(kLeftToRightMark).replace(kMinusSign, QLatin1Char('-'));
}

QString TAntInspector::Notice() const { return notice_->text(); }

} // namespace antsim
