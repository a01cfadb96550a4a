#pragma once
// TForm1: the main window. A thin shell over TDriver: it builds the Persian, right-to-left side
// panel, runs one frame per idle moment, shows the frames, and hands mouse presses and parameter
// entries to the driver.

#include "driver.h"
#include "status.h"

#include <QGroupBox>
#include <QWidget>
#include <cstdint>
#include <string>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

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

/// Shows `text` in a modal error box captioned with the application title (one "OK" button).
void ShowErrorReport(QWidget* parent, const QString& text);

class TForm1 : public QWidget, public TPresentTarget {
public:
    /// The window with its controls as designed (701 × 510 client area at 274, 144); no
    /// simulation yet, no frames.
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    /// Builds the simulation over the pictures in `dataDir` (the playfield picture; the banner
    /// when it is there), fits the window to the playfield and starts the frame loop. Needs
    /// InitSimulation first. On failure nothing runs and the window must not be shown.
    TStatus FormCreate(const std::string& dataDir = ".");
    /// Stops the frame loop and lets go of the last frame; the driver releases the simulation.
    void FormDestroy();

    /// One frame of the simulation.
    virtual void Tick();
    /// Keeps `frame` (the driver's back buffer, alive as long as the driver) and repaints the
    /// playfield from it.
    void PresentFrame(const QImage& frame) override;

    /// Enter (13) in a parameter field applies that field only and is consumed (`key` := 0);
    /// any other key is left to the field.
    void Edit1KeyPress(QChar& key);
    void Edit3KeyPress(QChar& key);
    void Edit4KeyPress(QChar& key);
    /// Applies the count, the craziness and the speed, each on its own.
    void Button1Click();
    /// The help message in a modal box; the frames keep running behind it.
    void Button2Click();
    /// Applies the selected tool at client point (x, y).
    void FormMouseDown(int32_t x, int32_t y);
    /// One frame, shown at once; an error stops the frames until the next input.
    void ApplicationEvents1Idle();

    /// Frames completed since the loop started.
    uint64_t FrameCount() const { return frameCount_; }
    bool FramesRunning() const;

    TDriver driver;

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

    const QImage* frame_ = nullptr;
    uint64_t frameCount_ = 0;
    bool created_ = false;
    bool resumeOnInput_ = false;
};
