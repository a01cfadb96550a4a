#pragma once
// TMainWindow: the program's window. The designed form sits in it untouched, as its central
// widget; around it a tool bar above puts time in the user's hands (pause, one frame forward or
// back, reset, run rate, a timeline over the frames run so far), a second one turns on the chart
// and the overlays, docks beside the form hold the chart and the ant inspector (hidden at first),
// and a status bar below tells what the run is doing. A menu bar holds every command with its
// key. It is Persian and reads right to left, or English, left to right (language.h).

#include "app/comparison.h"
#include "app/file_commands.h"
#include "app/form.h"
#include "app/notice_label.h"
#include "app/rate_meter.h"
#include "app/run_controller.h"
#include "app/timeline_controls.h"

#include <QMainWindow>
#include <cstdint>
#include <memory>
#include <string>

class QAction;
class QComboBox;
class QDockWidget;
class QLabel;
class QSlider;
class QSpinBox;
class QTimer;
class QToolBar;
class QToolButton;

namespace antsim {

class TMainMenu;

class TMainWindow : public QMainWindow {
public:
    /// The window with the form, the tool bar and the status bar; no simulation yet.
    explicit TMainWindow(QWidget* parent = nullptr);
    /// The form goes first: it listens to the run, which goes with the window's members.
    ~TMainWindow() override;

    /// The form's FormCreate (the world's random source started from `seed`); then the window
    /// takes the form's size, its icon and a place entirely on the screen. On failure the window
    /// must not be shown.
    TStatus Create(const std::string& dataDir = ".", uint32_t seed = 0);

    /// Where a window whose frame is `frame` (placed as designed) goes: where it is when it
    /// fits in `available`, otherwise moved the least that brings it inside; a window larger
    /// than `available` goes to its top left corner.
    static QPoint PlaceOnScreen(const QRect& frame, const QRect& available);
    /// The window's frame made to fit `available`: no larger than it (never below `minimum`),
    /// and moved the least that brings it inside.
    static QRect FitOnScreen(const QRect& frame, const QRect& available, const QSize& minimum = {});

    /// Whether closing now would lose work: two futures compared, or actions on the run saved
    /// nowhere (a session being recorded is saved as it goes).
    bool HasUnsavedWork() const;
    /// With unsaved work, asks whether to save it as a session, quit without saving or cancel;
    /// true when the window may close (saved, or discarded). Quit and the close button ask;
    /// close() called by the program itself (a termination signal) closes without asking.
    bool ConfirmClose();

    /// The status bar and the timeline from the run as it is now; done on a timer, and at once
    /// after every control.
    void RefreshStatus();

    /// The run shown; the form and every control act on it.
    TRunController Run;
    TForm1* Form = nullptr;
    /// Saving and opening states, sessions and pictures.
    std::unique_ptr<TFileCommands> Files;
    /// The menu bar.
    TMainMenu* Menu = nullptr;
    /// Two futures side by side (F); the second one's dock.
    std::unique_ptr<TComparison> Compare;
    QAction* CompareAction = nullptr;

    /// The file commands, with their keys (Ctrl+S, Ctrl+O, Ctrl+Shift+S, Ctrl+Shift+O, Ctrl+P,
    /// Ctrl+E, Ctrl+Q).
    QAction* SaveStateAction = nullptr;
    QAction* OpenStateAction = nullptr;
    QAction* SaveSessionAction = nullptr;
    QAction* OpenSessionAction = nullptr;
    QAction* SavePictureAction = nullptr;
    QAction* ExportVideoAction = nullptr;
    QAction* QuitAction = nullptr;
    /// The keys 1 … kToolCount, each picking its tool.
    QList<QAction*> ToolActions;

    QToolBar* TimeBar = nullptr;
    QAction* PauseAction = nullptr;
    QAction* StepBackAction = nullptr;
    QAction* StepForwardAction = nullptr;
    QAction* ResetAction = nullptr;
    QAction* FasterAction = nullptr;
    QAction* SlowerAction = nullptr;
    QComboBox* RateBox = nullptr;
    TTimelineSlider* TimelineSlider = nullptr;
    TFrameBox* FrameBox = nullptr;

    QToolBar* ObserveBar = nullptr;
    /// The playfield's zoom: in, out, and the whole picture in view.
    QAction* ZoomInAction = nullptr;
    QAction* ZoomOutAction = nullptr;
    QAction* ZoomFitAction = nullptr;
    /// The zoom shown, in percent, beside the overlays; a click shows the whole playfield.
    QToolButton* ZoomButton = nullptr;
    QDockWidget* ChartDock = nullptr;
    QDockWidget* InspectorDock = nullptr;

    QLabel* FrameLabel = nullptr;
    QLabel* RateLabel = nullptr;
    QLabel* AntsLabel = nullptr;
    QLabel* FoodLabel = nullptr;
    QLabel* SeedLabel = nullptr;
    QLabel* RunLabel = nullptr;
    /// Messages for the user, in a place of their own beside the counters.
    TNoticeLabel* NoticeLabel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    /// A change of language: every text again, and the reading direction.
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// The window manager's frame, once it shows (after the window is up, under one), is kept
    /// inside the screen's available area: a place saved without a window manager would put the
    /// title bar above it.
    bool event(QEvent* event) override;

private:
    void BuildTimeBar();
    void BuildRateControls();
    /// The slider over the frames run so far and the frame field beside it.
    void BuildTimeline();
    void BuildStatusBar();
    void BuildToolShortcuts();
    void BuildFileActions();
    void BuildObserveBar();
    void BuildZoomActions();
    void BuildCompareAction();
    /// Starts comparing two futures, or ends it keeping the future the user picks.
    void SetComparing(bool on);
    /// The status bar's fields that have room, in the order they matter; the others step aside.
    void FitStatusFields();
    /// Shows `text` beside the counters until it is cleared or times out; empty clears it.
    void ShowNotice(const QString& text);
    void SetPaused(bool paused);
    /// The pause control shows `paused`, without pausing or resuming anything.
    void ShowPaused(bool paused);
    void SetRateIndex(int index);
    /// Goes to `frame` and refreshes what shows the run.
    void GoTo(int64_t frame);
    /// After a move in time: the status bar, the timeline and the frame field show where it went.
    void ShowMoved();
    /// Brings the window entirely onto its screen, now that its frame is known.
    void KeepOnScreen();
    /// The window grows as far as its screen allows towards the size that holds the form as
    /// designed beside the docks shown, then stays on the screen.
    /// Puts the second future's dock in a column of its own, apart from the chart and inspector.
    void KeepDocksApart();
    /// The compare toggle, the docks and the status follow a comparison started or ended.
    void ComparingChanged();
    void GrowForDocks();
    /// The chart and the inspector, docked beside the form, no wider than their content needs.
    void ShrinkDocksToContent();
    /// The inspector never narrows while it is shown.
    void KeepInspectorWidth();

    /// Counts the frames the run steps, for the frame rate.
    struct TRateListener : TRunListener {
        explicit TRateListener(TMainWindow& window) : Window(window) {}
        void FrameStepped(const TWorld&) override;
        void Moved(const TWorld&) override { Window.rate_.Clear(); }
        TMainWindow& Window;
    };

    QTimer* refresh_ = nullptr;
    QTimer* noticeTimeout_ = nullptr;
    QTimer* sliderJump_ = nullptr; // the timeline follows a drag of its handle, a jump at a time
    TRateMeter rate_;
    TRateListener rateListener_{*this};
    bool placed_ = false;
    bool statusDue_ = false;      // the status waits for the frame under way
    bool framed_ = false;         // the window manager's frame was seen and fitted
    bool closeConfirmed_ = false; // Quit asked already
    QString notice_;              // the notice shown, whole
};

} // namespace antsim
