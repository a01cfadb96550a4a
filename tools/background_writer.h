#pragma once
// TBackgroundWriter: one thread of its own that runs the writing of a run's pictures (encoding
// them, writing files, feeding the video encoder) one job after another, while the run goes on
// with the next frame. One job at a time and none waiting: the caller hands over the next only
// once the last has ended, so memory holds at most one picture in flight.
//
// The thread is a QThread, so that Qt objects made in a job (the video encoder's process) can be
// used, and must be destroyed, by later jobs on the same thread.

#include "raster/status.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QThread;

namespace antsim {

class TBackgroundWriter {
public:
    using TJob = std::function<TStatus()>;

    /// Starts the thread; it waits for jobs.
    TBackgroundWriter();
    /// Waits for the job running, if any, then ends the thread.
    ~TBackgroundWriter();
    TBackgroundWriter(const TBackgroundWriter&) = delete;
    TBackgroundWriter& operator=(const TBackgroundWriter&) = delete;

    /// Waits until the last job handed over has ended; its failure, or Ok. A failure is said once.
    TStatus Wait();
    /// Hands `job` to the thread and returns at once. Only when no job runs (after Wait).
    void Start(TJob job);
    /// Start, then Wait: the job runs on the thread while the caller waits for it.
    TStatus Run(TJob job);

private:
    void Loop();

    std::mutex mutex_;
    std::condition_variable changed_;
    TJob job_;            // the job handed over and not yet ended; empty when the thread is idle
    TStatus ended_ = TStatus::Ok(); // how the last job ended
    bool quitting_ = false;
    std::unique_ptr<QThread> thread_;
};

} // namespace antsim
