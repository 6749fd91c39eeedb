/*
 * Merges two sources into appeared(): the bus watcher's registration signal, and X11 client
 * messages seen by a native event filter. listenOnX11() looks up the atoms, widens the root
 * window's event mask and only then installs the filter, which compares messages with those atoms.
 * Without an X connection the bus watcher works alone.
 */
#include "desktop/TrayAppearance.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

template <typename Reply>
using XReply = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t *connection, const QByteArray &name)
{
    // The reply is allocated with malloc, hence std::free as the deleter; a failed request gives
    // null.
    const XReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The screen the DISPLAY names (":0.1" is screen 1), whose tray this is.
int displayScreen()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    // The search starts at the colon, so dots in a host name don't count: "a.b:0" has no screen
    // part and gives 0, while ":0.1" has its dot at 2 and gives 1.
    const qsizetype dot = display.indexOf('.', colon);
    bool ok = false;
    const int screen = dot > colon && colon >= 0 ? display.mid(dot + 1).toInt(&ok) : 0;
    return ok ? screen : 0;
}

} // namespace

TrayAppearance::TrayAppearance(QObject *parent) : QObject(parent)
{
    watcher_ = new QDBusServiceWatcher(QStringLiteral("org.kde.StatusNotifierWatcher"),
                                       QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForRegistration, this);
    connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this, &TrayAppearance::appeared);
    listenOnX11();
}

TrayAppearance::~TrayAppearance()
{
    // Qt ignores the removal if the filter was never installed.
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

void TrayAppearance::listenOnX11()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const int number = displayScreen();
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // A number past the last screen uses up the iterator, leaving rem at 0, and listening is given
    // up below.
    for (int i = 0; i < number && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    const xcb_screen_t *screen = screens.rem > 0 ? screens.data : nullptr;
    if (!screen)
        return;
    managerAtom_ = atom(connection, "MANAGER");
    trayAtom_ = atom(connection, "_NET_SYSTEM_TRAY_S" + QByteArray::number(number));
    // The announcement goes to the root window's structure listeners: join
    // them, keeping whatever else this client listens for there.
    const XReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, screen->root), nullptr),
        &std::free);
    // Setting the mask replaces all of this client's selection on the window, so Qt's own bits
    // must be part of the new value.
    const quint32 mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool TrayAppearance::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks events made with SendEvent, as client messages are; it is masked off
    // before comparing the type.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto *client = static_cast<const xcb_client_message_event_t *>(message);
    // The second value names the selection that got an owner; other managers announce themselves
    // with MANAGER too.
    if (client->type == managerAtom_ && client->format == 32 && client->data.data32[1] == trayAtom_)
        emit appeared();
    // Returning false even on a match lets Qt handle the message as well.
    return false;
}
