#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The desktop's notification server (org.freedesktop.Notifications) on the
// session bus, for the program's own notifications: each carries the
// program's name and icon and stays until it is acted on or closed. Without
// a server nothing shows and nothing fails.
class NotificationServer : public QObject {
    Q_OBJECT

public:
    static constexpr const char *kService = "org.freedesktop.Notifications";
    static constexpr const char *kPath = "/org/freedesktop/Notifications";
    // The action a click on the notification itself runs.
    static constexpr const char *kDefaultAction = "default";

    struct Notification {
        QString summary;
        QString body;
        QStringList actions; // pairs of key and label
        uint replaces = 0;   // a notification of ours to replace, or 0
        QString category;    // the kind of notification, for the desktop's rules
    };

    explicit NotificationServer(QObject *parent = nullptr);

    // Posts the notification; `posted` gets its id, or 0 when there is no
    // server to show it.
    void notify(const Notification &notification, std::function<void(uint id)> posted);
    void close(uint id);

signals:
    // The user chose an action. The token, empty when the server sent none,
    // lets a window take the focus on Wayland.
    void actionInvoked(uint id, const QString &action, const QByteArray &activationToken);
    // `byUser`: the user dismissed it, rather than it expired or was closed.
    void closed(uint id, bool byUser);

private slots:
    // D-Bus signals reach these through the bus's string-based connect.
    void onActionInvoked(uint id, const QString &action);
    void onActivationToken(uint id, const QString &token);
    void onClosed(uint id, uint reason);

private:
    void follow();

    QHash<uint, QByteArray> tokens_;
    bool following_ = false;
};
