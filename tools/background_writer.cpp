/*
 * Hands one job at a time to a thread through job_, which doubles as the busy flag: Start fills
 * it, Loop empties it after the job returns, and Wait sleeps until then.
 */
#include "tools/background_writer.h"

#include <QThread>
#include <cassert>
#include <utility>

namespace antsim {

TBackgroundWriter::TBackgroundWriter() : thread_(QThread::create([this] { Loop(); }))
{
    thread_->start();
}

TBackgroundWriter::~TBackgroundWriter()
{
    {
        std::unique_lock lock(mutex_);
        // Loop tests quitting_ before job_, so setting it earlier could drop a job not yet begun.
        changed_.wait(lock, [this] { return !job_; });
        quitting_ = true;
    }
    changed_.notify_all();
    thread_->wait();
}

TStatus TBackgroundWriter::Wait()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !job_; });
    return std::exchange(ended_, TStatus::Ok());
}

void TBackgroundWriter::Start(TJob job)
{
    {
        std::lock_guard lock(mutex_);
        assert(!job_ && "a job is still running");
        job_ = std::move(job);
    }
    changed_.notify_all();
}

TStatus TBackgroundWriter::Run(TJob job)
{
    Start(std::move(job));
    return Wait();
}

void TBackgroundWriter::Loop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return job_ || quitting_; });
        if (quitting_)
            return;
        // The job runs unlocked: the caller may look whether it ended meanwhile.
        TJob job = job_;
        // job_ was copied, not moved, so it stays set and Wait keeps blocking while the job runs.
        lock.unlock();
        TStatus status = job();
        lock.lock();
        // Overwrites an earlier failure that no Wait has collected.
        ended_ = std::move(status);
        job_ = nullptr;
        changed_.notify_all();
    }
}

} // namespace antsim
