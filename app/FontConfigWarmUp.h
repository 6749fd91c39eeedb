#pragma once

#include <thread>

// Reads the system's font configuration on a thread of its own while the
// main thread connects to the display. The first widget that lays out text
// would otherwise read it there, and it is the largest part of showing the
// first window. Waiting first makes the main thread's own read a no-op.
class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp &) = delete;
    FontConfigWarmUp &operator=(const FontConfigWarmUp &) = delete;

    // Returns once the configuration is read.
    void wait();

private:
    std::thread reader_;
};
