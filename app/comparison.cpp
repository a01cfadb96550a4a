/*
 * Runs a second future beside the first and shows both. Start or Replay prepares a second run in a
 * local pointer, and Begin takes it over, pairs it with the first and binds the parameter fields
 * to it; End or the destructor undoes this in the opposite order. Whether second_ is set is the
 * one mark of an active comparison, and the listener methods, presses and refreshes do nothing
 * without it. The widgets are made once and serve every comparison in turn.
 */
#include "app/comparison.h"

#include "app/language.h"
#include "app/parameter_fields.h"
#include "app/playfield_view.h"
#include "app/texts.h"
#include "simulation/census.h"
#include "simulation/session.h"
#include "simulation/session_recorder.h"
#include "simulation/world.h"

#include <QDockWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QVBoxLayout>
#include <algorithm>

namespace antsim {

// Ants are matched by index and compared exactly in X and Y. With 100 and 120 ants, of which 3
// shared ones stand elsewhere, the result is 3 + 20 = 23 apart.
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
    // Both counts are made signed before subtracting, so a second future that lags behind gives a
    // negative number.
    drift.DeliveriesAhead = int64_t(second.Stats.FoodDeliveries) - int64_t(first.Stats.FoodDeliveries);
    return drift;
}

// The dock belongs to the window and takes over the content widget with all that is laid out in
// it, so nothing here is deleted by hand. ShowTexts comes last because it writes to the dock and
// labels made before it.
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
    layout->addWidget(MakeFields());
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

// The fields refer to the second run, yet as members they would be destroyed after it, since they
// are declared earlier; hence the explicit reset. The first run is unpaired while both still
// exist, so it must outlive this object.
TComparison::~TComparison()
{
    fields_.reset();
    if (second_)
        first_.Pair(nullptr);
}

// The order of the field calls is the order of fieldLabels_, which ShowTexts matches with its
// captions by index.
QWidget* TComparison::MakeFields()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto field = [this, layout](const char* name, QLineEdit*& edit) {
        auto* label = new QLabel;
        edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
        label->setBuddy(edit);
        fieldLabels_ << label;
        layout->addWidget(label);
        layout->addWidget(edit);
        edit->installEventFilter(this);
    };
    field("SecondCountEdit", CountEdit);
    field("SecondCrazinessEdit", CrazinessEdit);
    field("SecondSpeedEdit", SpeedEdit);
    layout->addStretch(1);
    return row;
}

// Does nothing when a comparison is already on. The fork is made in a local run, so a failure
// destroys that run and leaves the comparison inactive.
TStatus TComparison::Start()
{
    if (second_)
        return TStatus::Ok();
    auto second = std::make_unique<TRunController>();
    second->AddListener(this);
    if (TStatus status = second->ForkFrom(first_); !status)
        return status;
    Begin(std::move(second));
    return TStatus::Ok();
}

void TComparison::Begin(std::unique_ptr<TRunController> second)
{
    second_ = std::move(second);
    // Both counts are taken before either future gets events of its own; SessionSnapshot later
    // cuts the two histories at these places.
    firstForkedAt_ = first_.Recorder().Events().size();
    secondForkedAt_ = second_->Recorder().Events().size();
    first_.Pair(second_.get());
    fields_ = std::make_unique<TParameterFields>(*second_, CountEdit, CrazinessEdit, SpeedEdit);
    fields_->ShowValuesInForce();
    Dock->show();
    // Comes after second_ is set, because FrameShown ignores frames reported before that.
    second_->Show();
    Refresh();
    if (Changed)
        Changed();
}

// A comparison still on is ended first, keeping the first run, which has the session open already.
TStatus TComparison::Replay(const std::string& path)
{
    (void)End(1);
    TSession session;
    // A failed read returns its error; a session with no fork returns the successful status and
    // starts nothing.
    if (TStatus status = ReadSession(path, session); !status || !session.Fork)
        return status;
    auto second = std::make_unique<TRunController>();
    second->AddListener(this);
    TStatus status = second->ForkFrom(first_);
    if (status)
        status = second->OpenSession(path, 2);
    if (!status)
        return status;
    Begin(std::move(second));
    return TStatus::Ok();
}

TStatus TComparison::SaveSession(const std::string& path) const
{
    return TRunController::WriteSession(path, SessionSnapshot());
}

// Both snapshots end at the first run's frame. If the futures parted after 12 events and then took
// 3 and 1 of their own, the session lists the first's 15, and the fork holds the index 12 and the
// second's single event.
TSession TComparison::SessionSnapshot() const
{
    const int64_t end = first_.World().Frame;
    TSession session = first_.SessionSnapshot(end);
    if (!second_)
        return session;
    const TSession second = second_->SessionSnapshot(end);
    // The smaller value is used because a history may now hold fewer events than at the fork; the
    // index must not point past its end.
    TSessionFork fork{first_.PairedAt(), std::min(firstForkedAt_, session.Events.size()), {}, 0};
    // With fewer events than at the fork, this is the end of the list and the second future gets
    // no events of its own.
    const auto own = second.Events.begin() + std::ptrdiff_t(std::min(secondForkedAt_, second.Events.size()));
    fork.Second.assign(own, second.Events.end());
    session.Fork = std::move(fork);
    return session;
}

// The fields go before the run they refer to, and the pair is dissolved before the first run is
// forked anew. When keeping future 2 fails, the comparison ends all the same, with future 1 kept
// and the error returned.
TStatus TComparison::End(int keep)
{
    if (!second_)
        return TStatus::Ok();
    fields_.reset();
    first_.Pair(nullptr);
    TStatus status = TStatus::Ok();
    if (keep == 2)
        status = first_.ForkFrom(*second_);
    kept_ = keep == 2 && status ? 2 : 1;
    second_.reset();
    View->ShowPicture(nullptr);
    Dock->hide();
    // Called last, so that the listener already finds the comparison inactive and Kept up to date.
    if (Changed)
        Changed();
    return status;
}

// Without a tool callback the tool counts as -1, and the press is dropped like one outside the
// second playfield.
void TComparison::Press(QPoint at)
{
    const int tool = tool_ ? tool_() : -1;
    if (!second_ || tool < 0 || tool >= kToolCount ||
        !second_->InPlayfield(float(at.x()), float(at.y())))
        return;
    TAction press;
    press.Kind = TAction::TKind::Press;
    press.Tool = tool;
    press.X = at.x();
    press.Y = at.y();
    second_->Post(press);
    if (!second_->Stepping())
        Refresh();
}

// The listener is attached before the fork, when second_ is still null; anything the run reports
// until then is dropped.
void TComparison::FrameShown(const TWorld&)
{
    if (!second_)
        return;
    View->ShowPicture(second_->Picture());
}

void TComparison::FrameStepped(const TWorld& world)
{
    if (second_ && SecondStepped)
        SecondStepped(world);
}

void TComparison::Moved(const TWorld& world)
{
    if (second_ && SecondMoved)
        SecondMoved(world);
}

bool TComparison::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // The filter is installed when the fields are made, long before a comparison starts, so
    // fields_ may be null.
    if (!edit || !fields_)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a popup keeps a half-typed entry; leaving the
        // field in another way discards it. The event still goes on to the field itself.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            fields_->ShowValueInForce(edit);
    }
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    // As in the form's fields: Enter takes the entry and, taken, gives the keys back to the
    // playfield; Escape shows the value in force and gives them back.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
        fields_->ShowValueInForce(edit);
        View->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return QObject::eventFilter(watched, event);
    const QString reason = fields_->Enter(edit);
    if (!reason.isEmpty() && Refused)
        Refused(reason);
    // After a refusal the keys stay in the field, so the entry can be corrected.
    if (reason.isEmpty())
        View->setFocus(Qt::OtherFocusReason);
    if (!second_->Stepping())
        Refresh();
    return true;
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
    // Zero ants apart speaks of positions only, so the deliveries are shown in both wordings.
    CompareLine->setText(drift.AntsApart == 0 ? Tr(kNoDriftLine).arg(drift.DeliveriesAhead)
                                              : Tr(kDriftLine).arg(drift.AntsApart).arg(drift.DeliveriesAhead));
    fields_->SyncValuesInForce();
}

void TComparison::ShowTexts()
{
    Dock->setWindowTitle(Tr(kCompareDockCaption));
    // One caption for each field made in MakeFields, in the same order; the loop runs over the
    // labels, so a fourth field needs a fourth caption here.
    const char* const captions[] = {kLabel1Caption, kLabel3Caption, kLabel4Caption};
    for (int i = 0; i < fieldLabels_.size(); ++i)
        fieldLabels_[i]->setText(Tr(captions[i]));
    Refresh();
}

} // namespace antsim
