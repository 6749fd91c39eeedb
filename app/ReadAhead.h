#pragma once

#include <QFont>
#include <QList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// The one thread that reads ahead while the window is made: from the
// process's first moments the system's font configuration, which the
// window's first text needs, while the main thread connects to the display;
// then the fonts the window shows and what it is asked to read (the tasks).
class ReadAhead {
public:
    ReadAhead();
    // Waits for what it was asked to do.
    ~ReadAhead();
    // The same, before the application object goes: fonts are Qt's.
    void finish();
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // Runs the job on the thread, after what it was asked before.
    void run(std::function<void()> job);
    // Has Qt find these fonts as it would for a first text in them: its list
    // of the system's fonts, and the installed ones that stand in for those
    // missing (the window's design font is seldom installed). Once the
    // application object exists.
    void lookUpFonts(const QList<QFont> &fonts);

private:
    void work();

    std::mutex mutex_;
    std::condition_variable wanted_;
    std::deque<std::function<void()>> jobs_;
    bool ending_ = false;
    std::thread thread_;
};
