#include "desktop/ClockChanges.h"

#include <QDBusConnection>
#include <QSocketNotifier>
#include <limits>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

ClockChanges::ClockChanges(QObject *parent) : QObject(parent)
{
    timerFd_ = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timerFd_ >= 0) {
        armClockWatch();
        notifier_ = new QSocketNotifier(timerFd_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &ClockChanges::clockWatchFired);
    }
    // Matched by path and interface, not by the services' names: timedated
    // starts on demand and sends its change at once, before the bus
    // connection would have learnt who owns the name, and the change is lost.
    // A signal from anyone else costs no more than a re-armed timer.
    QDBusConnection system = QDBusConnection::systemBus();
    system.connect(QString(), QStringLiteral("/org/freedesktop/login1"),
                   QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                   SLOT(prepareForSleep(bool)));
    system.connect(QString(), QStringLiteral("/org/freedesktop/timedate1"),
                   QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"), this,
                   SLOT(timeZoneMayHaveChanged()));
}

ClockChanges::~ClockChanges()
{
    if (timerFd_ >= 0)
        ::close(timerFd_);
}

// A timer far in the future that never fires but is cancelled, waking the
// descriptor with ECANCELED, whenever the clock is set.
void ClockChanges::armClockWatch()
{
    itimerspec far {};
    far.it_value.tv_sec = std::numeric_limits<time_t>::max() / 2;
    ::timerfd_settime(timerFd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &far, nullptr);
}

void ClockChanges::clockWatchFired()
{
    std::uint64_t expirations = 0;
    const ssize_t got = ::read(timerFd_, &expirations, sizeof expirations);
    if (got < 0 && errno == ECANCELED) {
        armClockWatch();
        emit changed();
    }
}

void ClockChanges::timeZoneMayHaveChanged()
{
    // The C library reads the zone's file again only when asked to.
    ::tzset();
    emit changed();
}

void ClockChanges::prepareForSleep(bool sleeping)
{
    if (!sleeping)
        emit changed();
}
