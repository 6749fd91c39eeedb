#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// Start-up work that Qt would otherwise do on the main thread, done on a
// thread of its own while the main thread connects to the display and builds
// the window:
// - the system's font configuration, read at once: the first widget that lays
//   out text would read it, and it is the largest part of showing a window;
// - Qt's image plugins, once the window is sure to be built: the menu bar's
//   first icon would load every one of them to ask whether it reads a PNG.
class StartUpWarmUp {
public:
    StartUpWarmUp();
    ~StartUpWarmUp();
    StartUpWarmUp(const StartUpWarmUp &) = delete;
    StartUpWarmUp &operator=(const StartUpWarmUp &) = delete;

    // The application object exists and the window will be built.
    void windowComing();
    // Returns once the font configuration is read.
    void waitForFonts();
    // Returns once the thread is done; the plugins are not loaded unless the
    // window was coming. Called before the application object goes.
    void finish();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    bool fontsRead_ = false;
    bool windowComing_ = false;
    bool ending_ = false;
    std::thread worker_;
};
