#pragma once
// TFrameLoop: the window's frame loop. A timer turns the run's frames whenever they fall due at
// the chosen rate; it turns while the run runs and stops while it is paused. The frames step off
// the window's thread, one at a time: a turn takes in the frame that ended, shows it when a
// picture is due and starts the next. After a failure the frames wait for the user's next input
// (a key or the mouse anywhere in the program).

#include "app/run_controller.h"

#include <QObject>
#include <functional>

class QTimer;

namespace antsim {

class TFrameLoop : public QObject, private TRunListener {
public:
    /// A loop over `run` (which must outlive it) with its timer owned by `parent`.
    TFrameLoop(TRunController& run, QObject* parent);
    ~TFrameLoop() override;

    /// Starts or stops the timer as the run runs or not.
    void Update();
    /// Stops the timer for good, until the next Update.
    void Stop();
    /// Whether the timer is turning.
    bool Turning() const;
    QTimer* Timer() const { return timer_; }

    /// Whether a picture is wanted after the frames of a turn; always, unless set.
    std::function<bool()> PicturesWanted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RunChanged() override { Update(); }
    void Turn();
    /// A frame ended off the thread: the next turn at once, unless the loop was stopped.
    void FrameDone();

    TRunController& run_;
    QTimer* timer_;
    bool resumeOnInput_ = false;
};

} // namespace antsim
