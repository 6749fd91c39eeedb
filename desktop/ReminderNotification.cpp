#include "desktop/ReminderNotification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

constexpr const char *kInterface = "org.freedesktop.Notifications";
constexpr const char *kOpenAction = "default";
// A reminder stays until the user looks, as the window it stands for would.
constexpr int kNeverExpires = 0;

QDBusMessage call(const char *method)
{
    return QDBusMessage::createMethodCall(QString::fromLatin1(ReminderNotification::kService),
                                          QString::fromLatin1(ReminderNotification::kPath),
                                          QString::fromLatin1(kInterface), QString::fromLatin1(method));
}

} // namespace

ReminderNotification::ReminderNotification(QObject *parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QString::fromLatin1(kService);
    const QString path = QString::fromLatin1(kPath);
    const QString interface = QString::fromLatin1(kInterface);
    bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                SLOT(actionInvoked(uint, QString)));
    bus.connect(service, path, interface, QStringLiteral("ActivationToken"), this,
                SLOT(activationTokenReceived(uint, QString)));
    bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this, SLOT(closed(uint, uint)));
}

ReminderNotification::~ReminderNotification()
{
    withdraw();
}

void ReminderNotification::show()
{
    QDBusMessage notify = call("Notify");
    const QString name = tr("Todo List");
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral(TODOLIST_APP_ID)},
                            {QStringLiteral("category"), QStringLiteral("presence")}};
    notify << name << id_ << QStringLiteral(TODOLIST_APP_ID) << name << tr("Time to look at your tasks.")
           << QStringList{QString::fromLatin1(kOpenAction), tr("Open")} << hints << kNeverExpires;
    withdrawWhenKnown_ = false;
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &ReminderNotification::notified);
}

void ReminderNotification::notified(QDBusPendingCallWatcher *call)
{
    call->deleteLater();
    const QDBusPendingReply<uint> reply = *call;
    if (reply.isError())
        return; // no notification server: the window alone has to do
    id_ = reply.value();
    activationToken_.clear();
    if (withdrawWhenKnown_)
        withdraw();
}

void ReminderNotification::withdraw()
{
    if (id_ == 0) {
        withdrawWhenKnown_ = true; // one may be on its way
        return;
    }
    QDBusMessage close = call("CloseNotification");
    close << id_;
    QDBusConnection::sessionBus().call(close, QDBus::NoBlock);
    id_ = 0;
}

void ReminderNotification::activationTokenReceived(uint id, const QString &token)
{
    // Sent just before ActionInvoked, by servers that follow version 1.2.
    if (id == id_ && id != 0)
        activationToken_ = token.toUtf8();
}

void ReminderNotification::actionInvoked(uint id, const QString &action)
{
    if (id != id_ || id == 0 || action != QLatin1String(kOpenAction))
        return;
    const QByteArray token = std::exchange(activationToken_, {});
    withdraw();
    emit openRequested(token);
}

void ReminderNotification::closed(uint id, uint)
{
    if (id == id_)
        id_ = 0;
}
