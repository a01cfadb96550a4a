/*
 * Keeps the series chart, overlays, marks and ant inspector in step with a world that is stepped,
 * moved in time or acted on. A stepped frame enters through AfterFrame, which feeds the overlays
 * and takes a sample when one is due; AfterMove instead cuts the samples back to the frame
 * reached. Samples are kept whether or not the chart is shown. The two paths share lastFrame_:
 * AfterFrame has to run before AfterMove for a single step to be recognised as already taken in.
 */
#include "app/observe_controls.h"

#include "app/key_table.h"
#include "app/language.h"
#include "app/texts.h"
#include "simulation/world.h"

#include <QAction>
#include <algorithm>

namespace antsim {

namespace {

// Beside the form on a small screen, stacked with the inspector.
constexpr int kChartMinimumWidth = 320;
constexpr int kChartMinimumHeight = 240;
// The inspector changes every frame; more than this often would only cost time.
constexpr qint64 kInspectorRefreshMs = 40;
// Where a toggle keeps the Persian sources of its text and tip.
constexpr const char* kTextSource = "_antsim_text_source";
constexpr const char* kTipSource = "_antsim_tip_source";

} // namespace

TObserveControls::TObserveControls(QWidget* owner) : QObject(owner), owner_(owner)
{
    ChartAction = MakeToggle("ChartAction", kChartActionText, kChartActionTip);
    ActivityAction = MakeToggle("ActivityAction", kActivityActionText, kActivityActionTip);
    TrafficAction = MakeToggle("TrafficAction", kTrafficActionText, kTrafficActionTip);
    NewsAction = MakeToggle("NewsAction", kNewsActionText, kNewsActionTip);
    connect(ChartAction, &QAction::toggled, this, [this](bool on) { SetChartShown(on); });
    connect(ActivityAction, &QAction::toggled, this, [this](bool on) { SetOverlay(TOverlay::Activity, on); });
    connect(TrafficAction, &QAction::toggled, this, [this](bool on) { SetOverlay(TOverlay::Traffic, on); });
    connect(NewsAction, &QAction::toggled, this, [this](bool on) { SetOverlay(TOverlay::News, on); });

    Inspector = new TAntInspector(owner);
    Inspector->hide();
    Chart = new TSeriesChart(owner);
    Chart->setMinimumSize(kChartMinimumWidth, kChartMinimumHeight);
    Chart->hide();
    chart_ = Chart;
    inspector_ = Inspector;
    sinceRefresh_.start();
}

// Both widgets were created with the owner as parent, so they would not go with this object by
// themselves.
TObserveControls::~TObserveControls()
{
    delete chart_.data();
    delete inspector_.data();
}

QAction* TObserveControls::MakeToggle(const char* name, const char* text, const char* tip)
{
    auto* action = new QAction(QString::fromUtf8(text), this);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(true);
    action->setShortcuts(KeysOf(name));
    // The key works wherever the keyboard is in the window, unless a field takes the letter.
    action->setShortcutContext(Qt::WindowShortcut);
    // The sources and the shortcuts have to be set before ShowToggleTexts, which reads both.
    action->setProperty(kTextSource, QByteArray(text));
    action->setProperty(kTipSource, QByteArray(tip));
    ShowToggleTexts(action);
    // Lets the key work even while no menu or tool bar holds the action.
    owner_->addAction(action);
    return action;
}

void TObserveControls::ShowToggleTexts(QAction* toggle)
{
    toggle->setText(Tr(toggle->property(kTextSource).toByteArray().constData()));
    toggle->setToolTip(Tr(toggle->property(kTipSource).toByteArray().constData()) + QStringLiteral(" (") +
                       toggle->shortcut().toString(QKeySequence::NativeText) + QLatin1Char(')'));
}

void TObserveControls::Retranslate()
{
    for (QAction* toggle : {ChartAction, ActivityAction, TrafficAction, NewsAction})
        ShowToggleTexts(toggle);
}

void TObserveControls::AfterFrame(const TWorld& world)
{
    lastFrame_ = world.Frame;
    Overlays.Observe(world);
    if (!Marks.Marked().empty())
        Marks.Update(world); // marked ants may have left the world
    if (world.Frame % kSampleEvery == 0)
        KeepSample(world);
    // With 40 ms between them, at most 25 refreshes a second start here, however fast the run
    // steps.
    if (Inspector->isVisible() && sinceRefresh_.elapsed() >= kInspectorRefreshMs)
        RefreshInspector(world);
}

namespace {

// A sample of `world` after `samples`; one that cannot continue them starts them afresh.
void AddSample(std::vector<TSeriesSample>& samples, const TWorld& world)
{
    const TSeriesSample sample = TakeSample(world);
    if (!samples.empty() && BreaksSeries(samples.back(), sample))
        samples.clear();
    samples.push_back(sample);
}

// After a move of `world` in time: samples past its frame go, and one of the frame reached
// comes when it is due.
void SampleMove(std::vector<TSeriesSample>& samples, const TWorld& world)
{
    // The frame reached goes too, so that sampling it again leaves no duplicate. If kSampleEvery
    // were 10, going from frame 47 back to 20 would drop 20, 30 and 40 and take 20 anew; going
    // back to 25 would keep 20 and add nothing.
    std::erase_if(samples, [&](const TSeriesSample& sample) { return sample.Frame >= world.Frame; });
    if (world.Frame % TObserveControls::kSampleEvery == 0)
        AddSample(samples, world);
}

} // namespace

void TObserveControls::KeepSample(const TWorld& world)
{
    AddSample(Samples, world);
    if (ChartShown())
        Chart->AddSample(Samples.back());
}

void TObserveControls::BeginSecond(const TWorld& world)
{
    // A copy, so the second future starts with the shared past and then grows without touching the
    // first one's series.
    SecondSamples = Samples;
    SampleMove(*SecondSamples, world);
    ShowSecond();
}

void TObserveControls::AfterSecondFrame(const TWorld& world)
{
    if (!SecondSamples || world.Frame % kSampleEvery != 0)
        return;
    AddSample(*SecondSamples, world);
    ShowSecond();
}

void TObserveControls::AfterSecondMove(const TWorld& world)
{
    if (!SecondSamples)
        return;
    SampleMove(*SecondSamples, world);
    ShowSecond();
}

void TObserveControls::EndSecond(bool kept)
{
    // A second future that is not kept leaves Samples as they were.
    if (kept && SecondSamples) {
        Samples = std::move(*SecondSamples);
        if (ChartShown())
            Chart->SetSamples(Samples);
    }
    SecondSamples.reset();
    Chart->SetSecondSamples(std::nullopt);
}

void TObserveControls::ShowSecond()
{
    if (ChartShown())
        Chart->SetSecondSamples(SecondSamples);
}

void TObserveControls::AfterTrackPress(const TWorld& world)
{
    // Read before the marks are updated, so the inspector is brought up only for an ant other than
    // the last one marked; pressing that one again does not reopen it.
    const TAntId before = Marks.Last();
    Marks.Update(world);
    RefreshInspector(world);
    if (Inspected() != kNoAnt && Inspected() != before && ShowInspector)
        ShowInspector();
}

void TObserveControls::Acted(const TWorld& world, const TAction& action, bool taken)
{
    if (taken && action.Kind == TAction::TKind::Press && action.Tool == kToolTrack)
        AfterTrackPress(world);
}

void TObserveControls::AfterMove(const TWorld& world)
{
    Marks.Update(world);
    RefreshInspector(world);
    // Marks and inspector are refreshed even then, but sampling the frame again or resetting the
    // overlays would undo what AfterFrame did.
    if (world.Frame == lastFrame_)
        return; // one frame forward, taken in already
    lastFrame_ = world.Frame;
    Overlays.Reset();
    SampleMove(Samples, world);
    if (ChartShown())
        Chart->SetSamples(Samples);
}

// Returns either the caller's own frame or composed_, which the next composed picture overwrites,
// so the reference is for use at once.
const QImage& TObserveControls::FrameToShow(const QImage& frame, const TWorld& world)
{
    if (!Overlays.Draws(Inspected()))
        return frame;
    Overlays.Compose(frame, world, Inspected(), composed_);
    return composed_;
}

void TObserveControls::RefreshInspector(const TWorld& world)
{
    sinceRefresh_.restart();
    Inspector->ShowAnt(world, Inspected());
}

bool TObserveControls::ChartShown() const { return ChartAction->isChecked(); }

void TObserveControls::SetChartShown(bool shown)
{
    // A hidden chart is sent no new samples, so it gets both series whole here to catch up.
    if (shown) {
        Chart->SetSamples(Samples);
        Chart->SetSecondSamples(SecondSamples);
    }
    if (ShowChart)
        ShowChart(shown);
}

void TObserveControls::SetOverlay(TOverlay overlay, bool on)
{
    Overlays.SetEnabled(overlay, on);
    if (ShownChanged)
        ShownChanged();
}

} // namespace antsim
