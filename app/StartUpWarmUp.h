#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// The system's font configuration, read on a thread of its own while the
// main thread connects to the display: the first widget that lays out text
// would read it, and it is the largest part of showing a window.
class StartUpWarmUp {
public:
    StartUpWarmUp();
    ~StartUpWarmUp();
    StartUpWarmUp(const StartUpWarmUp &) = delete;
    StartUpWarmUp &operator=(const StartUpWarmUp &) = delete;

    // Returns once the font configuration is read.
    void waitForFonts();
    // Returns once the thread is done. Called before the application object
    // goes.
    void finish();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    bool fontsRead_ = false;
    std::thread worker_;
};
