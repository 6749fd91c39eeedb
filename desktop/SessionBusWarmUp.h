#pragma once

#include <future>

// Connects to the session bus on a thread of its own while the first window
// is built. On X11 and Wayland, Qt's accessibility bridge connects to it at
// the window's first accessible name, on the main thread, which would then
// wait for the bus daemon to answer; the bridge, the menu bar and the
// notifications find the connection made instead. Elsewhere nothing is done.
class SessionBusWarmUp {
public:
    // Once the application object exists.
    SessionBusWarmUp();
    // Waits for the connection to be made or refused.
    ~SessionBusWarmUp();
    SessionBusWarmUp(const SessionBusWarmUp &) = delete;
    SessionBusWarmUp &operator=(const SessionBusWarmUp &) = delete;

private:
    std::future<void> connected_;
};
