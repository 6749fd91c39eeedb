/*
 * Posts, replaces and closes desktop notifications over the session bus and turns the server's
 * D-Bus signals into Qt signals. The first notify() subscribes to those signals; the id the server
 * assigns comes back later through the posted callback, and later calls and signals name the
 * notification by it. An activation token arrives in a signal of its own, so tokens_ keeps it by
 * id until the matching action takes it or the notification closes.
 */
#include "desktop/NotificationServer.h"

#include "desktop/Logging.h"
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

constexpr const char *kInterface = "org.freedesktop.Notifications";
// A notification stays until the user looks, as the window it stands for would.
constexpr int kNeverExpires = 0;

QDBusMessage call(const char *method)
{
    return QDBusMessage::createMethodCall(QString::fromLatin1(NotificationServer::kService),
                                          QString::fromLatin1(NotificationServer::kPath),
                                          QString::fromLatin1(kInterface), QString::fromLatin1(method));
}

} // namespace

NotificationServer::NotificationServer(QObject *parent) : QObject(parent) {}

// The server's signals are followed from the first notification on, which
// keeps the bus's round trips out of the program's start.
void NotificationServer::follow()
{
    if (following_)
        return;
    following_ = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QString::fromLatin1(kService);
    const QString path = QString::fromLatin1(kPath);
    const QString interface = QString::fromLatin1(kInterface);
    // The slots are looked up by these strings at run time, so the parameter types must match both
    // the slot declarations and the D-Bus signature.
    bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                SLOT(onActionInvoked(uint, QString)));
    bus.connect(service, path, interface, QStringLiteral("ActivationToken"), this,
                SLOT(onActivationToken(uint, QString)));
    bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
}

void NotificationServer::notify(const Notification &notification, std::function<void(uint id)> posted)
{
    // Subscribed before the call goes out, so that no signal about the new notification is missed.
    follow();
    QDBusMessage notify = call("Notify");
    QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral(TODOLIST_APP_ID)}};
    if (!notification.category.isEmpty())
        hints.insert(QStringLiteral("category"), notification.category);
    // The order and types are those of the Notify method: name, id to replace, icon, summary,
    // body, actions, hints, timeout.
    notify << QCoreApplication::translate("ReminderNotification", "Todo List") << notification.replaces
           << QStringLiteral(TODOLIST_APP_ID) << notification.summary << notification.body << notification.actions
           << hints << kNeverExpires;
    // As a child of this object the watcher goes with it, and posted is then never called.
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [posted](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<uint> reply = *call;
        if (reply.isError())
            qCWarning(desktopLog, "No notification could be shown: %s", qPrintable(reply.error().message()));
        // Called on failure too, with 0, which is never a real id.
        posted(reply.isError() ? 0 : reply.value());
    });
}

void NotificationServer::close(uint id)
{
    if (id == 0)
        return;
    QDBusMessage close = call("CloseNotification");
    close << id;
    QDBusConnection::sessionBus().call(close, QDBus::NoBlock);
    tokens_.remove(id);
}

void NotificationServer::onActivationToken(uint id, const QString &token)
{
    // Sent just before ActionInvoked, by servers that follow version 1.2.
    tokens_.insert(id, token.toUtf8());
}

void NotificationServer::onActionInvoked(uint id, const QString &action)
{
    // take() also removes the token, and gives an empty one when none came. Ids are passed on
    // unchecked, so the receiver compares them with its own.
    emit actionInvoked(id, action, tokens_.take(id));
}

void NotificationServer::onClosed(uint id, uint reason)
{
    tokens_.remove(id);
    // The specification's reasons: 1 expired, 2 dismissed by the user, 3 closed
    // by a call, 4 undefined.
    emit closed(id, reason == 2);
}
