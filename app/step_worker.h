#pragma once
// TStepWorker: a thread of its own that runs one job at a time while its owner does something
// else: the window's world steps there while the window answers its user, and the second world of
// a comparison beside it.

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace antsim {

class TStepWorker {
public:
    TStepWorker();
    /// Waits for a job under way, then ends the thread.
    ~TStepWorker();
    TStepWorker(const TStepWorker&) = delete;
    TStepWorker& operator=(const TStepWorker&) = delete;

    /// Runs `job` on the worker's thread; the caller goes on at once. One job at a time: Wait
    /// before starting the next. `done`, when given, is called on the worker's thread once the
    /// job counts as done (Busy false, Wait returns), whether it failed or not.
    void Start(std::function<void()> job, std::function<void()> done = {});
    /// Waits until the job started last is done; rethrows what it threw.
    void Wait();
    /// Whether the job started last is still under way; never waits for it.
    bool Busy();

private:
    void Loop();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> job_;
    std::function<void()> done_;
    bool busy_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread thread_; // last: it starts once everything it uses is there
};

} // namespace antsim
