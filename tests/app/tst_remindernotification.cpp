/*
 * Runs ReminderNotification against a fake server over a real D-Bus session bus. main() starts a
 * private bus daemon and points the environment at it before any connection is made. Each test
 * then gets a new server, which records the calls it receives and hands out ids from 41. Calls and
 * signals cross the bus asynchronously, so the tests wait for a result instead of reading it at
 * once.
 */
#include "desktop/ReminderNotification.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

// A notification server of our own on a private session bus, recording what
// it is asked and sending what a desktop's server sends.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // The fields stand in the order of Notify's arguments, because Notify fills them by position.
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
        // The object goes first, so it can already answer when the name appears on the bus.
        return bus_.registerObject(ReminderNotification::kPath, this, QDBusConnection::ExportAllSlots)
            && bus_.registerService(ReminderNotification::kService);
    }
    void stop()
    {
        bus_.unregisterService(ReminderNotification::kService);
        bus_.unregisterObject(ReminderNotification::kPath);
    }
    // The argument types form the D-Bus signature, so ids must be passed as uint (41u), not int.
    void emitSignal(const char *name, const QVariantList &arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(ReminderNotification::kPath, "org.freedesktop.Notifications",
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
        // A replacement keeps its id and leaves lastId_ alone; a new notification gets the next
        // one, 41 first.
        return replaces != 0 ? replaces : ++lastId_;
    }
    // Only records the id; no NotificationClosed signal is sent back.
    void CloseNotification(uint id) { closed.append(id); }
    QStringList GetCapabilities() { return {"actions", "body"}; }

public:
    uint lastId() const { return lastId_; }

private:
    QDBusConnection bus_;
    uint lastId_ = 40;
};

class TestReminderNotification : public QObject {
    Q_OBJECT

private slots:
    void init();
    // Frees the path and the name, which the next init() needs for its own server. The object
    // itself lives until init() replaces it.
    void cleanup() { server_->stop(); }
    void carriesNameIconTextAndOpen();
    void aNewerReminderReplacesItAndWithdrawingClosesIt();
    void openComesWithTheServersToken();
    void withoutAServerNothingShows();

private:
    std::unique_ptr<FakeNotificationServer> server_;
};

void TestReminderNotification::init()
{
    // A named connection, separate from the one QDBusConnection::sessionBus() returns.
    server_ = std::make_unique<FakeNotificationServer>(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-server")));
    QVERIFY(server_->start());
}

void TestReminderNotification::carriesNameIconTextAndOpen()
{
    ReminderNotification notification;
    notification.show();
    // True only some time after show(), once the event loop has run; by then the server has
    // recorded the call.
    QTRY_VERIFY(notification.isShown());
    QCOMPARE(server_->notified.size(), 1);
    const FakeNotificationServer::Notification &shown = server_->notified.first();
    QCOMPARE(shown.appName, QString("Todo List"));
    QCOMPARE(shown.summary, QString("Todo List"));
    QCOMPARE(shown.icon, QString(TODOLIST_APP_ID));
    QCOMPARE(shown.hints.value("desktop-entry").toString(), QString(TODOLIST_APP_ID));
    QVERIFY(!shown.body.isEmpty() && !shown.body.contains('\n'));
    // The default action, labelled Open, is what a click on it does.
    QCOMPARE(shown.actions, (QStringList{"default", "Open"}));
    QCOMPARE(shown.replaces, 0u);
}

void TestReminderNotification::aNewerReminderReplacesItAndWithdrawingClosesIt()
{
    ReminderNotification notification;
    notification.show();
    QTRY_VERIFY(notification.isShown());
    notification.show();
    QTRY_COMPARE(server_->notified.size(), 2);
    // The id the server gave to the first notification.
    QCOMPARE(server_->notified.at(1).replaces, 41u);
    notification.withdraw();
    QTRY_COMPARE(server_->closed, QList<uint>{41});
    QVERIFY(!notification.isShown());
    // A withdrawal asked for before the server answered still happens.
    notification.show();
    notification.withdraw();
    // Counts the closings only, since the id is not known when withdraw() is called.
    QTRY_COMPARE(server_->closed.size(), 2);
}

void TestReminderNotification::openComesWithTheServersToken()
{
    ReminderNotification notification;
    QSignalSpy opened(&notification, &ReminderNotification::openRequested);
    notification.show();
    QTRY_VERIFY(notification.isShown());
    // Another program's notification is none of ours.
    server_->emitSignal("ActionInvoked", {7u, QString("default")});
    // Sent before the action, so that the token is at hand when openRequested is emitted. D-Bus
    // keeps the order of messages from one sender.
    server_->emitSignal("ActivationToken", {41u, QString("wayland-token-1")});
    server_->emitSignal("ActionInvoked", {41u, QString("default")});
    QTRY_COMPARE(opened.size(), 1);
    QCOMPARE(opened.first().first().toByteArray(), QByteArray("wayland-token-1"));
    QVERIFY(!notification.isShown());
    // A server that sends no token: Open all the same.
    notification.show();
    QTRY_VERIFY(notification.isShown());
    // Asks the server for the id, as the second show() may have been given a new one.
    server_->emitSignal("ActionInvoked", {server_->lastId(), QString("default")});
    QTRY_COMPARE(opened.size(), 2);
    // Empty, so the first token is not used twice.
    QCOMPARE(opened.last().first().toByteArray(), QByteArray());
}

void TestReminderNotification::withoutAServerNothingShows()
{
    server_->stop();
    ReminderNotification notification;
    notification.show();
    // Nothing is expected to happen, so there is no condition to wait for, only a fixed time.
    QTest::qWait(300);
    QVERIFY(!notification.isShown());
    QVERIFY(server_->notified.isEmpty());
    // Brings the server back, so that cleanup() finds it registered as after the other tests.
    QVERIFY(server_->start());
}

int main(int argc, char **argv)
{
    // A session bus of the test's own, so no desktop's server answers.
    QProcess bus;
    bus.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
    // The daemon prints its address once it is listening, so readable output also means the bus is
    // ready.
    if (!bus.waitForStarted() || !bus.waitForReadyRead(10000)) {
        qWarning("SKIP: no dbus-daemon");
        // Without the daemon the run counts as passed, with only the warning to tell.
        return 0;
    }
    // Must come before the first session bus connection, which reads this variable. trimmed()
    // drops the newline.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.readLine().trimmed());
    QCoreApplication app(argc, argv);
    TestReminderNotification test;
    const int result = QTest::qExec(&test, argc, argv);
    // With --nofork the daemon stays our child and runs until killed; waiting lets it end before
    // QProcess is destroyed.
    bus.kill();
    bus.waitForFinished();
    return result;
}

#include "tst_remindernotification.moc"
