#pragma once

#include <QFont>
#include <QList>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// Font work that the first window would otherwise do on the main thread,
// done on a thread of its own: the system's font configuration, read while
// the main thread connects to the display, and then Qt's list of the
// system's fonts and its choice of stand-ins for fonts that are not
// installed. Both are shared by every thread; only a loaded font is each
// thread's own.
class StartUpWarmUp {
public:
    StartUpWarmUp();
    ~StartUpWarmUp();
    StartUpWarmUp(const StartUpWarmUp &) = delete;
    StartUpWarmUp &operator=(const StartUpWarmUp &) = delete;

    // Returns once the font configuration is read.
    void waitForFonts();
    // Has the thread look up these fonts as Qt would for a first text in
    // them. Once the application object exists, and once only.
    void lookUpFonts(const QList<QFont> &fonts);
    // Returns once the thread is done; fonts asked for are looked up first.
    // Called before the application object goes.
    void finish();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    bool fontsRead_ = false;
    std::optional<QList<QFont>> fontsToLookUp_; // empty when finishing without
    bool finishing_ = false;
    std::thread worker_;
};
