#pragma once
// TMainWindow: the program's window. The designed form sits in it untouched, as its central
// widget; around it a tool bar above puts time in the user's hands (pause, one frame forward or
// back, reset, run rate, a timeline over the frames run so far), a second one turns on the chart
// and the overlays, docks beside the form hold the chart and the ant inspector (hidden at first),
// and a status bar below tells what the run is doing. A menu bar holds every command with its
// key. It is Persian and reads right to left, or English, left to right (language.h).

#include "app/file_commands.h"
#include "app/form.h"
#include "app/run_controller.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <cstdint>
#include <string>

class QAction;
class QComboBox;
class QDockWidget;
class QLabel;
class QSlider;
class QSpinBox;
class QTimer;
class QToolBar;

namespace antsim {

class TMainMenu;

class TMainWindow : public QMainWindow {
public:
    /// The window with the form, the tool bar and the status bar; no simulation yet.
    explicit TMainWindow(QWidget* parent = nullptr);

    /// The form's FormCreate (the world's random source started from `seed`); then the window
    /// takes the form's size, its icon and a place entirely on the screen. On failure the window
    /// must not be shown.
    TStatus Create(const std::string& dataDir = ".", uint32_t seed = 0);

    /// Where a window whose frame is `frame` (placed as designed) goes: where it is when it
    /// fits in `available`, otherwise moved the least that brings it inside; a window larger
    /// than `available` goes to its top left corner.
    static QPoint PlaceOnScreen(const QRect& frame, const QRect& available);

    /// The status bar and the timeline from the run as it is now; done on a timer, and at once
    /// after every control.
    void RefreshStatus();

    /// The run shown; the form and every control act on it.
    TRunController Run;
    TForm1* Form = nullptr;
    /// Saving and opening states, sessions and pictures.
    TFileCommands* Files = nullptr;
    /// The menu bar.
    TMainMenu* Menu = nullptr;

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
    QSlider* TimelineSlider = nullptr;
    QSpinBox* FrameBox = nullptr;

    QToolBar* ObserveBar = nullptr;
    QDockWidget* ChartDock = nullptr;
    QDockWidget* InspectorDock = nullptr;

    QLabel* FrameLabel = nullptr;
    QLabel* RateLabel = nullptr;
    QLabel* AntsLabel = nullptr;
    QLabel* FoodLabel = nullptr;
    QLabel* SeedLabel = nullptr;
    QLabel* RunLabel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    /// A change of language: every text again, and the reading direction.
    void changeEvent(QEvent* event) override;

private:
    void BuildTimeBar();
    void BuildStatusBar();
    void BuildToolShortcuts();
    void BuildFileActions();
    void BuildObserveBar();
    void SetPaused(bool paused);
    /// The pause control shows `paused`, without pausing or resuming anything.
    void ShowPaused(bool paused);
    void SetRateIndex(int index);
    /// Goes to `frame` and refreshes what shows the run.
    void GoTo(int64_t frame);
    /// After a move in time: the status bar, the timeline and the frame field show where it went.
    void ShowMoved();
    /// Moves the window entirely onto its screen, now that its frame is known.
    void KeepOnScreen();

    QTimer* refresh_ = nullptr;
    QElapsedTimer rateClock_;
    uint64_t rateFrames_ = 0; // the run's frames stepped when rateClock_ started
    double framesPerSecond_ = 0;
    bool placed_ = false;
};

} // namespace antsim
