#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

// The reminder timer. It fires every interval while it is on. Applying the
// stored schedule restarts the countdown only when the interval changes or
// the reminder goes from off to on, so re-reading unchanged settings leaves a
// running countdown alone. An interval of 0 (or a negative one) never fires;
// intervals are held at 71582 minutes, the longest the program has ever
// supported.
class PopUpReminder : public QObject {
    Q_OBJECT

public:
    explicit PopUpReminder(QObject *parent = nullptr);

    void apply(int intervalMinutes, bool enabled);

    bool isCounting() const { return counting_; }
    qint64 intervalMs() const { return intervalMs_; }
    qint64 remainingMs() const;

    static constexpr int kMaxMinutes = 71582;
    // Test seam: how long a minute lasts, in milliseconds.
    static void setMinuteLengthForTesting(int milliseconds);

signals:
    void timeout();

private:
    void restart();
    void arm();
    void tick();

    QTimer timer_;
    QDeadlineTimer deadline_;
    qint64 intervalMs_ = 0;
    bool counting_ = false;
};
