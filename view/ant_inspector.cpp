#include "ant_inspector.h"

#include "world.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kPositionDecimals = 1;
enum TRow { kRowId, kRowState, kRowGoal, kRowSteps, kRowBestHeard, kRowRest, kRowLoad, kRowPosition, kRowLastMet,
            kRowMemory };

QString Counter(int32_t value) { return value >= kNever ? QString::fromUtf8(kNeverText) : QString::number(value); }

// "x، y" would flip in a right-to-left line; a point is written as a left-to-right island.
QString Point(const TVector3& p)
{
    return QChar(0x2066) + QString::number(double(p.X), 'f', kPositionDecimals) + QStringLiteral(", ") +
           QString::number(double(p.Y), 'f', kPositionDecimals) + QChar(0x2069);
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
    facts[kRowLastMet] = ant.LastMet == kNoAnt ? QString::fromUtf8(kNobodyText) : QString::number(ant.LastMet);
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
    rows->setLabelAlignment(Qt::AlignRight);
    for (int row = 0; row < kInspectorRowCount; ++row) {
        values_[size_t(row)] = new QLabel(this);
        // Numbers and points would otherwise sit at the left of a right-to-left panel.
        values_[size_t(row)]->setAlignment(Qt::AlignRight | Qt::AlignTop);
        values_[size_t(row)]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        rows->addRow(QString::fromUtf8(kInspectorCaptions[row]), values_[size_t(row)]);
    }
    column->addLayout(rows);
    column->addStretch(1);
    ShowNotice(kInspectorNoAnt);
}

void TAntInspector::ShowNotice(const char* text)
{
    notice_->setText(QString::fromUtf8(text));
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
    for (size_t row = 0; row < facts.size(); ++row)
        if (values_[row]->text() != facts[row]) // a label relays itself out on every change
            values_[row]->setText(facts[row]);
}

QString TAntInspector::Value(int row) const
{
    return row >= 0 && row < kInspectorRowCount ? values_[size_t(row)]->text() : QString();
}

QString TAntInspector::Notice() const { return notice_->text(); }
