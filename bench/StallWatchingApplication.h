#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <utility>

// The application of benchmarks that measure how long the window's thread
// is held at a time: each event it handles, with all that the event sets
// off at once, is timed, and the longest since the last look is kept.
// Events of other threads, which Qt passes through here too, are not the
// window's.
class StallWatchingApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        if (depth_++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --depth_;
            return handled;
        }
        QElapsedTimer held;
        held.start();
        const bool handled = QApplication::notify(receiver, event);
        --depth_;
        longestNs_ = std::max(longestNs_, held.nsecsElapsed());
        return handled;
    }

    // The longest stall since the last call, in milliseconds.
    static double takeLongestMs()
    {
        return double(std::exchange(longestNs_, 0)) / 1e6;
    }

private:
    static inline int depth_ = 0;
    static inline qint64 longestNs_ = 0;
};
