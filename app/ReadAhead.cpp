/*
 * Runs jobs one at a time, in order, on a single thread that reads fontconfig's configuration
 * before the first.
 */
#include "app/ReadAhead.h"

#include <QFontMetrics>

#include <fontconfig/fontconfig.h>

ReadAhead::ReadAhead() : thread_([this] { work(); }) {}

ReadAhead::~ReadAhead()
{
    finish();
}

void ReadAhead::finish()
{
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wanted_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void ReadAhead::run(std::function<void()> job)
{
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wanted_.notify_all();
}

void ReadAhead::lookUpFonts(const QList<QFont> &fonts)
{
    run([fonts] {
        for (const QFont &font : fonts)
            QFontMetrics(font).height();
    });
}

void ReadAhead::work()
{
    FcInit();
    for (;;) {
        std::unique_lock lock(mutex_);
        wanted_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
        // Tested instead of ending_, so jobs still queued when finish() is called run before the
        // thread ends.
        if (jobs_.empty())
            return;
        const std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        // Released first, so run() never waits for a job in progress.
        lock.unlock();
        job();
    }
}
