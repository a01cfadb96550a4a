#include "app/main_window.h"

#include "app/language.h"
#include "app/main_menu.h"
#include "app/texts.h"
#include "app/window_font.h"
#include "app/window_language.h"
#include "simulation/census.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <limits>

namespace antsim {

namespace {

constexpr int kRefreshMilliseconds = 100;
constexpr int kRateSampleMilliseconds = 500;
constexpr int kNoticeMilliseconds = 8000;
// The timeline takes what the tool bar leaves; the frame field holds eight digits.
constexpr int kTimelineMinWidth = 200;
constexpr int kFrameBoxWidth = 80;
constexpr int kStatusSpacing = 12;

QString FromUtf8(const char* text) { return QString::fromUtf8(text); }

QAction* MakeAction(QWidget* parent, const char* name, const char* caption, const char* tip,
                    QStyle::StandardPixmap icon, const QList<QKeySequence>& keys)
{
    auto* action = new QAction(parent->style()->standardIcon(icon), FromUtf8(caption), parent);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(FromUtf8(tip));
    action->setShortcuts(keys);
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

int ToInt(int64_t frame) { return int(std::min<int64_t>(frame, std::numeric_limits<int>::max())); }

} // namespace

TMainWindow::TMainWindow(QWidget* parent) : QMainWindow(parent, kFormWindowFlags)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(FormCaption());
    setLayoutDirection(Qt::RightToLeft);
    setFont(WindowFont());
    Form = new TForm1(Run, this);
    setCentralWidget(Form);
    Files = new TFileCommands(this, Run, *Form);
    BuildTimeBar();
    BuildStatusBar();
    BuildToolShortcuts();
    BuildFileActions();
    BuildObserveBar();
    Menu = new TMainMenu(*this);
    Form->ShowNotice = [this](const QString& text) { statusBar()->showMessage(text, kNoticeMilliseconds); };
    // The form's size decides the window's: it cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    refresh_ = new QTimer(this);
    connect(refresh_, &QTimer::timeout, this, [this] { RefreshStatus(); });
    // Built with its Persian texts: into the language in force.
    RetranslateWindow(*this);
}

void TMainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    RetranslateWindow(*this);
    ShowPaused(Run.Paused());
    if (Run.Created())
        RefreshStatus();
}

void TMainWindow::BuildTimeBar()
{
    TimeBar = addToolBar(FromUtf8(kTimeBarCaption));
    TimeBar->setObjectName(QStringLiteral("TimeBar"));
    TimeBar->setMovable(false);
    TimeBar->setFloatable(false);
    TimeBar->setContextMenuPolicy(Qt::PreventContextMenu);
    TimeBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    PauseAction = MakeAction(this, "PauseAction", kPauseCaption, kPauseTip, QStyle::SP_MediaPause, {Qt::Key_Space});
    PauseAction->setCheckable(true);
    connect(PauseAction, &QAction::toggled, this, [this](bool paused) { SetPaused(paused); });
    StepBackAction = MakeAction(this, "StepBackAction", kStepBackCaption, kStepBackTip, QStyle::SP_MediaSeekBackward,
                                {Qt::Key_Left});
    connect(StepBackAction, &QAction::triggered, this, [this] {
        Run.StepBackOnce();
        ShowMoved();
    });
    StepForwardAction = MakeAction(this, "StepForwardAction", kStepForwardCaption, kStepForwardTip,
                                   QStyle::SP_MediaSeekForward, {Qt::Key_Right});
    connect(StepForwardAction, &QAction::triggered, this, [this] {
        Run.StepForwardOnce();
        ShowMoved();
    });
    ResetAction = MakeAction(this, "ResetAction", kResetCaption, kResetTip, QStyle::SP_MediaSkipBackward,
                             {QKeySequence(Qt::CTRL | Qt::Key_R)});
    connect(ResetAction, &QAction::triggered, this, [this] {
        Run.Reset();
        ShowMoved();
    });
    for (QAction* action : {PauseAction, StepBackAction, StepForwardAction, ResetAction})
        TimeBar->addAction(action);
    TimeBar->addSeparator();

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
    FasterAction = MakeAction(this, "FasterAction", kFasterCaption, kRateTip, QStyle::SP_ArrowUp,
                              {Qt::Key_Plus, QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)});
    connect(FasterAction, &QAction::triggered, this, [this] { SetRateIndex(RateBox->currentIndex() + 1); });
    SlowerAction = MakeAction(this, "SlowerAction", kSlowerCaption, kRateTip, QStyle::SP_ArrowDown,
                              {Qt::Key_Minus, QKeySequence(Qt::KeypadModifier | Qt::Key_Minus)});
    connect(SlowerAction, &QAction::triggered, this, [this] { SetRateIndex(RateBox->currentIndex() - 1); });
    TimeBar->addSeparator();

    TimelineSlider = new QSlider(Qt::Horizontal);
    TimelineSlider->setObjectName(QStringLiteral("TimelineSlider"));
    TimelineSlider->setToolTip(FromUtf8(kTimelineTip));
    TimelineSlider->setFocusPolicy(Qt::NoFocus);
    TimelineSlider->setMinimumWidth(kTimelineMinWidth);
    TimelineSlider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A jump can take a moment: it is made when the handle is let go, not at every move.
    TimelineSlider->setTracking(false);
    connect(TimelineSlider, &QSlider::sliderMoved, this, [this](int frame) {
        const QSignalBlocker quiet(FrameBox);
        FrameBox->setValue(frame);
    });
    connect(TimelineSlider, &QSlider::valueChanged, this, [this](int frame) { GoTo(frame); });
    TimeBar->addWidget(TimelineSlider);

    FrameBox = new QSpinBox;
    FrameBox->setObjectName(QStringLiteral("FrameBox"));
    FrameBox->setToolTip(FromUtf8(kFrameBoxTip));
    FrameBox->setFixedWidth(kFrameBoxWidth);
    FrameBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FrameBox->setKeyboardTracking(false);
    FrameBox->setRange(0, 0);
    connect(FrameBox, &QSpinBox::valueChanged, this, [this](int frame) { GoTo(frame); });
    TimeBar->addWidget(FrameBox);
}

void TMainWindow::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(false);
    const QString many = QStringLiteral("100000");
    FrameLabel = MakeStatusLabel("FrameLabel", kStatusFrameTip, FromUtf8(kStatusFrame).arg(QStringLiteral("10000000")));
    RateLabel = MakeStatusLabel("RateLabel", kStatusRateTip, FromUtf8(kStatusRate).arg(QStringLiteral("10000")));
    AntsLabel = MakeStatusLabel("AntsLabel", kStatusAntsTip, FromUtf8(kStatusAnts).arg(many, many, many, many));
    FoodLabel = MakeStatusLabel("FoodLabel", kStatusFoodTip, FromUtf8(kStatusFood).arg(many, many));
    SeedLabel = MakeStatusLabel("SeedLabel", kStatusSeedTip, FromUtf8(kStatusSeed).arg(QStringLiteral("0")));
    RunLabel = MakeStatusLabel("RunLabel", kStatusRunTip, FromUtf8(kStatusReplaying));
    for (QLabel* label : {RunLabel, FrameLabel, RateLabel, AntsLabel, FoodLabel, SeedLabel})
        bar->addPermanentWidget(label);
    // A notice takes the room of the food counters and the seed while it shows.
    connect(bar, &QStatusBar::messageChanged, this, [this](const QString& message) {
        FoodLabel->setVisible(message.isEmpty());
        SeedLabel->setVisible(message.isEmpty());
    });
}

void TMainWindow::BuildToolShortcuts()
{
    for (int tool = 0; tool < kToolCount; ++tool) {
        auto* action = new QAction(this);
        action->setObjectName(QStringLiteral("ToolAction%1").arg(tool));
        action->setText(FromUtf8(kToolShortcutTip).arg(FromUtf8(kToolCaptions[tool])));
        action->setShortcuts({QKeySequence(Qt::Key_1 + tool), QKeySequence(Qt::KeypadModifier | (Qt::Key_1 + tool))});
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
        QKeySequence Keys;
        void (TFileCommands::*Command)();
    };
    const TFileAction commands[] = {
        {SaveStateAction, "SaveStateAction", kSaveStateItem, QKeySequence::Save, &TFileCommands::SaveStateClick},
        {OpenStateAction, "OpenStateAction", kOpenStateItem, QKeySequence::Open, &TFileCommands::OpenStateClick},
        {SaveSessionAction, "SaveSessionAction", kSaveSessionItem, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
         &TFileCommands::SaveSessionClick},
        {OpenSessionAction, "OpenSessionAction", kOpenSessionItem, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
         &TFileCommands::OpenSessionClick},
        {SavePictureAction, "SavePictureAction", kSavePictureItem, QKeySequence(Qt::CTRL | Qt::Key_P),
         &TFileCommands::SavePictureClick},
        {ExportVideoAction, "ExportVideoAction", kExportVideoItem, QKeySequence(Qt::CTRL | Qt::Key_E),
         &TFileCommands::ExportVideoClick},
    };
    for (const TFileAction& command : commands) {
        command.Action = new QAction(FromUtf8(command.Caption), this);
        command.Action->setObjectName(QString::fromLatin1(command.Name));
        command.Action->setShortcut(command.Keys);
        command.Action->setShortcutContext(Qt::WindowShortcut);
        connect(command.Action, &QAction::triggered, this, [this, call = command.Command] {
            (Files->*call)();
            ShowMoved();
        });
        addAction(command.Action);
    }
    QuitAction = new QAction(FromUtf8(kQuitItem), this);
    QuitAction->setObjectName(QStringLiteral("QuitAction"));
    QuitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QuitAction->setShortcutContext(Qt::WindowShortcut);
    connect(QuitAction, &QAction::triggered, this, &QWidget::close);
    addAction(QuitAction);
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
        // Below the form: beside it the window would outgrow a 1280-dot-wide screen.
        addDockWidget(Qt::BottomDockWidgetArea, dock);
        dock->hide();
        return dock;
    };
    observe.Inspector->setTitle(QString()); // the dock says what it is
    InspectorDock = makeDock("InspectorDock", kInspectorDockCaption, observe.Inspector);
    ChartDock = makeDock("ChartDock", kChartDockCaption, observe.Chart);
    // These run while the window closes too, when the window itself is half gone: they hold on
    // to the docks, the form and the toggle, and reach the window only to show a dock, which
    // never happens while it closes.
    QDockWidget* chartDock = ChartDock;
    QDockWidget* inspectorDock = InspectorDock;
    TForm1* form = Form;
    const auto keepOnScreen = [this] { QTimer::singleShot(0, this, [this] { KeepOnScreen(); }); };
    observe.ShowChart = [chartDock, keepOnScreen](bool shown) {
        chartDock->setVisible(shown);
        if (shown)
            keepOnScreen(); // the window has grown by the dock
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
    adjustSize();
    const QRect available = screen() ? screen()->availableGeometry() : QRect();
    const QRect designed(kFormDesignedPos, size());
    move(available.isEmpty() ? designed.topLeft() : PlaceOnScreen(designed, available));
    rateClock_.start();
    rateFrames_ = Run.FramesStepped();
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

void TMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!placed_) {
        placed_ = true;
        // The window manager's frame is known only once the window is up.
        QTimer::singleShot(0, this, [this] { KeepOnScreen(); });
    }
}

void TMainWindow::KeepOnScreen()
{
    if (!screen())
        return;
    const QRect frame = frameGeometry();
    const QPoint to = PlaceOnScreen(frame, screen()->availableGeometry());
    if (to != frame.topLeft())
        move(to);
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
    FrameBox->setValue(ToInt(Run.World().Frame));
}

void TMainWindow::RefreshStatus()
{
    const TWorld& world = Run.World();
    const TTimeline& timeline = Run.Timeline();
    const bool paused = Run.Paused();

    if (rateClock_.isValid() && rateClock_.elapsed() >= kRateSampleMilliseconds) {
        framesPerSecond_ = double(Run.FramesStepped() - rateFrames_) * 1000.0 / double(rateClock_.restart());
        rateFrames_ = Run.FramesStepped();
    }
    const TCensus census = TakeCensus(world);
    FrameLabel->setText(Tr(kStatusFrame).arg(world.Frame));
    RateLabel->setText(Tr(kStatusRate).arg(paused ? 0 : qRound(framesPerSecond_)));
    AntsLabel->setText(Tr(kStatusAnts).arg(census.Ants).arg(census.Walking).arg(census.Resting).arg(census.Carrying));
    FoodLabel->setText(Tr(kStatusFood).arg(world.Stats.FoodPickups).arg(world.Stats.FoodDeliveries));
    SeedLabel->setText(Tr(kStatusSeed).arg(world.StartSeed));
    RunLabel->setText(Tr(paused ? kStatusPaused : Run.Replaying() ? kStatusReplaying : kStatusRunning));
    // A session played back to its end pauses the run by itself.
    if (PauseAction->isChecked() != paused)
        ShowPaused(paused);

    StepBackAction->setEnabled(paused && world.Frame > timeline.FirstFrame());
    StepForwardAction->setEnabled(paused);
    if (!TimelineSlider->isSliderDown()) {
        const QSignalBlocker quiet(TimelineSlider);
        TimelineSlider->setRange(ToInt(timeline.FirstFrame()), ToInt(timeline.LastFrame()));
        TimelineSlider->setValue(ToInt(world.Frame));
    }
    {
        const QSignalBlocker quiet(FrameBox);
        FrameBox->setRange(ToInt(timeline.FirstFrame()), ToInt(timeline.LastFrame()));
        if (!FrameBox->hasFocus())
            FrameBox->setValue(ToInt(world.Frame));
    }
}

} // namespace antsim
