#include "desktop/WindowActivation.h"

#include <QApplication>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

bool isX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool isWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// The X connection, on X11 and XWayland.
xcb_connection_t *xConnection()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t rootOf(xcb_connection_t *connection)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return screen ? screen->root : xcb_window_t(XCB_WINDOW_NONE);
}

// The first 32-bit value of a window's property, if it has one.
std::optional<quint32> cardinal(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                                xcb_atom_t type)
{
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 1), nullptr),
        &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
}

// The launcher's time in a startup id ("..._TIME1234"), which tells the
// window manager that the user asked for the window just then.
std::optional<quint32> userTimeIn(const QByteArray &startupId)
{
    static const QRegularExpression time(QStringLiteral("_TIME(\\d+)$"));
    const QRegularExpressionMatch match = time.match(QString::fromLatin1(startupId));
    bool ok = false;
    const quint32 value = match.hasMatch() ? match.captured(1).toUInt(&ok) : 0;
    return ok ? std::optional<quint32>(value) : std::nullopt;
}

// The X server's time now, as a property change on a window of our own
// reports it. The window manager weighs a request to activate by its time
// against the user's last input elsewhere. A connection of our own, as Qt's
// hands every event to Qt.
std::optional<quint32> serverTimeNow()
{
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, nullptr),
                                                                                  &xcb_disconnect);
    xcb_connection_t *c = connection.get();
    if (xcb_connection_has_error(c))
        return std::nullopt;
    const xcb_window_t window = xcb_generate_id(c);
    const quint32 events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, rootOf(c), -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    // Appending nothing changes nothing, yet is reported with its time.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c);
    while (xcb_generic_event_t *next = xcb_wait_for_event(c)) {
        const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(next, &std::free);
        if (event->response_type == 0)
            return std::nullopt; // an error: no change will be reported
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
            return reinterpret_cast<const xcb_property_notify_event_t *>(next)->time;
    }
    return std::nullopt; // the connection broke
}

// Asks the window manager to activate the window as of the user's time:
// the window's _NET_WM_USER_TIME, then _NET_ACTIVE_WINDOW with it, as a
// launcher's own request would be.
void activateAsOf(xcb_connection_t *connection, xcb_window_t window, quint32 userTime)
{
    // Where the window names another window for its user time, the window
    // manager reads it there.
    const std::optional<quint32> timeWindow =
        cardinal(connection, window, atom(connection, "_NET_WM_USER_TIME_WINDOW"), XCB_ATOM_WINDOW);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, timeWindow ? xcb_window_t(*timeWindow) : window,
                        atom(connection, "_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32, 1, &userTime);
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(connection, "_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 1; // from an application
    message.data.data32[1] = userTime;
    xcb_send_event(connection, 0, rootOf(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

// Tells the launcher that the start it announced is over (startup
// notification's "remove"), as the window it was for is the running one:
// otherwise the desktop shows the start as busy until its own time-out.
void completeStartup(xcb_connection_t *connection, xcb_window_t window, const QByteArray &startupId)
{
    QByteArray text = "remove: ID=";
    for (const char c : startupId) {
        if (c == ' ' || c == '"' || c == '\\')
            text += '\\';
        text += c;
    }
    text += '\0';
    // The text goes in pieces of 20 bytes, the first one marked as the beginning.
    constexpr qsizetype kPiece = 20;
    const xcb_atom_t begin = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
    for (qsizetype at = 0; at < text.size(); at += kPiece) {
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 8;
        message.window = window;
        message.type = at == 0 ? begin : more;
        std::memcpy(message.data.data8, text.constData() + at, size_t(qMin(kPiece, text.size() - at)));
        xcb_send_event(connection, 0, rootOf(connection), XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char *>(&message));
    }
    xcb_flush(connection);
}

} // namespace

namespace WindowActivation {

void bringToFront(QWidget *window, const QByteArray &activationToken)
{
    if (isWayland() && !activationToken.isEmpty()) {
        // Qt hands the token to the compositor at the next activation.
        qputenv("XDG_ACTIVATION_TOKEN", activationToken);
    } else if (isWayland() && qEnvironmentVariableIsEmpty("XDG_ACTIVATION_TOKEN") && window->isVisible()
               && !QApplication::activeModalWidget()) {
        // No token: a window mapped anew comes to the front.
        window->hide();
    }
    window->show();
    window->showNormal();
    window->raise();
    xcb_connection_t *connection = isX11() ? xConnection() : nullptr;
    if (!connection) {
        window->activateWindow();
        return;
    }
    // Qt asks as of the last event it saw, which the window manager finds
    // older than the user's input elsewhere since and refuses (GNOME under
    // XWayland then leaves the window minimised). Someone has just asked for
    // the window: the launcher's time where its startup id has one, now
    // otherwise.
    const xcb_window_t self = xcb_window_t(window->winId());
    if (!activationToken.isEmpty())
        completeStartup(connection, self, activationToken);
    std::optional<quint32> userTime = userTimeIn(activationToken);
    if (!userTime)
        userTime = serverTimeNow();
    if (userTime)
        activateAsOf(connection, self, *userTime);
    else
        window->activateWindow();
}

bool isInFront(const QWidget *window)
{
    if (!window->isActiveWindow())
        return false;
    xcb_connection_t *connection = isX11() ? xConnection() : nullptr;
    if (!connection)
        return true;
    // Qt's own idea can be wrong under a window manager that refused the
    // focus: ask the window manager which window is active, and whether this
    // one is still iconic.
    const xcb_window_t self = xcb_window_t(window->winId());
    const xcb_atom_t wmState = atom(connection, "WM_STATE");
    constexpr quint32 kIconic = 3;
    if (cardinal(connection, self, wmState, wmState) == kIconic)
        return false;
    const std::optional<quint32> active =
        cardinal(connection, rootOf(connection), atom(connection, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    return !active || *active == self;
}

} // namespace WindowActivation
