// How soon the window answers its user while a heavy run goes on: the whole window at
// kAnswerAnts ants, at the default rate, measured rather than tested by a timer. A key typed into
// the count field is posted as the window system posts it, and timed until the field has painted
// the new text ("key_ms": key to screen); a click on the File menu's title is timed until the
// menu has painted ("menu_ms"). Each is tried kTries times, kGapMs apart, and the median and the
// worst are reported. Argument 1: the frames step off the window's thread, as the window runs
// them; 0: on it, as before, for comparison. Under Xvfb (bench/run.sh) the figures are the
// window's on a real X server.

#include "app/form.h"
#include "app/main_window.h"
#include "bench/bench_world.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace antsim;

namespace {

constexpr int kAnswerAnts = 100000;
constexpr int kTries = 15;
constexpr int kGapMs = 150;
constexpr int kGiveUpMs = 30000;

// Notes when `watched` paints, from a moment on.
class TPaintWatch : public QObject {
public:
    explicit TPaintWatch(QWidget* watched) : watched_(watched) { watched->installEventFilter(this); }
    ~TPaintWatch() override { watched_->removeEventFilter(this); }
    void Arm() { painted = false; }
    bool painted = false;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == watched_ && event->type() == QEvent::Paint)
            painted = true;
        return false;
    }

private:
    QWidget* watched_;
};

// Milliseconds from posting until `done`; the event loop turns meanwhile.
double Answer(const std::function<void()>& post, const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    post();
    while (!done() && clock.elapsed() < kGiveUpMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
    return double(clock.nsecsElapsed()) / 1e6;
}

void Pause(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void Report(benchmark::State& state, const char* name, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    state.counters[std::string(name) + "_median_ms"] = times[times.size() / 2];
    state.counters[std::string(name) + "_max_ms"] = times.back();
}

void BM_WindowAnswers(benchmark::State& state)
{
    const bool offThread = state.range(0) != 0;
    for (auto _ : state) {
        TMainWindow window;
        if (TStatus status = window.Create(BenchDataDir()); !status) {
            state.SkipWithError(status.Message().c_str());
            return;
        }
        window.show();
        Pause(500);
        if (!offThread)
            window.Run.StepOffThread(nullptr);
        TAction count;
        count.Kind = TAction::TKind::Count;
        count.Text = std::to_string(kAnswerAnts);
        window.Run.Act(count);
        Pause(2000); // the crowd spreads out, the loop settles into its pace

        // What is measured is a window answering while a crowd steps: the crowd must be there
        // and its frames must go on through the measurement.
        if (window.Run.World().Ants.size() != size_t(kAnswerAnts)) {
            state.SkipWithError("the crowd was not made: the count was refused");
            return;
        }
        const int64_t firstFrame = window.Run.World().Frame;
        QLineEdit* field = window.Form->Edit1;
        field->setFocus(Qt::OtherFocusReason);
        field->clear();
        TPaintWatch fieldPaints(field);
        std::vector<double> keys;
        for (int i = 0; i < kTries; ++i) {
            const QString before = field->text();
            fieldPaints.Arm();
            keys.push_back(Answer(
                [&] {
                    QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, "1"));
                    QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyRelease, Qt::Key_1, Qt::NoModifier, "1"));
                },
                [&] { return field->text() != before && fieldPaints.painted; }));
            Pause(kGapMs);
        }

        QMenuBar* bar = window.menuBar();
        QAction* fileTitle = bar->actions().value(0);
        QMenu* fileMenu = fileTitle ? fileTitle->menu() : nullptr;
        if (!fileMenu) {
            state.SkipWithError("the menu bar has no File menu to open");
            return;
        }
        std::vector<double> menus;
        {
            TPaintWatch menuPaints(fileMenu);
            for (int i = 0; i < kTries; ++i) {
                menuPaints.Arm();
                const QPoint at = bar->actionGeometry(fileTitle).center();
                menus.push_back(Answer(
                    [&] {
                        QCoreApplication::postEvent(bar, new QMouseEvent(QEvent::MouseButtonPress, at, bar->mapToGlobal(at),
                                                                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
                        QCoreApplication::postEvent(bar, new QMouseEvent(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at),
                                                                         Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
                    },
                    [&] { return fileMenu->isVisible() && menuPaints.painted; }));
                fileMenu->hide();
                Pause(kGapMs);
            }
        }
        const int64_t frames = window.Run.World().Frame - firstFrame;
        window.Run.SetPaused(true);
        if (frames < 2 * kTries) {
            state.SkipWithError("the frames stood still while the window was measured");
            return;
        }
        if (std::any_of(keys.begin(), keys.end(), [](double ms) { return ms >= kGiveUpMs; }) ||
            std::any_of(menus.begin(), menus.end(), [](double ms) { return ms >= kGiveUpMs; })) {
            state.SkipWithError("a key or the menu never showed");
            return;
        }
        Report(state, "key", keys);
        Report(state, "menu", menus);
        state.counters["frames"] = double(frames);
        state.counters["ants"] = double(window.Run.World().Ants.size());
        window.Run.SetPaused(true);
    }
}
BENCHMARK(BM_WindowAnswers)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
