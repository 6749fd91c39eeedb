/*
 * Shows the reminder through the notification server and tracks it by id_, which is 0 while none
 * is known. show() posts it, the server's reply sets the id through posted(), and withdraw() or a
 * closed signal clears it.
 */
#include "desktop/ReminderNotification.h"

#include "desktop/NotificationServer.h"

ReminderNotification::ReminderNotification(QObject *parent)
    : QObject(parent), server_(new NotificationServer(this))
{
    connect(server_, &NotificationServer::actionInvoked, this, &ReminderNotification::actionInvoked);
    connect(server_, &NotificationServer::closed, this, [this](uint id, bool) {
        if (id == id_)
            id_ = 0;
    });
}

ReminderNotification::~ReminderNotification()
{
    withdraw();
}

void ReminderNotification::show()
{
    // A withdrawal asked for before this reminder must not take it down.
    withdrawWhenKnown_ = false;
    server_->notify({tr("Todo List"), tr("Time to look at your tasks."),
                     {QString::fromLatin1(NotificationServer::kDefaultAction), tr("Open")}, id_,
                     QStringLiteral("presence")},
                    [this](uint id) { posted(id); });
}

void ReminderNotification::posted(uint id)
{
    id_ = id; // 0 without a server: the window alone has to do
    // withdraw() was called before the id was known, so it is carried out now.
    if (withdrawWhenKnown_)
        withdraw();
}

void ReminderNotification::withdraw()
{
    if (id_ == 0) {
        withdrawWhenKnown_ = true; // one may be on its way
        return;
    }
    // id_ is zeroed before the call, so the closed signal that follows no longer matches.
    server_->close(std::exchange(id_, 0));
}

void ReminderNotification::actionInvoked(uint id, const QString &action, const QByteArray &activationToken)
{
    if (id != id_ || id == 0 || action != QLatin1String(NotificationServer::kDefaultAction))
        return;
    withdraw();
    emit openRequested(activationToken);
}
