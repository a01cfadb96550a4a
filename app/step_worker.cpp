/*
 * Runs one job at a time on a single long-lived thread. Start hands a job over under the mutex,
 * the loop runs it unlocked, and Wait blocks until it ends and rethrows its exception.
 */
#include "app/step_worker.h"

namespace antsim {

TStepWorker::TStepWorker() : thread_([this] { Loop(); }) {}

TStepWorker::~TStepWorker()
{
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !busy_; });
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

// Needs the previous job ended: that job's end clears busy_, so one handed over meanwhile would be
// lost.
void TStepWorker::Start(std::function<void()> job, std::function<void()> done)
{
    {
        const std::lock_guard lock(mutex_);
        job_ = std::move(job);
        done_ = std::move(done);
        busy_ = true;
        failure_ = nullptr;
    }
    changed_.notify_all();
}

void TStepWorker::Wait()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    // Exchanged for null, so a failure is thrown once and a second Wait returns normally.
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
}

bool TStepWorker::Busy()
{
    const std::lock_guard lock(mutex_);
    return busy_;
}

void TStepWorker::Loop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return busy_ || stopping_; });
        if (!busy_)
            return;
        std::function<void()> job = std::move(job_);
        std::function<void()> done = std::move(done_);
        lock.unlock();
        std::exception_ptr failure;
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        failure_ = failure;
        busy_ = false;
        changed_.notify_all();
        // Called unlocked and after busy_ fell, so done may itself call Busy or Start without
        // deadlock.
        if (done) {
            lock.unlock();
            done();
            lock.lock();
        }
    }
}

} // namespace antsim
