#pragma once

#include "desktop/NotificationServer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QVariantMap>

// A notification server of our own on a private session bus, recording what
// it is asked and sending what a desktop's server sends.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notification {
        QString appName;
        uint replaces = 0;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };

    explicit FakeNotificationServer(const QDBusConnection &bus) : bus_(bus) {}
    bool start()
    {
        return bus_.registerObject(NotificationServer::kPath, this, QDBusConnection::ExportAllSlots)
            && bus_.registerService(NotificationServer::kService);
    }
    void stop()
    {
        bus_.unregisterService(NotificationServer::kService);
        bus_.unregisterObject(NotificationServer::kPath);
    }
    void emitSignal(const char *name, const QVariantList &arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(NotificationServer::kPath, "org.freedesktop.Notifications",
                                                         QString::fromLatin1(name));
        signal.setArguments(arguments);
        bus_.send(signal);
    }

    QList<Notification> notified;
    QList<uint> closed;

public slots:
    uint Notify(const QString &appName, uint replaces, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int)
    {
        notified.append({appName, replaces, icon, summary, body, actions, hints});
        return replaces != 0 ? replaces : ++lastId_;
    }
    void CloseNotification(uint id) { closed.append(id); }
    QStringList GetCapabilities() { return {"actions", "body"}; }

public:
    uint lastId() const { return lastId_; }

private:
    QDBusConnection bus_;
    uint lastId_ = 40;
};

// A session bus of the test's own, so that no desktop's server answers; set
// up before the application object. False when there is no dbus-daemon.
class PrivateSessionBus {
public:
    bool start()
    {
        bus_.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        if (!bus_.waitForStarted() || !bus_.waitForReadyRead(10000))
            return false;
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus_.readLine().trimmed());
        return true;
    }
    ~PrivateSessionBus()
    {
        bus_.kill();
        bus_.waitForFinished();
    }

private:
    QProcess bus_;
};

// main() for a test on a private session bus of its own, with the given
// application object.
#define TODOLIST_PRIVATE_BUS_TEST_MAIN(TestObject, Application) \
    int main(int argc, char **argv) \
    { \
        PrivateSessionBus bus; \
        if (!bus.start()) { \
            qWarning("SKIP: no dbus-daemon"); \
            return 0; \
        } \
        Application app(argc, argv); \
        TestObject test; \
        return QTest::qExec(&test, argc, argv); \
    }
