/*
 * Posts due tasks to the notification server and turns what the user does there into signals that
 * carry task keys. The id of a notification arrives only in the callback of post(), so posting_
 * and withdrawnWhilePosting_ cover the wait, and shown_ and notificationOf_ take over once it is
 * known. Those two maps mirror each other and have to change together.
 */
#include "desktop/DueNotifications.h"

#include "desktop/NotificationServer.h"
#include "widgets/DueText.h"

DueNotifications::DueNotifications(QObject *parent) : QObject(parent), server_(new NotificationServer(this))
{
    connect(server_, &NotificationServer::actionInvoked, this, &DueNotifications::actionInvoked);
    connect(server_, &NotificationServer::closed, this, [this](uint id, bool byUser) {
        // Copied first, since forget() empties the entry the keys come from.
        const QStringList keys = shown_.value(id);
        forget(id);
        if (byUser) {
            for (const QString &key : keys)
                emit dismissed(key);
        }
    });
}

DueNotifications::~DueNotifications()
{
    for (auto it = shown_.cbegin(); it != shown_.cend(); ++it)
        server_->close(it.key());
}

void DueNotifications::announce(const QList<DueTask> &tasks, const QDate &today)
{
    if (tasks.isEmpty())
        return;
    // Three tasks get three notifications. Seven share one: all seven keys are kept, five titles
    // are listed and the last line counts 2 more.
    if (tasks.size() > kMostOnTheirOwn) {
        QStringList keys;
        QStringList lines;
        for (const DueTask &task : tasks) {
            keys.append(task.key);
            if (lines.size() < kMostNamed)
                lines.append(task.title.left(kLongestTitle));
        }
        if (tasks.size() > kMostNamed)
            lines.append(tr("and %Ln more", nullptr, int(tasks.size() - kMostNamed)));
        post(keys, tr("%n tasks are due", nullptr, int(tasks.size())), lines.join(QLatin1Char('\n')),
             {QString::fromLatin1(kOpenAction), tr("Open")});
        return;
    }
    for (const DueTask &task : tasks) {
        post({task.key}, task.title.left(kLongestTitle),
             tr("Due %1").arg(DueText::shown(task.due, today)),
             {QString::fromLatin1(kOpenAction), tr("Open"), QString::fromLatin1(kCompleteAction),
              tr("Mark completed"), QString::fromLatin1(kSnoozeAction), tr("Snooze")});
    }
}

// The withdrawals have to come before the append to posting_, or withdraw() would mark the new
// request itself as withdrawn.
void DueNotifications::post(const QStringList &keys, const QString &summary, const QString &body,
                            const QStringList &actions)
{
    // A task named again replaces what named it before.
    for (const QString &key : keys)
        withdraw(key);
    posting_.append(keys);
    server_->notify({summary, body, actions, 0, QStringLiteral("reminder")}, [this, keys](uint id) {
        posting_.removeOne(keys);
        if (id == 0) {
            emit unavailable(keys.first());
            return;
        }
        // Each mark is used up once, so a later request for the same key is unaffected. With keys
        // a, b, c and b withdrawn during the wait, the notification is recorded for a and c.
        QStringList still;
        for (const QString &key : keys) {
            if (!withdrawnWhilePosting_.removeOne(key))
                still.append(key);
        }
        if (still.isEmpty()) {
            server_->close(id);
            return;
        }
        shown_.insert(id, still);
        for (const QString &key : std::as_const(still))
            notificationOf_.insert(key, id);
    });
}

void DueNotifications::withdraw(const QString &key)
{
    for (const QStringList &keys : std::as_const(posting_)) {
        if (keys.contains(key))
            withdrawnWhilePosting_.append(key);
    }
    // take() gives 0 for an unknown key, and post() never stores 0 as an id.
    const uint id = notificationOf_.take(key);
    if (id == 0)
        return;
    QStringList &keys = shown_[id];
    keys.removeOne(key);
    if (keys.isEmpty()) {
        shown_.remove(id);
        server_->close(id);
    }
}

bool DueNotifications::isShown(const QString &key) const
{
    return notificationOf_.contains(key);
}

void DueNotifications::actionInvoked(uint id, const QString &action, const QByteArray &activationToken)
{
    // Empty for an id that is not recorded here, or no longer is.
    const QStringList keys = shown_.value(id);
    if (keys.isEmpty())
        return;
    // Forgotten before closing, so the closed handler finds no keys and reports no dismissal on
    // top of the action.
    forget(id);
    server_->close(id);
    if (action == QLatin1String(kOpenAction)) {
        // Opened, a notification of several has done its job for each.
        for (const QString &key : keys.mid(1))
            emit dismissed(key);
        emit openRequested(keys.first(), activationToken);
    }
    else if (action == QLatin1String(kCompleteAction))
        emit completeRequested(keys.first());
    else if (action == QLatin1String(kSnoozeAction))
        emit snoozeRequested(keys.first());
}

void DueNotifications::forget(uint id)
{
    for (const QString &key : shown_.take(id))
        notificationOf_.remove(key);
}
