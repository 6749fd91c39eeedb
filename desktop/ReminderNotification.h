#pragma once

#include <QByteArray>
#include <QObject>

class NotificationServer;

// The reminder as a desktop notification, for desktops where a window cannot
// take the focus by itself: one line of text and the action "Open". One is
// shown at a time: a newer reminder replaces it, and withdraw() takes it
// away. Without a notification server nothing is shown and nothing fails.
class ReminderNotification : public QObject {
    Q_OBJECT

public:
    explicit ReminderNotification(QObject *parent = nullptr);
    ~ReminderNotification() override;

    void show();
    void withdraw();
    bool isShown() const { return id_ != 0; }

signals:
    // The user chose "Open". The token, empty when the server sent none, lets
    // the window take the focus on Wayland.
    void openRequested(const QByteArray &activationToken);

private:
    void posted(uint id);
    void actionInvoked(uint id, const QString &action, const QByteArray &activationToken);

    NotificationServer *server_;
    uint id_ = 0;
    bool withdrawWhenKnown_ = false;
};
