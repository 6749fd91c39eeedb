/*
 * Checks ReminderNotification, which has one notification at a time, through what a fake server
 * records and sends back. Showing it again replaces it, withdrawing closes it, and a click comes
 * out as openRequested. Each test gets a new server whose first id is 41, which some tests name
 * outright. Answers come over the bus, so the tests wait for isShown or for the server's lists to
 * grow before they go on.
 */
#include "FakeNotificationServer.h"

#include "desktop/ReminderNotification.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

class TestReminderNotification : public QObject {
    Q_OBJECT

private slots:
    void init();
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
    server_ = std::make_unique<FakeNotificationServer>(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-server")));
    QVERIFY(server_->start());
}

void TestReminderNotification::carriesNameIconTextAndOpen()
{
    ReminderNotification notification;
    notification.show();
    QTRY_VERIFY(notification.isShown());
    QCOMPARE(server_->notified.size(), 1);
    const FakeNotificationServer::Notification &shown = server_->notified.first();
    QCOMPARE(shown.appName, QString("Todo List"));
    QCOMPARE(shown.summary, QString("Todo List"));
    QCOMPARE(shown.icon, QString(TODOLIST_APP_ID));
    QCOMPARE(shown.hints.value("desktop-entry").toString(), QString(TODOLIST_APP_ID));
    // The wording is left open here; it must only be a single line with something in it.
    QVERIFY(!shown.body.isEmpty() && !shown.body.contains('\n'));
    // The default action, labelled Open, is what a click on it does.
    QCOMPARE(shown.actions, (QStringList{"default", "Open"}));
    // Zero means a new notification that takes no other's place.
    QCOMPARE(shown.replaces, 0u);
}

void TestReminderNotification::aNewerReminderReplacesItAndWithdrawingClosesIt()
{
    ReminderNotification notification;
    notification.show();
    QTRY_VERIFY(notification.isShown());
    notification.show();
    QTRY_COMPARE(server_->notified.size(), 2);
    // The second show passes on the id the server gave the first, 41, so the two do not pile up.
    QCOMPARE(server_->notified.at(1).replaces, 41u);
    notification.withdraw();
    QTRY_COMPARE(server_->closed, QList<uint>{41});
    QVERIFY(!notification.isShown());
    // A withdrawal asked for before the server answered still happens.
    notification.show();
    // Called before the event loop can bring the id from the server, so the close has to follow
    // the answer; it is the second in the list after 41.
    notification.withdraw();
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
    // Sent ahead of the action for the same id, which then picks it up.
    server_->emitSignal("ActivationToken", {41u, QString("wayland-token-1")});
    server_->emitSignal("ActionInvoked", {41u, QString("default")});
    // The action for id 7 was sent first: had it counted, the first entry would carry no token.
    QTRY_COMPARE(opened.size(), 1);
    QCOMPARE(opened.first().first().toByteArray(), QByteArray("wayland-token-1"));
    QVERIFY(!notification.isShown());
    // A server that sends no token: Open all the same.
    notification.show();
    QTRY_VERIFY(notification.isShown());
    // Asks for the latest id, as this is a new notification and not the one opened above.
    server_->emitSignal("ActionInvoked", {server_->lastId(), QString("default")});
    QTRY_COMPARE(opened.size(), 2);
    // The earlier token must not be handed out a second time.
    QCOMPARE(opened.last().first().toByteArray(), QByteArray());
}

void TestReminderNotification::withoutAServerNothingShows()
{
    server_->stop();
    ReminderNotification notification;
    notification.show();
    // Nothing is expected to happen, so there is no condition to wait for; the pause gives a wrong
    // result time to appear.
    QTest::qWait(300);
    QVERIFY(!notification.isShown());
    QVERIFY(server_->notified.isEmpty());
    QVERIFY(server_->start());
}

TODOLIST_PRIVATE_BUS_TEST_MAIN(TestReminderNotification, QCoreApplication)

#include "tst_remindernotification.moc"
