#pragma once

#include <QObject>

class QSocketNotifier;

// Tells when the wall clock jumped: someone set the time, the time zone
// changed, or the computer woke from suspend (a QTimer counts none of them).
// The clock's jumps come from a timerfd that the kernel cancels when the
// clock is set; the zone from timedated, waking from logind's PrepareForSleep,
// both on the system bus. Where one is missing, the others still work.
class ClockChanges : public QObject {
    Q_OBJECT

public:
    explicit ClockChanges(QObject *parent = nullptr);
    ~ClockChanges() override;

signals:
    void changed();

private slots:
    void prepareForSleep(bool sleeping);
    void timeZoneMayHaveChanged();

private:
    void armClockWatch();
    void clockWatchFired();

    int timerFd_ = -1;
    QSocketNotifier *notifier_ = nullptr;
};
