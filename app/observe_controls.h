#pragma once
// TObserveControls: what the window shows of the ants beyond the playfield. Toggles for the chart
// (C) and the overlays (A, T, N), the ant inspector for the last ant marked, the live chart, and
// the overlays laid over the frames shown. The main window puts the toggles in a tool bar and the
// chart and the inspector in docks; the form calls it after each frame, press and move in time.
// It only ever reads the world.

#include "app/run_controller.h"
#include "view/ant_inspector.h"
#include "view/mark_history.h"
#include "view/overlays.h"
#include "view/series.h"
#include "view/series_chart.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

class QAction;

namespace antsim {

class TObserveControls : public QObject, public TRunListener {
public:
    /// Frames between two samples of the series.
    static constexpr int64_t kSampleEvery = 100;

    /// Toggles whose keys work in `owner`'s window; the chart and the inspector are hidden
    /// children of `owner` until a window puts them somewhere.
    explicit TObserveControls(QWidget* owner);
    /// Releases the chart and the inspector, wherever a window put them.
    ~TObserveControls() override;

    /// After every frame stepped forward: the overlays take it in, every kSampleEvery frames a
    /// sample is kept, and the inspector (when shown) follows its ant.
    void AfterFrame(const TWorld& world);
    /// After a press with the tracking tool: the last ant marked is inspected, and the inspector
    /// is shown when that is a newly marked ant.
    void AfterTrackPress(const TWorld& world);
    /// After the world moved otherwise than one frame forward (back or to another frame in
    /// time, or another state opened): the marks are read again, traffic and flashes start
    /// afresh, and samples past the frame reached are dropped.
    void AfterMove(const TWorld& world);
    /// What the playfield shows for the composed `frame` of `world`: the frame itself while
    /// nothing is drawn over it, else a copy with the overlays (alive until the next call).
    const QImage& FrameToShow(const QImage& frame, const TWorld& world);
    // As a listener of the run: frames stepped, moves, and presses with the tracking tool.
    void FrameStepped(const TWorld& world) override { AfterFrame(world); }
    void Moved(const TWorld& world) override { AfterMove(world); }
    void Acted(const TWorld& world, const TAction& action, bool taken) override;

    /// A second future of the run (`world`, just forked) is drawn in the chart beside it: its
    /// samples begin as the run's up to the fork, their common past. Then its frames and moves
    /// come in as the run's do, until EndSecond.
    void BeginSecond(const TWorld& world);
    void AfterSecondFrame(const TWorld& world);
    void AfterSecondMove(const TWorld& world);
    /// No second future drawn any more; when it was kept (the run is now it), its samples are the
    /// run's.
    void EndSecond(bool kept);

    /// The inspector shows the ant `world` has at the moment.
    void RefreshInspector(const TWorld& world);
    /// The toggles' texts and tips (with their keys) in the language in force.
    void Retranslate();

    /// The ant inspected: the last one marked that is still marked; kNoAnt when none.
    TAntId Inspected() const { return Marks.Last(); }
    bool ChartShown() const;

    /// Called when what the playfield shows changes between frames (an overlay turned on or off).
    std::function<void()> ShownChanged;
    /// Called to show or hide the chart, and to show the inspector; the window's docks.
    std::function<void(bool)> ShowChart;
    std::function<void()> ShowInspector;

    QAction* ChartAction = nullptr;
    QAction* ActivityAction = nullptr;
    QAction* TrafficAction = nullptr;
    QAction* NewsAction = nullptr;
    TAntInspector* Inspector = nullptr;
    TSeriesChart* Chart = nullptr;
    TOverlays Overlays;
    TMarkHistory Marks;
    /// Every sample since the start-up or the last move back (the chart thins its own copy).
    std::vector<TSeriesSample> Samples;
    /// The second future's, while one is drawn.
    std::optional<std::vector<TSeriesSample>> SecondSamples;

private:
    QAction* MakeToggle(const char* name, const char* text, const char* tip);
    void ShowToggleTexts(QAction* toggle);
    void SetChartShown(bool shown);
    void SetOverlay(TOverlay overlay, bool on);
    void KeepSample(const TWorld& world);
    /// The second future's samples into the chart, when shown.
    void ShowSecond();

    QWidget* owner_;
    QPointer<QWidget> chart_, inspector_; // unless their parent released them first
    QImage composed_;
    QElapsedTimer sinceRefresh_;
    int64_t lastFrame_ = -1; // the frame AfterFrame last saw
};

} // namespace antsim
