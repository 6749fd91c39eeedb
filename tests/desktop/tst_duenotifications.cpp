/*
 * Runs DueNotifications against a fake notification server on a private bus and checks both what
 * reaches the server and what comes back from it. Each test announces tasks made by dueTasks(),
 * waits until isShown() reports them, then reads the server's records of notified and closed
 * notifications. Traffic in the other direction is played by emitting the server's signals and
 * watching the program's own signals with spies. Since the bus calls are answered later, the
 * waiting checks have to come before the plain ones that rely on them.
 */
#include "FakeNotificationServer.h"

#include "desktop/DueNotifications.h"
#include "widgets/DueText.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

namespace {

// A fixed moment works because announce() is handed the current day, so the expected wording
// doesn't depend on when the tests run.
const QDateTime kDue(QDate(2026, 12, 18), QTime(10, 30));

// Keys and titles count from 0, so dueTasks(2) gives "k0.tsk" with "Task 0" and "k1.tsk" with
// "Task 1", both due at kDue.
QList<DueNotifications::DueTask> dueTasks(int count)
{
    QList<DueNotifications::DueTask> tasks;
    for (int i = 0; i < count; ++i)
        tasks.append({QString("k%1.tsk").arg(i), QString("Task %1").arg(i), kDue});
    return tasks;
}

} // namespace

// Due tasks as notifications, against a notification server of the test's
// own on a private bus.
class TestDueNotifications : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void eachTaskNamedWithItsActions();
    void dueReadsAsTheListGivesIt_data();
    void dueReadsAsTheListGivesIt();
    void manyAtOnceShareOne();
    void thousandsAtOnceStayReadable_data();
    void thousandsAtOnceStayReadable();
    void actionsSayWhichTask_data();
    void actionsSayWhichTask();
    void withdrawnWhenTheTaskChanges();
    void withoutAServerTheWindowMustSayIt();

private:
    // Replaced before each test and each data row, which lets the tests compare exact counts of
    // notified and closed.
    std::unique_ptr<FakeNotificationServer> server_;
};

void TestDueNotifications::init()
{
    // The new server is constructed before the assignment destroys the previous one, so cleanup()
    // must already have stopped the old one.
    server_ = std::make_unique<FakeNotificationServer>(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-server")));
    QVERIFY(server_->start());
}

void TestDueNotifications::cleanup()
{
    server_->stop();
    // Restored here because a failed check returns from the test at once, and a row's locale would
    // otherwise carry over into the next.
    QLocale::setDefault(QLocale::system());
}

void TestDueNotifications::eachTaskNamedWithItsActions()
{
    DueNotifications notifications;
    notifications.announce(dueTasks(2), kDue.date());
    // Waiting for the last task announced lets the first be checked without a wait of its own.
    QTRY_VERIFY(notifications.isShown("k1.tsk"));
    QVERIFY(notifications.isShown("k0.tsk"));
    QCOMPARE(server_->notified.size(), 2);
    const FakeNotificationServer::Notification &first = server_->notified.first();
    QCOMPARE(first.appName, QString("Todo List"));
    QCOMPARE(first.icon, QString(TODOLIST_APP_ID));
    QCOMPARE(first.summary, QString("Task 0"));
    // The list alternates an action's id with its label. The ids are what ActionInvoked later
    // sends back.
    QCOMPARE(first.actions, (QStringList{"default", "Open", "complete", "Mark completed", "snooze", "Snooze"}));
    QCOMPARE(first.hints.value("desktop-entry").toString(), QString(TODOLIST_APP_ID));
}

void TestDueNotifications::dueReadsAsTheListGivesIt_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("body");
    const QLocale c = QLocale::c();
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // The C locale's own format holds seconds, which a due never has.
    QTest::newRow("today") << c << kDue.date() << "Due Today 10:30";
    // The rows move today, not the due: a today of 17 December makes the due on the 18th read as
    // tomorrow.
    QTest::newRow("tomorrow") << c << kDue.date().addDays(-1) << "Due Tomorrow 10:30";
    QTest::newRow("yesterday") << c << kDue.date().addDays(1) << "Due Yesterday 10:30";
    QTest::newRow("a week ahead") << c << kDue.date().addDays(-7) << "Due 18 Dec 2026 10:30";
    QTest::newRow("today, US") << us << kDue.date() << "Due Today 10:30 AM";
    QTest::newRow("a week ago, US") << us << kDue.date().addDays(7) << "Due 12/18/26 10:30 AM";
}

// A notification gives the due in the list's words, near the day the
// program's clock says, not the system's.
void TestDueNotifications::dueReadsAsTheListGivesIt()
{
    QFETCH(QLocale, locale);
    QFETCH(QDate, today);
    QFETCH(QString, body);
    QLocale::setDefault(locale);
    DueNotifications notifications;
    notifications.announce(dueTasks(1), today);
    QTRY_VERIFY(notifications.isShown("k0.tsk"));
    QCOMPARE(server_->notified.size(), 1);
    QCOMPARE(server_->notified.first().body, body);
    // The literal above pins the exact wording, while this ties it to DueText, so the two can't
    // drift apart.
    QCOMPARE(server_->notified.first().body, "Due " + DueText::shown(kDue, today, locale));
}

void TestDueNotifications::manyAtOnceShareOne()
{
    DueNotifications notifications;
    // One task over the limit is what makes them share. The texts below expect four tasks, so
    // changing the limit means changing them and the key "k3.tsk" too.
    notifications.announce(dueTasks(DueNotifications::kMostOnTheirOwn + 1), kDue.date());
    QTRY_VERIFY(notifications.isShown("k3.tsk"));
    QCOMPARE(server_->notified.size(), 1);
    QCOMPARE(server_->notified.first().summary, QString("4 tasks are due"));
    QCOMPARE(server_->notified.first().body, QString("Task 0\nTask 1\nTask 2\nTask 3"));
    QCOMPARE(server_->notified.first().actions, (QStringList{"default", "Open"}));
    // It goes once none of its tasks is left.
    for (int i = 0; i < 3; ++i)
        notifications.withdraw(QString("k%1.tsk").arg(i));
    QVERIFY(server_->closed.isEmpty());
    notifications.withdraw("k3.tsk");
    QTRY_COMPARE(server_->closed.size(), 1);
}

void TestDueNotifications::thousandsAtOnceStayReadable_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("lastLine");
    QTest::newRow("five, all named") << 5 << "Task 4";
    QTest::newRow("six") << 6 << "and 1 more";
    // Five are named, so 5004 leaves 4999, written with the comma of the US locale that the test
    // sets.
    QTest::newRow("five thousand and four") << 5004 << "and 4,999 more";
}

// However many fall due at once, one notification names five, counts the
// rest, and stays short; every task still takes it away when it goes.
void TestDueNotifications::thousandsAtOnceStayReadable()
{
    QFETCH(int, count);
    QFETCH(QString, lastLine);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QList<DueNotifications::DueTask> tasks = dueTasks(count);
    // The second task is among the five named, so its overlong title has to be cut for the body to
    // pass the length check below.
    tasks[1].title = QString(5000, QChar('x'));
    DueNotifications notifications;
    notifications.announce(tasks, kDue.date());
    QTRY_VERIFY(notifications.isShown(tasks.last().key));
    QCOMPARE(server_->notified.size(), 1);
    const QString body = server_->notified.first().body;
    const QStringList lines = body.split('\n');
    // Up to the limit there is a line for each task; beyond it, one more line for the rest. So 5
    // tasks give 5 lines, and both 6 and 5004 give 6.
    QCOMPARE(lines.size(), std::min(count, DueNotifications::kMostNamed + 1));
    QCOMPARE(lines.first(), QString("Task 0"));
    QCOMPARE(lines.last(), lastLine);
    QVERIFY2(body.size() <= 1000, qPrintable(QString::number(body.size())));
    for (const DueNotifications::DueTask &task : std::as_const(tasks))
        notifications.withdraw(task.key);
    QTRY_COMPARE(server_->closed.size(), 1);
    QLocale::setDefault(QLocale::system());
}

void TestDueNotifications::actionsSayWhichTask_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("signal");
    QTest::newRow("Open") << "default" << "open";
    QTest::newRow("Mark completed") << "complete" << "complete";
    QTest::newRow("Snooze") << "snooze" << "snooze";
}

void TestDueNotifications::actionsSayWhichTask()
{
    QFETCH(QString, action);
    QFETCH(QString, signal);
    DueNotifications notifications;
    QSignalSpy opened(&notifications, &DueNotifications::openRequested);
    QSignalSpy completed(&notifications, &DueNotifications::completeRequested);
    QSignalSpy snoozed(&notifications, &DueNotifications::snoozeRequested);
    notifications.announce(dueTasks(2), kDue.date());
    QTRY_VERIFY(notifications.isShown("k1.tsk"));
    const uint second = server_->lastId();
    // The token goes out before the action, so that it is at hand when openRequested is emitted
    // with it as second argument.
    server_->emitSignal("ActivationToken", {second, QString("token-7")});
    server_->emitSignal("ActionInvoked", {second, action});
    QSignalSpy &spy = signal == "open" ? opened : signal == "complete" ? completed : snoozed;
    QTRY_COMPARE(spy.size(), 1);
    QCOMPARE(spy.first().first().toString(), QString("k1.tsk"));
    if (signal == "open")
        QCOMPARE(spy.first().at(1).toByteArray(), QByteArray("token-7"));
    // With the chosen spy already at 1, a total of 1 proves that neither of the other two signals
    // fired.
    QCOMPARE(opened.size() + completed.size() + snoozed.size(), 1);
    // Acting on a notification also takes it away, but just for its own task.
    QVERIFY(!notifications.isShown("k1.tsk"));
    QVERIFY(notifications.isShown("k0.tsk"));
}

void TestDueNotifications::withdrawnWhenTheTaskChanges()
{
    DueNotifications notifications;
    notifications.announce(dueTasks(1), kDue.date());
    QTRY_VERIFY(notifications.isShown("k0.tsk"));
    notifications.withdraw("k0.tsk");
    QTRY_COMPARE(server_->closed, QList<uint>{server_->lastId()});
    QVERIFY(!notifications.isShown("k0.tsk"));
    // Withdrawn before the server answered: it goes all the same.
    notifications.announce(dueTasks(1), kDue.date());
    // The test doesn't return to the event loop between these two calls, so no reply can be
    // handled in between.
    notifications.withdraw("k0.tsk");
    // The count includes the close from the first part of the test.
    QTRY_COMPARE(server_->closed.size(), 2);
    QVERIFY(!notifications.isShown("k0.tsk"));
    // Closed by the user: nothing more to withdraw.
    notifications.announce(dueTasks(1), kDue.date());
    QTRY_VERIFY(notifications.isShown("k0.tsk"));
    server_->emitSignal("NotificationClosed", {server_->lastId(), 2u});
    QTRY_VERIFY(!notifications.isShown("k0.tsk"));
}

void TestDueNotifications::withoutAServerTheWindowMustSayIt()
{
    server_->stop();
    DueNotifications notifications;
    QSignalSpy unavailable(&notifications, &DueNotifications::unavailable);
    notifications.announce(dueTasks(2), kDue.date());
    // Two tasks give two signals, one for each, with the task's key as first argument.
    QTRY_COMPARE(unavailable.size(), 2);
    QCOMPARE(unavailable.first().first().toString(), QString("k0.tsk"));
    QVERIFY(!notifications.isShown("k0.tsk"));
    // Started again so that cleanup() finds a running server to stop, as after the other tests.
    QVERIFY(server_->start());
}

TODOLIST_PRIVATE_BUS_TEST_MAIN(TestDueNotifications, QCoreApplication)

#include "tst_duenotifications.moc"
