#pragma once
// TForm1: the designed form. A thin shell over a TWorld and its timeline: it builds the Persian,
// right-to-left side panel, runs the frames at the chosen rate, shows them, turns mouse presses
// and parameter entries into actions recorded on the timeline, moves about in time, and saves and
// restores the state.

#include "app/frame_pacer.h"
#include "app/observe_controls.h"
#include "raster/status.h"
#include "simulation/session_recorder.h"
#include "simulation/timeline.h"
#include "simulation/world.h"

#include <QGroupBox>
#include <QPixmap>
#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace antsim {

/// A one-column radio group: a captioned box of radio buttons of which at most one is checked.
class TRadioGroup : public QGroupBox {
public:
    explicit TRadioGroup(QWidget* parent = nullptr);
    /// Appends an item below the others.
    void AddItem(const QString& caption);
    int ItemCount() const;
    /// The radio button of item `index`; null outside the items.
    QAbstractButton* Item(int index) const;
    /// The checked item's index; −1 when no item is checked.
    int ItemIndex() const;
    /// Checks item `index`; any index outside the items unchecks every item.
    void SetItemIndex(int index);

private:
    QButtonGroup* items_ = nullptr;
};

/// The window as designed: where it opens, and its frame (a title, a system menu, minimise and
/// close; no maximise).
inline constexpr QPoint kFormDesignedPos(274, 144);
inline constexpr Qt::WindowFlags kFormWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                    Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                                    Qt::WindowCloseButtonHint;

/// The window's font: the Persian UI font shipped with the program, 11 dots high.
QFont WindowFont();

/// Shows `text` in a modal error box captioned with the application title (one "OK" button).
void ShowErrorReport(QWidget* parent, const QString& text);

class TForm1 : public QWidget, public TPresentTarget {
public:
    /// The form with its controls as designed (701 × 510 client area); no simulation yet, no
    /// frames. Without a parent it is a window of its own at 274, 144.
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    /// Builds the world over the pictures in `dataDir` (and the banner when it is there), its
    /// random source started from `seed`, starts its timeline, fits the window to the playfield
    /// and starts the frame loop. On failure nothing runs and the window must not be shown.
    TStatus FormCreate(const std::string& dataDir = ".", uint32_t seed = 0);
    /// Stops the frame loop and lets go of the last frame; the world is released with the window.
    void FormDestroy();

    /// One frame of the simulation, stepped on the timeline.
    virtual void Tick();
    /// Composes the world's current state and shows it.
    void ShowState();
    /// Keeps `frame` (the world's back buffer, alive until the next compose) and repaints the
    /// playfield from it.
    void PresentFrame(const QImage& frame) override;

    /// Enter (13) in a parameter field applies that field only and is consumed (`key` := 0);
    /// any other key is left to the field.
    void Edit1KeyPress(QChar& key);
    void Edit3KeyPress(QChar& key);
    void Edit4KeyPress(QChar& key);
    /// Applies the count, the craziness and the speed, each on its own.
    void Button1Click();
    /// Whether `edit` is marked as holding a refused entry.
    static bool MarkedRefused(const QLineEdit* edit);
    /// The help message in a modal box; the frames keep running behind it.
    void Button2Click();
    /// Applies the selected tool at client point (x, y).
    void FormMouseDown(int32_t x, int32_t y);
    /// One frame, shown at once; an error stops the frames until the next input.
    void ApplicationEvents1Idle();

    // ---- time ----
    /// Stops or resumes the frames. A stopped run keeps showing its frame.
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }
    /// One frame forward, or back (never before the timeline's first frame), shown at once;
    /// nothing while the frames run.
    void StepForwardOnce();
    void StepBackOnce();
    /// Back to the state right after start-up, exactly as a fresh start, shown; the run goes on
    /// or stays paused as before.
    void ResetRun();
    /// Goes to `frame` of the run so far (beyond its end: runs on to it), shown.
    void GoToFrame(int64_t frame);
    /// Frames per second, or kAsFastAsPossible: every frame stepped back to back and at most
    /// kMaxPicturesPerSecond of them composed and shown.
    void SetRunRate(int rate);
    int RunRate() const { return pacer_.Rate(); }
    /// Whether the frames are shown: not while the window is hidden or minimised.
    bool PicturesWanted() const;
    /// The green ant at the banner's left end, for the window's icon; null without a banner.
    QPixmap BannerAnt() const;
    /// Ctrl+S: the state into a file chosen in a dialog (".antstate" added when missing).
    void SaveStateClick();
    /// Ctrl+O: the state from a file chosen in a dialog.
    void OpenStateClick();
    /// Saves or restores the state; a failure is shown in an error box and changes nothing.
    bool SaveStateTo(const std::string& path);
    bool OpenStateFrom(const std::string& path);

    // ---- sessions ----
    /// Ctrl+Shift+S: what the user did since the run began, as a session file chosen in a dialog
    /// (".antsession" added when missing), ending at the frame shown.
    void SaveSessionClick();
    /// Ctrl+Shift+O: a session file chosen in a dialog, played back from its start.
    void OpenSessionClick();
    /// Saves the session; a failure is shown in an error box.
    bool SaveSessionTo(const std::string& path);
    /// Reads and checks the whole session file, then starts the world where the session starts
    /// and plays it back with the time controls: its actions are taken at their frames as the run
    /// reaches them, and at its end frame the run pauses, from where the user may go on. Acting
    /// (or resetting, or opening a state) before then ends the playback there. A bad file is
    /// shown in an error box and changes nothing.
    bool OpenSessionFrom(const std::string& path);
    /// Whether an opened session is being played back: some of it is still to come.
    bool Replaying() const { return replayEnd_.has_value(); }
    /// From now on every event of the session also goes to the file `path` the moment it happens
    /// (the program's --record).
    TStatus RecordSessionTo(const std::string& path);
    /// When recording to a file: writes the frame shown as the session's end and closes the file,
    /// then the picture of that frame into the same name with ".png" added. Fails when any write
    /// of the recording failed, even long before (the window showed it then): no picture then.
    TStatus FinishRecording();
    /// Ctrl+P: the frame shown, as a PNG file chosen in a dialog (".png" added when missing).
    void SavePictureClick();
    /// Saves the frame shown as PNG; a failure is shown in an error box.
    bool SavePictureTo(const std::string& path);

    /// Frames stepped forward since the window was created.
    uint64_t FrameCount() const { return frameCount_; }
    bool FramesRunning() const;

    /// Called with a short Persian message for the user: why an entry was refused.
    std::function<void(const QString&)> ShowNotice;

    TWorld world;
    TTimeline Timeline{world};
    /// What the user does, as a session: every record, cut and reset of the timeline.
    TSessionRecorder Recorder;

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Image1 = nullptr;
    TRadioGroup* RadioGroup1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QPushButton* Button1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button2 = nullptr;
    QTimer* ApplicationEvents1 = nullptr;
    /// The chart, the inspector and the overlays; the form tells it about every frame and move.
    TObserveControls* Observe = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;         // FormPaint
    void mousePressEvent(QMouseEvent* event) override;    // FormMouseDown
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void FitToPicture();
    void LoadBanner(const std::string& dataDir);
    void StartFrames();
    void StopFrames();
    void ResumeFramesOnNextInput();
    /// The frame loop's turn: the frames due at the chosen rate, then the picture when one is
    /// due and wanted.
    void RunDueFrames();
    /// Runs `move` (a step or a jump in time) and shows where it lands; a failure is reported.
    void MoveInTime(const std::function<void()>& move);
    /// Records an entry of `edit`'s text; a refused one marks the field. Returns the reason for
    /// a refusal, empty when the entry was taken.
    QString Enter(QLineEdit* edit, TAction::TKind kind);
    void MarkRefused(QLineEdit* edit, bool refused);
    /// The value in force of the field's setting, as the field shows it.
    QString ValueInForce(const QLineEdit* edit) const;
    /// The value in force `edit` last showed or took.
    QString& InForceShown(const QLineEdit* edit);
    /// `edit` shows the value in force, unmarked.
    void ShowValueInForce(QLineEdit* edit);
    /// Fields whose value in force changed otherwise than by their own entry (a move in time,
    /// a replayed action) show it, unless they are being edited.
    void SyncValuesInForce();
    void Notice(const QString& text);
    /// Takes an opened session's actions due at the frame the run has just reached for the first
    /// time; at the session's end the playback is over and the run pauses.
    void FeedReplay();
    /// The playback ends here: what was still to come of the session is dropped.
    void StopReplay();
    /// A failure to record the session, shown once the current operation is over.
    void ReportRecording(const TStatus& status);

    const QImage* frame_ = nullptr;
    QString countInForce_, crazinessInForce_, speedInForce_; // as last shown or entered
    TFramePacer pacer_;
    uint64_t frameCount_ = 0;
    bool created_ = false;
    bool resumeOnInput_ = false;
    bool paused_ = false;
    // An opened session being played back: its actions, the next one due and its end frame.
    std::vector<TAction> replay_;
    size_t replayNext_ = 0;
    std::optional<int64_t> replayEnd_;
};

} // namespace antsim
