#pragma once
// TForm1: the designed form: the playfield at its top-left corner and the Persian, right-to-left
// side panel with the tool selector, the three parameter fields, the explanation and the help
// button. Its handlers turn presses and entries into actions for the run controller, and its frame
// loop (ApplicationEvents1) turns the controller's frames at the chosen rate. It shows what the
// controller composed and never touches a world itself.

#include "app/observe_controls.h"
#include "app/run_controller.h"
#include "app/stone_trail.h"
#include "raster/status.h"

#include <QPixmap>
#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace antsim {

class TFrameLoop;
class TParameterFields;
class TPlayfieldView;
class TRadioGroup;

/// The window as designed: where it opens, and its frame (a title, a system menu, minimise and
/// close; no maximise).
inline constexpr QPoint kFormDesignedPos(274, 144);
inline constexpr Qt::WindowFlags kFormWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                    Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                                    Qt::WindowCloseButtonHint;

class TForm1 : public QWidget, private TRunListener {
public:
    /// The form with its controls as designed (701 × 510 client area), acting on `run`, which
    /// must outlive it. Without a parent it is a window of its own at 274, 144.
    explicit TForm1(TRunController& run, QWidget* parent = nullptr);
    ~TForm1() override;

    /// Creates the run over the pictures in `dataDir` (and the banner when it is there), its
    /// random source started from `seed`, fits the form to the playfield and starts the frame
    /// loop. On failure nothing runs and the window must not be shown.
    TStatus FormCreate(const std::string& dataDir = ".", uint32_t seed = 0);
    /// Stops the frame loop.
    void FormDestroy();

    /// One frame, shown at once; a failure stops the frames until the next input.
    void ApplicationEvents1Idle();
    /// Enter (13) in a parameter field applies that field only and is consumed (`key` := 0);
    /// any other key is left to the field.
    void Edit1KeyPress(QChar& key);
    void Edit3KeyPress(QChar& key);
    void Edit4KeyPress(QChar& key);
    /// Applies the count, the craziness and the speed, each on its own.
    void Button1Click();
    /// The help message in a modal box; the frames keep running behind it.
    void Button2Click();
    /// Applies the selected tool at playfield point (x, y).
    void FormMouseDown(int32_t x, int32_t y);
    /// The mouse moved to playfield point (x, y) with its button held since a press: with the
    /// stone tool, stones go down along the way, one stone's width apart.
    void FormMouseMove(int32_t x, int32_t y);

    /// The playfield takes the keyboard: the time and tool keys work again.
    void GiveKeyboardToPlayfield();
    /// Picks tool `tool` in the selector (kToolObstacle …); any other value picks none.
    void SelectTool(int tool);
    /// Whether `edit` is marked as holding a refused entry.
    static bool MarkedRefused(const QLineEdit* edit);
    /// Whether the frames are shown: not while the window is hidden or minimised.
    bool PicturesWanted() const;
    /// The green ant at the banner's left end, for the window's icon; null without a banner.
    QPixmap BannerAnt() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    /// The picture the playfield shows: the controller's, with the overlays drawn over a copy.
    const QImage* Shown() const;
    /// Whether the frame loop is turning.
    bool FramesRunning() const;

    /// Called with a short Persian message for the user: why an entry was refused, a playback;
    /// with an empty text when its cause is gone.
    std::function<void(const QString&)> ShowNotice;

    TRunController& Run;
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
    TPlayfieldView* Playfield = nullptr;
    /// Edit1, Edit3 and Edit4 as entries of the run.
    TParameterFields* Fields = nullptr;
    /// The chart, the inspector and the overlays.
    TObserveControls* Observe = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What the controller says.
    void FrameShown(const TWorld& world) override;
    void Notice(TRunNotice notice, int64_t frame) override;
    void Failed(const TStatus& status) override;

    /// A key typed in `edit`: Enter enters it, and a taken entry hands the keyboard back to the
    /// playfield.
    void EnterOnEnterKey(QChar& key, QLineEdit* edit);
    void BuildControls();
    void FitToPicture();
    /// The side panel at the right edge over the whole height, the playfield in the rest.
    void LayOut();
    void LoadBanner(const std::string& dataDir);
    void Notify(const QString& text);

    TFrameLoop* frames_ = nullptr;
    QSize picture_;               // the playfield picture's size; empty before FormCreate
    TStoneTrail stones_{2 * double(kStoneRadius)}; // a drag with the stone tool
};

} // namespace antsim
