/*
 * Starts the bus connection in the background and joins that task on destruction, so the object's
 * lifetime bounds it.
 */
#include "desktop/SessionBusWarmUp.h"

#include <QDBusConnection>
#include <QGuiApplication>

namespace {

// The platforms whose accessibility bridge connects to the session bus.
bool platformUsesSessionBus()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

} // namespace

SessionBusWarmUp::SessionBusWarmUp()
{
    if (platformUsesSessionBus())
        connected_ = std::async(std::launch::async, [] { QDBusConnection::sessionBus(); });
}

SessionBusWarmUp::~SessionBusWarmUp()
{
    // On other platforms no task was started, and waiting on an empty future is undefined.
    if (connected_.valid())
        connected_.wait();
}
