/*
 * Keeps a repeating reminder as a deadline, with a single-shot timer that only wakes to look at
 * it. apply() stops or starts the countdown, restart() begins a full interval, and tick() arms the
 * timer for what is left or, once the deadline has passed, begins the next interval and emits
 * timeout().
 */
#include "app/PopUpReminder.h"

#include <limits>

namespace {

int &minuteLength()
{
    static int milliseconds = 60000;
    return milliseconds;
}

} // namespace

void PopUpReminder::setMinuteLengthForTesting(int milliseconds)
{
    minuteLength() = milliseconds > 0 ? milliseconds : 60000;
}

PopUpReminder::PopUpReminder(QObject *parent) : QObject(parent)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &PopUpReminder::tick);
}

void PopUpReminder::apply(int intervalMinutes, bool enabled)
{
    const qint64 minutes = qBound(0, intervalMinutes, kMaxMinutes);
    // 71582 minutes make 4294920000 ms, too much for an int, so the product is taken in 64 bits;
    // arm() then covers it in two steps.
    const qint64 intervalMs = minutes * minuteLength();
    const bool changed = intervalMs != intervalMs_;
    intervalMs_ = intervalMs;
    if (!enabled || intervalMs_ == 0) {
        timer_.stop();
        counting_ = false;
        return;
    }
    if (changed || !counting_)
        restart();
}

qint64 PopUpReminder::remainingMs() const
{
    return counting_ ? deadline_.remainingTime() : -1;
}

void PopUpReminder::restart()
{
    deadline_.setRemainingTime(intervalMs_);
    counting_ = true;
    arm();
}

// QTimer takes an int, so long intervals are counted down in steps.
void PopUpReminder::arm()
{
    const qint64 remaining = qMax<qint64>(deadline_.remainingTime(), 0);
    timer_.start(int(qMin<qint64>(remaining, std::numeric_limits<int>::max())));
}

void PopUpReminder::tick()
{
    if (!counting_)
        return;
    if (!deadline_.hasExpired()) {
        arm();
        return;
    }
    // The next interval begins before the signal, so a slow slot does not delay it.
    deadline_.setRemainingTime(intervalMs_);
    arm();
    emit timeout();
}
