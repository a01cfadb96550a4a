#include "app/main_window.h"

#include "app/key_table.h"
#include "app/language.h"
#include "app/main_menu.h"
#include "app/notice_label.h"
#include "app/radio_group.h"
#include "app/texts.h"
#include "app/playfield_view.h"
#include "app/window_font.h"
#include "app/window_language.h"
#include "simulation/census.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

namespace antsim {

namespace {

constexpr int kRefreshMilliseconds = 100;
constexpr int kNoticeMilliseconds = 8000;
// The timeline takes what the tool bar leaves; the frame field holds eight digits.
constexpr int kTimelineMinWidth = 200;
constexpr int kFrameBoxWidth = 80;
constexpr int kStatusSpacing = 12;

QString FromUtf8(const char* text) { return QString::fromUtf8(text); }

// An action with its keys from the key table.
QAction* MakeAction(QWidget* parent, const char* name, const char* caption, const char* tip,
                    QStyle::StandardPixmap icon)
{
    auto* action = new QAction(parent->style()->standardIcon(icon), FromUtf8(caption), parent);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(FromUtf8(tip));
    action->setShortcuts(KeysOf(name));
    // The shortcuts work wherever the keyboard is in the window, unless a field takes the key.
    action->setShortcutContext(Qt::WindowShortcut);
    parent->addAction(action);
    return action;
}

// A status bar label wide enough for `widest`, so that the bar does not shift as numbers change.
QLabel* MakeStatusLabel(const char* name, const char* tip, const QString& widest)
{
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    label->setToolTip(FromUtf8(tip));
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(widest) + kStatusSpacing);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A status field shows `text`; it grows, a step at a time, to hold it, and never shrinks, so that
// the bar does not shift as numbers change. Returns whether it grew.
bool SetStatusField(QLabel* label, const QString& text)
{
    constexpr int kGrowthStep = 24;
    if (label->text() == text)
        return false;
    label->setText(text);
    const int needed = label->fontMetrics().horizontalAdvance(text) + kStatusSpacing;
    if (needed <= label->minimumWidth())
        return false;
    label->setMinimumWidth((needed + kGrowthStep - 1) / kGrowthStep * kGrowthStep);
    return true;
}

} // namespace

TMainWindow::TMainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(FormCaption());
    setLayoutDirection(Qt::RightToLeft);
    setFont(WindowFont());
    Form = new TForm1(Run, this);
    setCentralWidget(Form);
    Files = std::make_unique<TFileCommands>(this, Run, *Form);
    Run.AddListener(&rateListener_);
    BuildTimeBar();
    BuildStatusBar();
    BuildToolShortcuts();
    BuildFileActions();
    BuildObserveBar();
    BuildZoomActions();
    BuildCompareAction();
    Menu = new TMainMenu(*this);
    Form->ShowNotice = [this](const QString& text) { ShowNotice(text); };

    refresh_ = new QTimer(this);
    connect(refresh_, &QTimer::timeout, this, [this] {
        // Never waits for a frame under way: the status follows when that frame is taken in.
        if (Run.Stepping())
            statusDue_ = true;
        else
            RefreshStatus();
    });
    NameForScreenReaders(*this);
    // Built with its Persian texts: into the language in force.
    RetranslateWindow(*this);
}

bool TMainWindow::HasUnsavedWork() const { return Files->Unsaved(); }

bool TMainWindow::ConfirmClose()
{
    if (!HasUnsavedWork())
        return true;
    QMessageBox box(QMessageBox::Warning, ApplicationTitle(),
                    Tr(Compare->Active() ? kUnsavedComparisonQuestion : kUnsavedQuestion), QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("UnsavedBox"));
    box.setLayoutDirection(LanguageDirection(CurrentLanguage()));
    QPushButton* save = box.addButton(Tr(kSaveAndQuitButton), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(Tr(kQuitWithoutSavingButton), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(Tr(kCancelButton), QMessageBox::RejectRole);
    save->setObjectName(QStringLiteral("UnsavedSaveButton"));
    discard->setObjectName(QStringLiteral("UnsavedDiscardButton"));
    cancel->setObjectName(QStringLiteral("UnsavedCancelButton"));
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == discard)
        return true;
    // Saved as a session (both futures while comparing); a save cancelled or failed keeps the
    // window open, as Cancel does.
    return box.clickedButton() == save && Files->SaveSessionClick();
}

void TMainWindow::closeEvent(QCloseEvent* event)
{
    // The close button and the window manager ask first; Quit asked already; a close from the
    // program itself (a termination signal) does not ask.
    if (event->spontaneous() && !closeConfirmed_ && !ConfirmClose()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TMainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    RetranslateWindow(*this);
    Compare->ShowTexts();
    ShowPaused(Run.Paused());
    Form->Playfield->ViewChanged(); // the zoom field
    if (Run.Created())
        RefreshStatus();
}

TMainWindow::~TMainWindow()
{
    // The filter reads the form, which goes first: nothing it watches may call it afterwards.
    Form->Observe->Inspector->removeEventFilter(this);
    FrameBox->removeEventFilter(this);
    Run.RemoveListener(&rateListener_);
    Compare.reset();
    delete Form;
}

void TMainWindow::BuildCompareAction()
{
    Compare = std::make_unique<TComparison>(Run, *this, [this] { return Form->RadioGroup1->ItemIndex(); });
    Compare->Refused = [this](const QString& reason) { ShowNotice(reason); };
    Compare->Changed = [this] { ComparingChanged(); };
    Compare->SecondStepped = [this](const TWorld& world) { Form->Observe->AfterSecondFrame(world); };
    Compare->SecondMoved = [this](const TWorld& world) { Form->Observe->AfterSecondMove(world); };
    Files->Compare = Compare.get();
    CompareAction = MakeAction(this, "CompareAction", kCompareItem, kCompareTip, QStyle::SP_TitleBarNormalButton);
    CompareAction->setCheckable(true);
    connect(CompareAction, &QAction::toggled, this, [this](bool on) { SetComparing(on); });
}

void TMainWindow::SetComparing(bool on)
{
    if (on == Compare->Active())
        return;
    TStatus status = TStatus::Ok();
    if (on) {
        status = Run.Created() ? Compare->Start() : TStatus::Error(std::string());
    } else {
        QMessageBox box(QMessageBox::Question, ApplicationTitle(), Tr(kKeepQuestion), QMessageBox::NoButton, this);
        box.setObjectName(QStringLiteral("KeepBox"));
        QPushButton* first = box.addButton(Tr(kKeepFirst), QMessageBox::AcceptRole);
        QPushButton* second = box.addButton(Tr(kKeepSecond), QMessageBox::AcceptRole);
        QPushButton* cancel = box.addButton(Tr(kCancelButton), QMessageBox::RejectRole);
        first->setObjectName(QStringLiteral("KeepFirstButton"));
        second->setObjectName(QStringLiteral("KeepSecondButton"));
        cancel->setObjectName(QStringLiteral("KeepCancelButton"));
        box.setDefaultButton(first);
        box.setEscapeButton(cancel);
        box.exec();
        // Cancelled (Escape, Cancel, or the box closed): the comparison goes on as it was.
        const bool unsaved = Files->Unsaved();
        if (box.clickedButton() == first || box.clickedButton() == second)
            status = Compare->End(box.clickedButton() == first ? 1 : 2);
        // The future kept holds what was never saved.
        if (unsaved && !Compare->Active())
            Files->MarkUnsaved();
    }
    if (!status && !status.Message().empty())
        ShowNotice(QString::fromStdString(status.Message()));
    // A comparison started or ended tells of itself (Changed); one that did not start puts the
    // toggle back.
    if (Compare->Active() != on)
        ComparingChanged();
}

void TMainWindow::ComparingChanged()
{
    const QSignalBlocker quiet(CompareAction);
    CompareAction->setChecked(Compare->Active());
    if (!Compare->Active()) {
        Form->Observe->EndSecond(Compare->Kept() == 2);
        // The second pane's room goes back to the playfield, not to the docks that were beside it.
        QTimer::singleShot(0, this, [this] { ShrinkDocksToContent(); });
    } else {
        Form->Observe->BeginSecond(Compare->Second()->World());
        KeepDocksApart();
        // The second pane takes its room from the first (where the screen has room to spare,
        // the window grows by it instead), then the two share what there is.
        QTimer::singleShot(0, this, [this] {
            GrowForDocks();
            const int shared = Compare->Dock->width() + Form->Playfield->width();
            resizeDocks({Compare->Dock}, {shared / 2}, Qt::Horizontal);
        });
    }
    if (Run.Created())
        ShowMoved();
}

void TMainWindow::TRateListener::FrameStepped(const TWorld&)
{
    Window.rate_.Add(Window.Run.Clock(), Window.Run.FramesStepped());
    if (std::exchange(Window.statusDue_, false))
        Window.RefreshStatus();
}

void TMainWindow::BuildTimeBar()
{
    TimeBar = addToolBar(FromUtf8(kTimeBarCaption));
    TimeBar->setObjectName(QStringLiteral("TimeBar"));
    TimeBar->setMovable(false);
    TimeBar->setFloatable(false);
    TimeBar->setContextMenuPolicy(Qt::PreventContextMenu);
    TimeBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    PauseAction = MakeAction(this, "PauseAction", kPauseCaption, kPauseTip, QStyle::SP_MediaPause);
    PauseAction->setCheckable(true);
    connect(PauseAction, &QAction::toggled, this, [this](bool paused) { SetPaused(paused); });
    StepBackAction = MakeAction(this, "StepBackAction", kStepBackCaption, kStepBackTip, QStyle::SP_MediaSeekBackward);
    connect(StepBackAction, &QAction::triggered, this, [this] {
        Run.StepBackOnce();
        ShowMoved();
    });
    StepForwardAction = MakeAction(this, "StepForwardAction", kStepForwardCaption, kStepForwardTip,
                                   QStyle::SP_MediaSeekForward);
    connect(StepForwardAction, &QAction::triggered, this, [this] {
        Run.StepForwardOnce();
        ShowMoved();
    });
    ResetAction = MakeAction(this, "ResetAction", kResetCaption, kResetTip, QStyle::SP_MediaSkipBackward);
    connect(ResetAction, &QAction::triggered, this, [this] {
        Run.Reset();
        ShowMoved();
    });
    for (QAction* action : {PauseAction, StepBackAction, StepForwardAction, ResetAction})
        TimeBar->addAction(action);
    TimeBar->addSeparator();
    BuildRateControls();
    TimeBar->addSeparator();
    BuildTimeline();
}

void TMainWindow::BuildRateControls()
{
    auto* rateCaption = new QLabel(FromUtf8(kRateCaption));
    rateCaption->setToolTip(FromUtf8(kRateTip));
    rateCaption->setContentsMargins(4, 0, 4, 0);
    TimeBar->addWidget(rateCaption);
    RateBox = new QComboBox;
    RateBox->setObjectName(QStringLiteral("RateBox"));
    RateBox->setToolTip(FromUtf8(kRateTip));
    // The keyboard changes the rate with + and −; arrows stay free for stepping.
    RateBox->setFocusPolicy(Qt::NoFocus);
    for (const int rate : kRunRates)
        RateBox->addItem(rate == kAsFastAsPossible ? FromUtf8(kAsFastAsPossibleCaption) : QString::number(rate));
    RateBox->setCurrentIndex(int(std::find(std::begin(kRunRates), std::end(kRunRates), kDefaultRunRate) -
                                 std::begin(kRunRates)));
    connect(RateBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            Run.SetRate(kRunRates[index]);
    });
    TimeBar->addWidget(RateBox);
    FasterAction = MakeAction(this, "FasterAction", kFasterCaption, kRateTip, QStyle::SP_ArrowUp);
    connect(FasterAction, &QAction::triggered, this, [this] { SetRateIndex(RateBox->currentIndex() + 1); });
    SlowerAction = MakeAction(this, "SlowerAction", kSlowerCaption, kRateTip, QStyle::SP_ArrowDown);
    connect(SlowerAction, &QAction::triggered, this, [this] { SetRateIndex(RateBox->currentIndex() - 1); });
}

void TMainWindow::BuildTimeline()
{
    TimelineSlider = new TTimelineSlider;
    TimelineSlider->setObjectName(QStringLiteral("TimelineSlider"));
    TimelineSlider->setToolTip(FromUtf8(kTimelineTip));
    TimelineSlider->setFocusPolicy(Qt::NoFocus);
    TimelineSlider->setMinimumWidth(kTimelineMinWidth);
    TimelineSlider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Time reads left to right, as playback controls do in right-to-left interfaces too: the
    // start at the left, where ▶▶ and the Right key lead away from.
    TimelineSlider->setLayoutDirection(Qt::LeftToRight);
    TimelineSlider->setTracking(false);
    // While the handle is dragged the run follows it, a jump at a time: the moves that come in
    // during a jump are gathered into the next one.
    sliderJump_ = new QTimer(this);
    sliderJump_->setSingleShot(true);
    connect(sliderJump_, &QTimer::timeout, this,
            [this] { GoTo(TimelineSlider->FrameAt(TimelineSlider->sliderPosition())); });
    connect(TimelineSlider, &QSlider::sliderMoved, this, [this](int position) {
        const QSignalBlocker quiet(FrameBox);
        FrameBox->setValue(TimelineSlider->FrameAt(position));
        if (!sliderJump_->isActive())
            sliderJump_->start(0);
    });
    connect(TimelineSlider, &QSlider::valueChanged, this,
            [this](int position) { GoTo(TimelineSlider->FrameAt(position)); });
    TimeBar->addWidget(TimelineSlider);

    FrameBox = new TFrameBox;
    FrameBox->setObjectName(QStringLiteral("FrameBox"));
    FrameBox->setToolTip(FromUtf8(kFrameBoxTip));
    FrameBox->setFixedWidth(kFrameBoxWidth);
    FrameBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(FrameBox, &TFrameBox::FrameChanged, this, [this](int64_t frame) { GoTo(frame); });
    // Enter goes to the frame typed and Escape takes it back; either way the keys return to the
    // playfield.
    FrameBox->installEventFilter(this);
    TimeBar->addWidget(FrameBox);
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Form->Observe->Inspector && event->type() == QEvent::LayoutRequest)
        KeepInspectorWidth();
    if (watched == FrameBox && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            FrameBox->interpretText();
            ShowMoved();
            Form->GiveKeyboardToPlayfield();
            return true;
        }
        if (key == Qt::Key_Escape) {
            Form->GiveKeyboardToPlayfield();
            ShowMoved();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TMainWindow::event(QEvent* event)
{
    const bool handled = QMainWindow::event(event);
    // The frame is known once the window manager has put the window into it, which comes in
    // after the window is shown, with a move, a resize or the window made active.
    const QEvent::Type type = event->type();
    if (placed_ && !framed_ && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowActivate) &&
        frameGeometry() != geometry()) {
        framed_ = true;
        QTimer::singleShot(0, this, [this] { KeepOnScreen(); });
    }
    return handled;
}

void TMainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FitStatusFields();
}

void TMainWindow::FitStatusFields()
{
    // Whatever room the fields leave is the notices'; they get at least a little of it. While a
    // notice is shown, the fields that matter least step aside for it until it is whole; the
    // run's state and its frame stay.
    constexpr int kNoticeRoom = 80;
    constexpr int kFieldsThatStay = 2;
    const int wanted = notice_.isEmpty() ? kNoticeRoom
                                         : std::max(kNoticeRoom, NoticeLabel->fontMetrics().horizontalAdvance(notice_) +
                                                                     kStatusSpacing);
    int room = width() - kNoticeRoom;
    int rank = 0;
    for (QLabel* field : {RunLabel, FrameLabel, RateLabel, AntsLabel, FoodLabel, SeedLabel}) {
        const int need = field->minimumWidth() + statusBar()->layout()->spacing();
        const bool shown = need <= room && (rank++ < kFieldsThatStay || room - need + kNoticeRoom >= wanted);
        field->setVisible(shown);
        if (shown)
            room -= need;
    }
}

void TMainWindow::ShowNotice(const QString& text)
{
    // What does not fit even so ends in "…" (TNoticeLabel); its tip holds it whole.
    notice_ = text;
    NoticeLabel->setText(text);
    NoticeLabel->setToolTip(text);
    FitStatusFields();
    if (text.isEmpty())
        noticeTimeout_->stop();
    else
        noticeTimeout_->start(kNoticeMilliseconds);
}

void TMainWindow::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    // Room for the numbers a run reaches in its first minutes; a field grows beyond as it must.
    const QString some = QStringLiteral("0000");
    FrameLabel = MakeStatusLabel("FrameLabel", kStatusFrameTip, FromUtf8(kStatusFrame).arg(QStringLiteral("000000")));
    RateLabel = MakeStatusLabel("RateLabel", kStatusRateTip, FromUtf8(kStatusRate).arg(QStringLiteral("0000")));
    AntsLabel = MakeStatusLabel("AntsLabel", kStatusAntsTip, FromUtf8(kStatusAnts).arg(some, some, some, some));
    FoodLabel = MakeStatusLabel("FoodLabel", kStatusFoodTip, FromUtf8(kStatusFood).arg(some, some));
    SeedLabel = MakeStatusLabel("SeedLabel", kStatusSeedTip, FromUtf8(kStatusSeed).arg(QStringLiteral("0")));
    RunLabel = MakeStatusLabel("RunLabel", kStatusRunTip, FromUtf8(kStatusReplaying));
    // The counters keep their places; a notice takes what room is left and never pushes them.
    NoticeLabel = new TNoticeLabel;
    NoticeLabel->setObjectName(QStringLiteral("NoticeLabel"));
    NoticeLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    NoticeLabel->setMinimumWidth(0);
    bar->addWidget(NoticeLabel, 1);
    for (QLabel* label : {RunLabel, FrameLabel, RateLabel, AntsLabel, FoodLabel, SeedLabel})
        bar->addPermanentWidget(label);
    noticeTimeout_ = new QTimer(this);
    noticeTimeout_->setSingleShot(true);
    connect(noticeTimeout_, &QTimer::timeout, this, [this] { ShowNotice(QString()); });
}

void TMainWindow::BuildToolShortcuts()
{
    for (int tool = 0; tool < kToolCount; ++tool) {
        auto* action = new QAction(this);
        action->setObjectName(QStringLiteral("ToolAction%1").arg(tool));
        action->setText(FromUtf8(kToolShortcutTip).arg(FromUtf8(kToolCaptions[tool])));
        action->setShortcuts(KeysOf(qPrintable(action->objectName())));
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, tool] { Form->SelectTool(tool); });
        addAction(action);
        ToolActions << action;
    }
}

void TMainWindow::BuildFileActions()
{
    struct TFileAction {
        QAction*& Action;
        const char* Name;
        const char* Caption;
        std::function<void(TFileCommands&)> Command;
    };
    const TFileAction commands[] = {
        {SaveStateAction, "SaveStateAction", kSaveStateItem, &TFileCommands::SaveStateClick},
        {OpenStateAction, "OpenStateAction", kOpenStateItem, &TFileCommands::OpenStateClick},
        {SaveSessionAction, "SaveSessionAction", kSaveSessionItem, &TFileCommands::SaveSessionClick},
        {OpenSessionAction, "OpenSessionAction", kOpenSessionItem, &TFileCommands::OpenSessionClick},
        {SavePictureAction, "SavePictureAction", kSavePictureItem, &TFileCommands::SavePictureClick},
        {ExportVideoAction, "ExportVideoAction", kExportVideoItem, &TFileCommands::ExportVideoClick},
    };
    for (const TFileAction& command : commands) {
        command.Action = new QAction(FromUtf8(command.Caption), this);
        command.Action->setObjectName(QString::fromLatin1(command.Name));
        command.Action->setShortcuts(KeysOf(command.Name));
        command.Action->setShortcutContext(Qt::WindowShortcut);
        connect(command.Action, &QAction::triggered, this, [this, call = command.Command] {
            call(*Files);
            ShowMoved();
        });
        addAction(command.Action);
    }
    QuitAction = new QAction(FromUtf8(kQuitItem), this);
    QuitAction->setObjectName(QStringLiteral("QuitAction"));
    QuitAction->setShortcuts(KeysOf("QuitAction"));
    QuitAction->setShortcutContext(Qt::WindowShortcut);
    connect(QuitAction, &QAction::triggered, this, [this] {
        if (!ConfirmClose())
            return;
        closeConfirmed_ = true;
        close();
        closeConfirmed_ = false; // a close refused elsewhere asks again next time
    });
    addAction(QuitAction);
}

void TMainWindow::BuildZoomActions()
{
    TPlayfieldView* view = Form->Playfield;
    ZoomInAction = MakeAction(this, "ZoomInAction", kZoomInCaption, kZoomInTip, QStyle::SP_ArrowUp);
    connect(ZoomInAction, &QAction::triggered, view, [view] { view->ZoomIn(); });
    ZoomOutAction = MakeAction(this, "ZoomOutAction", kZoomOutCaption, kZoomOutTip, QStyle::SP_ArrowDown);
    connect(ZoomOutAction, &QAction::triggered, view, [view] { view->ZoomOut(); });
    ZoomFitAction = MakeAction(this, "ZoomFitAction", kZoomFitCaption, kZoomFitTip, QStyle::SP_TitleBarNormalButton);
    connect(ZoomFitAction, &QAction::triggered, view, [view] { view->ZoomFit(); });
    ZoomButton = new QToolButton;
    ZoomButton->setObjectName(QStringLiteral("ZoomButton"));
    ZoomButton->setToolTip(FromUtf8(kStatusZoomTip));
    ZoomButton->setFocusPolicy(Qt::NoFocus);
    ZoomButton->setAutoRaise(true);
    connect(ZoomButton, &QToolButton::clicked, ZoomFitAction, &QAction::trigger);
    ObserveBar->addSeparator();
    ObserveBar->addWidget(ZoomButton);
    view->ViewChanged = [this, view] {
        ZoomButton->setText(Tr(kStatusZoom).arg(qRound(view->Scale() * 100)));
    };
    view->ViewChanged();
}

void TMainWindow::BuildObserveBar()
{
    TObserveControls& observe = *Form->Observe;
    ObserveBar = addToolBar(FromUtf8(kObserveBarCaption));
    ObserveBar->setObjectName(QStringLiteral("ObserveBar"));
    ObserveBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction* toggle : {observe.ChartAction, observe.ActivityAction, observe.TrafficAction, observe.NewsAction})
        ObserveBar->addAction(toggle);

    const auto makeDock = [this](const char* name, const char* caption, QWidget* content) {
        auto* dock = new QDockWidget(FromUtf8(caption), this);
        dock->setObjectName(QString::fromLatin1(name));
        dock->setWidget(content);
        content->show();
        // Beside the form, where a screen has room to spare: below it, the form's side panel and
        // the dock would not both fit the height of a small screen.
        addDockWidget(Qt::LeftDockWidgetArea, dock);
        dock->hide();
        return dock;
    };
    observe.Inspector->setTitle(QString()); // the dock says what it is
    // Its width follows the tracked ant's numbers no more (KeepInspectorWidth).
    observe.Inspector->installEventFilter(this);
    InspectorDock = makeDock("InspectorDock", kInspectorDockCaption, observe.Inspector);
    ChartDock = makeDock("ChartDock", kChartDockCaption, observe.Chart);
    // The chart's data and its picture, from its menu (the right button on it).
    observe.Chart->setContextMenuPolicy(Qt::ActionsContextMenu);
    const auto addChartCommand = [this, &observe](const char* name, const char* text, void (TFileCommands::*click)()) {
        auto* action = new QAction(FromUtf8(text), observe.Chart);
        action->setObjectName(QString::fromLatin1(name));
        observe.Chart->addAction(action);
        connect(action, &QAction::triggered, this, [this, click] { (Files.get()->*click)(); });
    };
    addChartCommand("SaveChartDataAction", kSaveChartDataItem, &TFileCommands::SaveChartDataClick);
    addChartCommand("SaveChartPictureAction", kSaveChartPictureItem, &TFileCommands::SaveChartPictureClick);
    // These run while the window closes too, when the window itself is half gone: they hold on
    // to the docks, the form and the toggle, and reach the window only to show a dock, which
    // never happens while it closes.
    QDockWidget* chartDock = ChartDock;
    QDockWidget* inspectorDock = InspectorDock;
    TForm1* form = Form;
    // A dock takes its room from the playfield; where the screen has room to spare, the window
    // grows by it instead.
    const auto keepOnScreen = [this] {
        KeepDocksApart();
        QTimer::singleShot(0, this, [this] { GrowForDocks(); });
    };
    observe.ShowChart = [chartDock, keepOnScreen](bool shown) {
        chartDock->setVisible(shown);
        if (shown)
            keepOnScreen(); // the window may have grown by the dock
    };
    observe.ShowInspector = [inspectorDock, form, keepOnScreen] {
        const bool wasShown = inspectorDock->isVisible();
        inspectorDock->show();
        form->Observe->RefreshInspector(form->Run.World());
        if (!wasShown)
            keepOnScreen();
    };
    // Closing the chart's dock turns its toggle off; the window closing (or minimised) does not.
    QAction* chartAction = observe.ChartAction;
    connect(ChartDock, &QDockWidget::visibilityChanged, chartAction, [chartDock, chartAction](bool visible) {
        if (!visible && chartDock->isHidden())
            chartAction->setChecked(false);
    });
}

TStatus TMainWindow::Create(const std::string& dataDir, uint32_t seed)
{
    if (TStatus status = Form->FormCreate(dataDir, seed); !status)
        return status;
    if (const QPixmap ant = Form->BannerAnt(); !ant.isNull())
        setWindowIcon(QIcon(ant));
    // As designed where the screen has room; smaller where it has not (the playfield scales).
    const QRect available = screen() ? screen()->availableGeometry() : QRect();
    const QRect designed(kFormDesignedPos, sizeHint());
    setGeometry(available.isEmpty() ? designed : FitOnScreen(designed, available, minimumSizeHint()));
    RefreshStatus();
    refresh_->start(kRefreshMilliseconds);
    return TStatus::Ok();
}

QPoint TMainWindow::PlaceOnScreen(const QRect& frame, const QRect& available)
{
    const auto fit = [](int at, int length, int first, int room) {
        return length >= room ? first : std::clamp(at, first, first + room - length);
    };
    return {fit(frame.left(), frame.width(), available.left(), available.width()),
            fit(frame.top(), frame.height(), available.top(), available.height())};
}

QRect TMainWindow::FitOnScreen(const QRect& frame, const QRect& available, const QSize& minimum)
{
    const QSize size = frame.size().boundedTo(available.size()).expandedTo(minimum);
    const QRect sized(frame.topLeft(), size);
    return {PlaceOnScreen(sized, available), size};
}

void TMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!placed_) {
        placed_ = true;
        // The window manager's frame is known only once the window is up.
        QTimer::singleShot(0, this, [this] { KeepOnScreen(); });
    }
}

void TMainWindow::KeepDocksApart()
{
    // While two futures are compared, the second playfield has a column of its own beside the
    // form and the chart and the inspector share the next: stacked in one column, the three would
    // not fit the height of a small screen. Docks the user floated are left where they are.
    const auto docked = [this](QDockWidget* dock) {
        return !dock->isHidden() && !dock->isFloating() && dockWidgetArea(dock) == Qt::LeftDockWidgetArea;
    };
    if (!Compare->Active() || !docked(Compare->Dock))
        return;
    QDockWidget* column = nullptr; // the chart's and the inspector's
    for (QDockWidget* dock : {ChartDock, InspectorDock}) {
        if (!docked(dock))
            continue;
        if (column)
            splitDockWidget(column, dock, Qt::Vertical);
        else
            splitDockWidget(dock, Compare->Dock, Qt::Horizontal); // the second playfield nearer the first
        column = column ? column : dock;
    }
}

void TMainWindow::KeepInspectorWidth()
{
    // The inspector grows when its text needs it, with room for a few more digits, and never
    // narrows again: the playfield beside it keeps its zoom while the tracked ant's numbers change.
    QWidget* inspector = Form->Observe->Inspector;
    const int needed = inspector->sizeHint().width();
    if (needed > inspector->minimumWidth())
        inspector->setMinimumWidth(needed + inspector->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
}

void TMainWindow::ShrinkDocksToContent()
{
    QList<QDockWidget*> docks;
    QList<int> widths;
    for (QDockWidget* dock : {ChartDock, InspectorDock})
        if (!dock->isHidden() && !dock->isFloating() && dockWidgetArea(dock) == Qt::LeftDockWidgetArea) {
            docks << dock;
            widths << dock->sizeHint().width();
        }
    if (!docks.isEmpty())
        resizeDocks(docks, widths, Qt::Horizontal);
}

void TMainWindow::GrowForDocks()
{
    if (!screen() || isMaximized() || isFullScreen())
        return;
    const QSize decoration = frameGeometry().size() - size();
    const QSize room = screen()->availableGeometry().size() - decoration;
    resize(size().expandedTo(sizeHint()).boundedTo(room).expandedTo(size()));
    KeepOnScreen();
}

void TMainWindow::KeepOnScreen()
{
    if (!screen() || isMaximized() || isFullScreen())
        return;
    // The frame the window manager adds counts too; the client area is what is resized.
    const QRect frame = frameGeometry();
    const QSize decoration = frame.size() - size();
    const QRect fitted = FitOnScreen(frame, screen()->availableGeometry(), minimumSizeHint() + decoration);
    if (fitted.size() != frame.size())
        resize(fitted.size() - decoration);
    if (fitted.topLeft() != frame.topLeft())
        move(fitted.topLeft());
}

void TMainWindow::SetPaused(bool paused)
{
    Run.SetPaused(paused);
    ShowPaused(paused);
    RefreshStatus();
}

void TMainWindow::ShowPaused(bool paused)
{
    PauseAction->setText(Tr(paused ? kResumeCaption : kPauseCaption));
    PauseAction->setIcon(style()->standardIcon(paused ? QStyle::SP_MediaPlay : QStyle::SP_MediaPause));
    if (PauseAction->isChecked() != paused) {
        const QSignalBlocker quiet(PauseAction);
        PauseAction->setChecked(paused);
    }
}

void TMainWindow::SetRateIndex(int index)
{
    RateBox->setCurrentIndex(std::clamp(index, 0, RateBox->count() - 1));
}

void TMainWindow::GoTo(int64_t frame)
{
    Run.GoTo(frame);
    ShowMoved();
}

void TMainWindow::ShowMoved()
{
    RefreshStatus();
    // The frame field shows where the run is now, even while it has the keyboard.
    const QSignalBlocker quiet(FrameBox);
    FrameBox->setValue(Run.World().Frame);
}

void TMainWindow::RefreshStatus()
{
    statusDue_ = false;
    const TWorld& world = Run.World();
    const TTimeline& timeline = Run.Timeline();
    const bool paused = Run.Paused();

    Compare->Refresh();
    const TCensus census = TakeCensus(world);
    const QString texts[] = {
        Tr(paused ? kStatusPaused : Run.Replaying() ? kStatusReplaying : kStatusRunning),
        Tr(kStatusFrame).arg(world.Frame),
        Tr(kStatusRate).arg(paused ? 0 : qRound(rate_.Rate(Run.Clock()))),
        Tr(kStatusAnts).arg(census.Ants).arg(census.Walking).arg(census.Resting).arg(census.Carrying),
        Tr(kStatusFood).arg(world.Stats.FoodPickups).arg(world.Stats.FoodDeliveries),
        Tr(kStatusSeed).arg(world.StartSeed),
    };
    bool grown = false;
    int field = 0;
    for (QLabel* label : {RunLabel, FrameLabel, RateLabel, AntsLabel, FoodLabel, SeedLabel})
        grown |= SetStatusField(label, texts[field++]);
    if (grown)
        FitStatusFields();
    // A session played back to its end pauses the run by itself.
    if (PauseAction->isChecked() != paused)
        ShowPaused(paused);

    StepBackAction->setEnabled(paused && world.Frame > timeline.FirstFrame());
    StepForwardAction->setEnabled(paused);
    if (!TimelineSlider->isSliderDown()) {
        const QSignalBlocker quiet(TimelineSlider);
        TimelineSlider->SetFrames(timeline.FirstFrame(), timeline.LastFrame(), world.Frame);
    }
    {
        const QSignalBlocker quiet(FrameBox);
        FrameBox->setRange(timeline.FirstFrame(), timeline.LastFrame());
        if (!FrameBox->hasFocus())
            FrameBox->setValue(world.Frame);
    }
}

} // namespace antsim
