/*
 * Runs DueReminder against a notification server that belongs to the test and a clock the test
 * controls. Task files are written to a data folder, a FollowedList reads them and follows their
 * changes, and catchUp() makes the reminder announce what is due. The server records what it was
 * sent and sends back signals as if the user had pressed a button or closed the notification.
 * Calls over the bus are answered later, so expected results are waited for, and the absence of
 * one is checked after a short pause.
 */
#include "FakeNotificationServer.h"
#include "FollowedList.h"
#include "TestSupport.h"

#include "app/DueReminder.h"
#include "desktop/DueNotifications.h"
#include "store/TaskStore.h"
#include "widgets/DueText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

namespace {

// A clock that runs from a set time, so that a due "a minute ahead" comes
// in a moment of real time.
class TestClock {
public:
    // The function handed to setTestClock() keeps a pointer to this object, so the object must
    // outlive the last use of the clock. The fixture holds it as a member for that reason.
    void startAt(const QDateTime &time)
    {
        start_ = time;
        elapsed_.start();
        setTestClock([this] { return start_.addMSecs(elapsed_.elapsed()); });
    }
    // Moves the start and leaves the running timer alone, so a jump adds to the real time already
    // passed. The change counts from the next reading on, with no timer told about it, which is
    // why the tests call catchUp() afterwards.
    void jump(int minutes) { start_ = start_.addSecs(60 * minutes); }

private:
    QDateTime start_;
    QElapsedTimer elapsed_;
};

// A Friday morning. Most tests start the clock at this very moment, so tasks due on the 17th are
// overdue and those due on the 19th are not.
const QDateTime kDue(QDate(2026, 12, 18), QTime(10, 30));

// Writes the file directly and not through the store, so it also plays the part of another program
// changing a task. The whole file is replaced, along with any reminder keys it held.
void writeDueTask(const QString &key, const QString &title, const QString &due, bool completed = false)
{
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    writeTestFile(testStore().filePath(key), QString("[Task]\r\nTitle=%1\r\nCompleted=%2\r\nPriority=Low\r\nDue=%3\r\n")
                                                   .arg(title, completed ? "1" : "0", due)
                                                   .toUtf8());
}

} // namespace

// Tasks announced when their due time comes, against a notification server
// of the test's own, with the program's own tick path behind "Mark completed".
class TestDueReminder : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void announcedWhenItComesAndTicked();
    void overdueAtStartOnceARunNeverCompleted();
    void manyOverdueShareOne();
    void changedElsewhereTakesItAway_data();
    void changedElsewhereTakesItAway();
    void snoozeComesBack();
    void withoutAServerTheWindowShowsTheTask();
    void remindersRememberedAcrossStarts_data();
    void remindersRememberedAcrossStarts();

private:
    std::unique_ptr<FakeNotificationServer> server_;
    TestClock clock_;
};

void TestDueReminder::init()
{
    // A named connection is separate from the one sessionBus() returns, so server and program meet
    // as two parties on the bus. A new server for each test starts with empty records.
    server_ = std::make_unique<FakeNotificationServer>(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-server")));
    QVERIFY(server_->start());
}

void TestDueReminder::cleanup()
{
    server_->stop();
}

void TestDueReminder::announcedWhenItComesAndTicked()
{
    DataFolderFixture folder;
    writeDueTask("a.tsk", "Call the printer service", "2026-12-18 10:30");
    // One and a half seconds ahead: long enough to see that nothing is said early, short enough to
    // wait for.
    clock_.startAt(kDue.addMSecs(-1500));
    FollowedList list(testStore());
    DueReminder reminder(&list.model, &list.changes, testStore());
    reminder.catchUp();
    QTest::qWait(200);
    // Not before its time (unless this machine stood still meanwhile).
    if (testStore().now() < kDue)
        QVERIFY(server_->notified.isEmpty());
    // No second catchUp() is made, so the reminder has to wake by itself when the time comes. The
    // long limit allows for a slow machine and costs nothing on a quick one.
    QTRY_COMPARE_WITH_TIMEOUT(server_->notified.size(), 1, 30000);
    QVERIFY(testStore().now() >= kDue);
    QCOMPARE(server_->notified.first().summary, QString("Call the printer service"));
    // "Today", by the program's clock rather than the system's.
    QCOMPARE(server_->notified.first().body, "Due " + DueText::shown(kDue, kDue.date()));
    QVERIFY(list.model.index(0, 0).data(TaskListModel::OverdueRole).toBool());
    // The server has its record before the reminder has handled the reply with the id. A button
    // pressed before that could not be matched to a task.
    QTRY_VERIFY(reminder.notifications()->isShown("a.tsk"));
    server_->emitSignal("ActionInvoked", {server_->lastId(), QString("complete")});
    QTRY_VERIFY(testStore().readTask("a.tsk").completed);
    // Compared byte for byte: ticking changes Completed from 0 to 1 and leaves the other lines and
    // their CRLF endings as they were.
    QCOMPARE(readTestFile(testStore().filePath("a.tsk")),
             QByteArray("[Task]\r\nTitle=Call the printer service\r\nCompleted=1\r\nPriority=Low\r\nDue=2026-12-18 10:30\r\n"));
    QVERIFY(!list.model.index(0, 0).data(TaskListModel::OverdueRole).toBool());
    QCOMPARE(server_->notified.size(), 1);
}

// Three tasks of which one qualifies: b.tsk is completed and c.tsk is due a day later. With
// nothing done about it, the late one is announced once in each run.
void TestDueReminder::overdueAtStartOnceARunNeverCompleted()
{
    DataFolderFixture folder;
    writeDueTask("a.tsk", "Late", "2026-12-17");
    writeDueTask("b.tsk", "Done", "2026-12-17", true);
    writeDueTask("c.tsk", "Later", "2026-12-19 10:00");
    clock_.startAt(kDue);
    for (int run = 1; run <= 2; ++run) {
        FollowedList list(testStore());
        DueReminder reminder(&list.model, &list.changes, testStore());
        reminder.catchUp();
        // The server lives through both runs, so its count equals the number of the run.
        QTRY_COMPARE(server_->notified.size(), run);
        QCOMPARE(server_->notified.last().summary, QString("Late"));
        // Read afresh, as every command does: nothing is said twice.
        list.changes.load();
        reminder.catchUp();
        QTest::qWait(200);
        QCOMPARE(server_->notified.size(), run);
    }
}

// One task more than may be announced singly brings a single notification with a title on each
// line. The loop follows the constant, but the expected body names four titles by hand, so the two
// have to be changed together.
void TestDueReminder::manyOverdueShareOne()
{
    DataFolderFixture folder;
    for (int i = 0; i < DueNotifications::kMostOnTheirOwn + 1; ++i)
        writeDueTask(QString("k%1.tsk").arg(i), QString("Task %1").arg(i), "2026-12-17 08:00");
    clock_.startAt(kDue);
    FollowedList list(testStore());
    DueReminder reminder(&list.model, &list.changes, testStore());
    reminder.catchUp();
    QTRY_COMPARE(server_->notified.size(), 1);
    QCOMPARE(server_->notified.first().body, QString("Task 0\nTask 1\nTask 2\nTask 3"));
}

void TestDueReminder::changedElsewhereTakesItAway_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("completed elsewhere") << "completed";
    QTest::newRow("due moved elsewhere") << "moved";
    QTest::newRow("deleted elsewhere") << "deleted";
}

void TestDueReminder::changedElsewhereTakesItAway()
{
    QFETCH(QString, change);
    DataFolderFixture folder;
    writeDueTask("a.tsk", "Late", "2026-12-17");
    clock_.startAt(kDue);
    FollowedList list(testStore());
    DueReminder reminder(&list.model, &list.changes, testStore());
    reminder.catchUp();
    QTRY_COMPARE(server_->notified.size(), 1);
    if (change == "completed")
        writeDueTask("a.tsk", "Late", "2026-12-17", true);
    else if (change == "moved")
        writeDueTask("a.tsk", "Late", "2026-12-20 08:00");
    else
        QVERIFY(QFile::remove(testStore().filePath("a.tsk")));
    // Comparing the whole list shows that the right notification was closed, and closed once.
    QTRY_COMPARE(server_->closed, QList<uint>{server_->lastId()});
    QVERIFY(!reminder.notifications()->isShown("a.tsk"));
}

void TestDueReminder::snoozeComesBack()
{
    DataFolderFixture folder;
    writeDueTask("a.tsk", "Late", "2026-12-17");
    clock_.startAt(kDue);
    FollowedList list(testStore());
    DueReminder reminder(&list.model, &list.changes, testStore());
    reminder.catchUp();
    QTRY_VERIFY(reminder.notifications()->isShown("a.tsk"));
    QSignalSpy snoozed(reminder.notifications(), &DueNotifications::snoozeRequested);
    server_->emitSignal("ActionInvoked", {server_->lastId(), QString("snooze")});
    QTRY_COMPARE(snoozed.size(), 1);
    QVERIFY(!reminder.notifications()->isShown("a.tsk"));
    // Stops a minute short of the snooze's end to show that it is not cut short; the jump of one
    // minute further down completes it. The real time that passes in between only adds to the
    // clock.
    clock_.jump(DueReminder::kSnoozeMinutes - 1);
    reminder.catchUp();
    QTest::qWait(200);
    QCOMPARE(server_->notified.size(), 1);
    clock_.jump(1);
    reminder.catchUp();
    QTRY_COMPARE(server_->notified.size(), 2);
    QVERIFY(!testStore().readTask("a.tsk").completed);
}

void TestDueReminder::withoutAServerTheWindowShowsTheTask()
{
    // Stopped before the reminder is made, so it finds no server from the start and has to ask for
    // the window instead.
    server_->stop();
    DataFolderFixture folder;
    writeDueTask("a.tsk", "Early", "2026-12-17 10:00");
    writeDueTask("b.tsk", "Late", "2026-12-17 12:00");
    clock_.startAt(kDue);
    FollowedList list(testStore());
    DueReminder reminder(&list.model, &list.changes, testStore());
    QSignalSpy shown(&reminder, &DueReminder::showTaskRequested);
    reminder.catchUp();
    QTRY_VERIFY(!shown.isEmpty());
    // Both tasks are overdue, and the one due first is the one to show.
    QCOMPARE(shown.first().first().toString(), QString("a.tsk"));
    // Started again so that cleanup() finds a running server to stop.
    QVERIFY(server_->start());
}

// Two starts in a row, each a list and a reminder of its own over the same
// folder: what the user did with a reminder is in the task's file, so the
// next start says only what was not dealt with, and a snooze outlives the
// first. The file is written only when the user acts.
void TestDueReminder::remindersRememberedAcrossStarts_data()
{
    QTest::addColumn<QString>("act");           // on the first start's notification
    QTest::addColumn<int>("announcedAtSecond"); // notifications the second start shows at once
    QTest::addColumn<QByteArray>("fileAfter");  // the reminder's keys in the file after the first start
    QTest::newRow("shown, nothing done") << "" << 1 << QByteArray();
    // Reminded holds the due time that was dealt with, 10:00, and not the moment of the click,
    // 10:30. A task whose due is moved therefore no longer matches it and is announced again.
    QTest::newRow("opened") << "default" << 0 << QByteArray("Reminded=2026-12-18 10:00\r\n");
    QTest::newRow("dismissed") << "dismiss" << 0 << QByteArray("Reminded=2026-12-18 10:00\r\n");
    // Snoozed holds the time to come back: ten minutes after the clock's 10:30, whatever the due
    // was.
    QTest::newRow("snoozed") << "snooze" << 0 << QByteArray("Snoozed=2026-12-18 10:40\r\n");
    QTest::newRow("marked completed") << "complete" << 0 << QByteArray();
    QTest::newRow("its due changed elsewhere after it was opened") << "default then moved" << 1
                                                                   << QByteArray("Reminded=2026-12-18 10:00\r\n");
}

void TestDueReminder::remindersRememberedAcrossStarts()
{
    QFETCH(QString, act);
    QFETCH(int, announcedAtSecond);
    QFETCH(QByteArray, fileAfter);
    DataFolderFixture folder;
    writeDueTask("a.tsk", "Call the printer service", "2026-12-18 10:00");
    clock_.startAt(kDue);
    const QByteArray written = readTestFile(testStore().filePath("a.tsk"));
    {
        FollowedList list(testStore());
        DueReminder reminder(&list.model, &list.changes, testStore());
        reminder.catchUp();
        QTRY_VERIFY(reminder.notifications()->isShown("a.tsk"));
        QCOMPARE(server_->notified.size(), 1);
        // Shown alone, nothing is written.
        QCOMPARE(readTestFile(testStore().filePath("a.tsk")), written);
        if (act == "dismiss") {
            // In the desktop notification protocol, reason 2 means that the user closed it. The
            // value is unsigned because the signal carries two unsigned numbers.
            server_->emitSignal("NotificationClosed", {server_->lastId(), 2u});
        } else if (!act.isEmpty()) {
            // The first word of the row is the action's key, so "default then moved" sends
            // "default" and leaves the rest for the step after this block. "default" is the key
            // for a click on the notification itself.
            server_->emitSignal("ActionInvoked", {server_->lastId(), act.section(' ', 0, 0)});
        }
        if (!act.isEmpty())
            QTRY_VERIFY(!reminder.notifications()->isShown("a.tsk"));
        // Has to be seen before the block ends, since the first start's list and reminder are
        // destroyed there and could write nothing more.
        QTRY_VERIFY(readTestFile(testStore().filePath("a.tsk")).contains(fileAfter));
        if (act == "complete") {
            QTRY_VERIFY(testStore().readTask("a.tsk").completed);
            QVERIFY(!readTestFile(testStore().filePath("a.tsk")).contains("Reminded="));
        }
    }
    if (act.endsWith("then moved"))
        writeDueTask("a.tsk", "Call the printer service", "2026-12-18 10:15");
    // Empties the record so that the count below belongs to the second start alone.
    server_->notified.clear();
    FollowedList list(testStore());
    DueReminder reminder(&list.model, &list.changes, testStore());
    reminder.catchUp();
    QTest::qWait(300);
    QCOMPARE(int(server_->notified.size()), announcedAtSecond);
    if (act == "snooze") {
        // Its time comes in the second run too.
        clock_.jump(DueReminder::kSnoozeMinutes);
        reminder.catchUp();
        QTRY_COMPARE(server_->notified.size(), 1);
    }
}

TODOLIST_PRIVATE_BUS_TEST_MAIN(TestDueReminder, QApplication)

#include "tst_duereminder.moc"
