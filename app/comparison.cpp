#include "app/comparison.h"

#include "app/language.h"
#include "app/playfield_view.h"
#include "app/texts.h"
#include "simulation/census.h"
#include "simulation/world.h"

#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QVBoxLayout>
#include <algorithm>

namespace antsim {

TDrift Drift(const TWorld& first, const TWorld& second)
{
    TDrift drift;
    const size_t shared = std::min(first.Ants.size(), second.Ants.size());
    for (size_t i = 0; i < shared; ++i) {
        const TVector3& a = first.Ants[i]->Position;
        const TVector3& b = second.Ants[i]->Position;
        drift.AntsApart += a.X != b.X || a.Y != b.Y;
    }
    drift.AntsApart += int64_t(std::max(first.Ants.size(), second.Ants.size()) - shared);
    drift.DeliveriesAhead = int64_t(second.Stats.FoodDeliveries) - int64_t(first.Stats.FoodDeliveries);
    return drift;
}

TComparison::TComparison(TRunController& first, QMainWindow& window, std::function<int()> tool)
    : first_(first), tool_(std::move(tool))
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(2, 2, 2, 2);
    View = new TPlayfieldView;
    View->setObjectName(QStringLiteral("SecondPlayfield"));
    View->Pressed = [this](QPoint at) { Press(at); };
    FirstLine = new QLabel;
    FirstLine->setObjectName(QStringLiteral("FirstFutureLine"));
    SecondLine = new QLabel;
    SecondLine->setObjectName(QStringLiteral("SecondFutureLine"));
    CompareLine = new QLabel;
    CompareLine->setObjectName(QStringLiteral("CompareLine"));
    layout->addWidget(View, 1);
    for (QLabel* line : {FirstLine, SecondLine, CompareLine})
        layout->addWidget(line);
    Dock = new QDockWidget(&window);
    Dock->setObjectName(QStringLiteral("CompareDock"));
    Dock->setWidget(content);
    // The form's side: the second playfield beside the first.
    window.addDockWidget(Qt::LeftDockWidgetArea, Dock);
    Dock->hide();
    ShowTexts();
}

TComparison::~TComparison()
{
    if (second_)
        first_.Pair(nullptr);
}

TStatus TComparison::Start()
{
    if (second_)
        return TStatus::Ok();
    auto second = std::make_unique<TRunController>();
    second->AddListener(this);
    if (TStatus status = second->ForkFrom(first_); !status)
        return status;
    second_ = std::move(second);
    first_.Pair(second_.get());
    Dock->show();
    second_->Show();
    Refresh();
    return TStatus::Ok();
}

TStatus TComparison::End(int keep)
{
    if (!second_)
        return TStatus::Ok();
    first_.Pair(nullptr);
    TStatus status = TStatus::Ok();
    if (keep == 2)
        status = first_.ForkFrom(*second_);
    second_.reset();
    View->ShowPicture(nullptr);
    Dock->hide();
    return status;
}

void TComparison::Press(QPoint at)
{
    const int tool = tool_ ? tool_() : -1;
    if (!second_ || tool < 0 || tool >= kToolCount ||
        !second_->World().Map->InPlayfield(float(at.x()), float(at.y())))
        return;
    TAction press;
    press.Kind = TAction::TKind::Press;
    press.Tool = tool;
    press.X = at.x();
    press.Y = at.y();
    second_->Act(press);
    Refresh();
}

void TComparison::FrameShown(const TWorld&)
{
    if (second_)
        View->ShowPicture(second_->Picture());
}

void TComparison::Refresh()
{
    if (!second_)
        return;
    const auto line = [](const char* future, const TWorld& world) {
        const TCensus census = TakeCensus(world);
        return Tr(kFutureLine)
            .arg(Tr(future))
            .arg(world.Stats.FoodDeliveries)
            .arg(census.Carrying)
            .arg(census.Walking);
    };
    FirstLine->setText(line(kFirstFuture, first_.World()));
    SecondLine->setText(line(kSecondFuture, second_->World()));
    const TDrift drift = Drift(first_.World(), second_->World());
    CompareLine->setText(Tr(kDriftLine).arg(drift.AntsApart).arg(drift.DeliveriesAhead));
}

void TComparison::ShowTexts()
{
    Dock->setWindowTitle(Tr(kCompareDockCaption));
    Refresh();
}

} // namespace antsim
