#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QDBusPendingCallWatcher;

// The reminder as a desktop notification (org.freedesktop.Notifications),
// for desktops where a window cannot take the focus by itself. It carries
// the program's name and icon, one line of text and the action "Open". One
// is shown at a time: a newer reminder replaces it, and withdraw() takes it
// away. Without a notification server nothing is shown and nothing fails.
class ReminderNotification : public QObject {
    Q_OBJECT

public:
    explicit ReminderNotification(QObject *parent = nullptr);
    ~ReminderNotification() override;

    void show();
    void withdraw();
    bool isShown() const { return id_ != 0; }

    static constexpr const char *kService = "org.freedesktop.Notifications";
    static constexpr const char *kPath = "/org/freedesktop/Notifications";

signals:
    // The user chose "Open". The token, empty when the server sent none, lets
    // the window take the focus on Wayland.
    void openRequested(const QByteArray &activationToken);

private slots:
    // D-Bus signals reach these through the bus's string-based connect.
    void actionInvoked(uint id, const QString &action);
    void activationTokenReceived(uint id, const QString &token);
    void closed(uint id, uint reason);

private:
    void notified(QDBusPendingCallWatcher *call);

    uint id_ = 0;
    QByteArray activationToken_;
    bool withdrawWhenKnown_ = false;
};
