#pragma once
// TComparison: two futures of one run, side by side. Started, a second run is forked from the
// frame shown and paired with the first: both go frame for frame under the same time controls,
// the second stepping on a thread of its own. A dock shows the second future's playfield, a
// status line for each future and how far they have drifted apart; the mouse and the parameter
// fields act in the pane they are used in. Ending keeps the future the user picks, with its whole history.

#include "app/run_controller.h"

#include <QObject>
#include <QList>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QDockWidget;
class QLabel;
class QLineEdit;
class QMainWindow;

namespace antsim {

class TParameterFields;
class TPlayfieldView;

/// How far two futures have drifted apart.
struct TDrift {
    /// Ants standing elsewhere (or only in one of the worlds).
    int64_t AntsApart = 0;
    /// The second future's deliveries less the first's: equal at the fork, so counted since then.
    int64_t DeliveriesAhead = 0;
};
TDrift Drift(const TWorld& first, const TWorld& second);

class TComparison : public QObject, private TRunListener {
public:
    /// Compares futures of `first`, in a dock of `window` (hidden until started). `tool` tells the
    /// tool picked, for presses in the second pane. Goes before `first`.
    TComparison(TRunController& first, QMainWindow& window, std::function<int()> tool);
    ~TComparison() override;

    bool Active() const { return second_ != nullptr; }
    /// Forks the second future from the frame shown and shows it beside the first.
    TStatus Start();
    /// Ends the comparison, keeping future 1 (the run in the form) or 2 with its whole history.
    TStatus End(int keep);
    /// Both futures as one session ending at the frame shown: their common past, the fork, each
    /// one's own events.
    TStatus SaveSession(const std::string& path) const;
    /// That session as it stands now, to be written later (TRunController::WriteSession); of the
    /// first run alone when not comparing.
    TSession SessionSnapshot() const;
    /// After the first run opened the session `path`: when it holds two futures, the second is
    /// played back beside the first, frame for frame. Nothing for a session of one future.
    TStatus Replay(const std::string& path);
    /// The future the last comparison ended with: 1 or 2.
    int Kept() const { return kept_; }
    /// The second future; null when not comparing.
    TRunController* Second() const { return second_.get(); }
    /// A press of the tool picked at world point `at` of the second future.
    void Press(QPoint at);
    /// The status lines and the comparison line, from the worlds as they are.
    void Refresh();
    /// The texts again, in the language now in force.
    void ShowTexts();

    QDockWidget* Dock = nullptr;
    TPlayfieldView* View = nullptr;
    QLabel* FirstLine = nullptr;
    QLabel* SecondLine = nullptr;
    QLabel* CompareLine = nullptr;
    /// The second future's parameter fields: count, craziness, speed.
    QLineEdit* CountEdit = nullptr;
    QLineEdit* CrazinessEdit = nullptr;
    QLineEdit* SpeedEdit = nullptr;
    /// Told of the second future's frames stepped and moves in time, as listeners of a run are.
    std::function<void(const TWorld&)> SecondStepped;
    std::function<void(const TWorld&)> SecondMoved;
    /// Told when a comparison starts or ends.
    std::function<void()> Changed;
    /// Told why an entry into the second future's fields was refused.
    std::function<void(const QString&)> Refused;

private:
    void FrameShown(const TWorld& world) override;
    void FrameStepped(const TWorld& world) override;
    void Moved(const TWorld& world) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QWidget* MakeFields();
    /// Pairs `second` (made and forked from the first) with the first and shows it.
    void Begin(std::unique_ptr<TRunController> second);
    QList<QLabel*> fieldLabels_;
    std::unique_ptr<TParameterFields> fields_;

    TRunController& first_;
    std::function<int()> tool_;
    std::unique_ptr<TRunController> second_;
    // Where the futures parted in the two histories: the events of the first's before the fork,
    // and those of the second's (their common past, a cut at the fork when needed).
    size_t firstForkedAt_ = 0;
    size_t secondForkedAt_ = 0;
    int kept_ = 1;
};

} // namespace antsim
