#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class NotificationServer;

// Tasks that fell due, as desktop notifications. Each task gets its own,
// named in its summary, with "Open", "Mark completed" and "Snooze"; when
// more than a few come at once, one notification names the first five, says
// how many more there are and offers "Open". A notification stays until the user acts on it or it is withdrawn.
class DueNotifications : public QObject {
    Q_OBJECT

public:
    struct DueTask {
        QString key;
        QString title;
        QDateTime due;
    };
    // More than this many at once share one notification, which names the
    // first few and counts the rest, and a title is cut to a line or so: a
    // notification stays readable, its body under a thousand characters.
    static constexpr int kMostOnTheirOwn = 3;
    static constexpr int kMostNamed = 5;
    static constexpr int kLongestTitle = 160;
    static constexpr const char *kOpenAction = "default";
    static constexpr const char *kCompleteAction = "complete";
    static constexpr const char *kSnoozeAction = "snooze";

    explicit DueNotifications(QObject *parent = nullptr);
    ~DueNotifications() override;

    // A due reads as the list gives it ("Today 14:00"), near the caller's
    // today: the program's clock, not the system's, decides the day.
    void announce(const QList<DueTask> &tasks, const QDate &today);
    // Takes away what names the task (a shared notification once none of
    // its tasks is left).
    void withdraw(const QString &key);
    bool isShown(const QString &key) const;

signals:
    void openRequested(const QString &key, const QByteArray &activationToken);
    void completeRequested(const QString &key);
    void snoozeRequested(const QString &key);
    // The user closed the notification that named the task, or opened the
    // window from one that named it among others.
    void dismissed(const QString &key);
    // There is no notification server: the window has to say it.
    void unavailable(const QString &firstKey);

private:
    void post(const QStringList &keys, const QString &summary, const QString &body, const QStringList &actions);
    void actionInvoked(uint id, const QString &action, const QByteArray &activationToken);
    void forget(uint id);

    NotificationServer *server_;
    QHash<uint, QStringList> shown_;     // notification id -> the keys it names
    QHash<QString, uint> notificationOf_; // key -> notification id
    QList<QStringList> posting_;          // keys whose notification is on its way
    QStringList withdrawnWhilePosting_;
};
