/*
 * Drives DueSchedule with made-up times instead of a clock: setTask, removeTask and snooze change
 * what is waiting, next() tells when the earliest announcement comes, and takeDue(now) returns the
 * tasks whose time has come and takes them off the schedule. Because takeDue consumes what it
 * returns, the order of calls in each test matters, and times are passed in rising order as a
 * running program would.
 */
#include "store/DueSchedule.h"

#include <QTest>

namespace {

// A fixed moment keeps the results independent of when the tests run.
const QDateTime kStart(QDate(2026, 12, 17), QTime(8, 0));

// Minutes count from kStart and may be negative: at(60) is 09:00 the same day, at(-600) is 22:00
// the day before.
QDateTime at(int minutes)
{
    return kStart.addSecs(60 * minutes);
}

} // namespace

// The schedule of announcements: each due time once, when it comes, and
// never for a completed task.
class TestDueSchedule : public QObject {
    Q_OBJECT

private slots:
    void announcesEachDueOnce();
    void overdueAtStartComeAtOnceInTheirOrder();
    void changesBeforeTheTimeCome_data();
    void changesBeforeTheTimeCome();
    void snoozeAnnouncesAgain();
};

void TestDueSchedule::announcesEachDueOnce()
{
    DueSchedule schedule;
    schedule.setTask("a", at(10), false);
    schedule.setTask("none", std::nullopt, false);
    // The task without a due adds nothing, so the only time waiting is at(10).
    QCOMPARE(schedule.next(), at(10));
    QCOMPARE(schedule.takeDue(at(9)), QStringList());
    // The limit is inclusive: nothing comes at minute 9, and the task comes at exactly minute 10.
    QCOMPARE(schedule.takeDue(at(10)), QStringList{"a"});
    QCOMPARE(schedule.next(), std::nullopt);
    // The folder reports the same task again: nothing new to say.
    schedule.setTask("a", at(10), false);
    QCOMPARE(schedule.takeDue(at(20)), QStringList());
    // Reopened after it was ticked, the same due was said already.
    schedule.setTask("a", at(10), true);
    schedule.setTask("a", at(10), false);
    QCOMPARE(schedule.takeDue(at(20)), QStringList());
    // A new due is a new announcement.
    schedule.setTask("a", at(30), false);
    QCOMPARE(schedule.next(), at(30));
    QCOMPARE(schedule.takeDue(at(30)), QStringList{"a"});
}

void TestDueSchedule::overdueAtStartComeAtOnceInTheirOrder()
{
    DueSchedule schedule;
    schedule.setTask("late", at(-5), false);
    schedule.setTask("later", at(60), false);
    schedule.setTask("earliest", at(-600), false);
    schedule.setTask("done", at(-60), true);
    // Sorted by due time, not by the order of the setTask calls: -600 comes before -5. The
    // completed task is left out though it is an hour overdue. The extra parentheses keep the
    // macro from splitting its arguments at the comma in the braces.
    QCOMPARE(schedule.takeDue(kStart), (QStringList{"earliest", "late"}));
    QCOMPARE(schedule.next(), at(60));
}

void TestDueSchedule::changesBeforeTheTimeCome_data()
{
    // The word is compared in the test function's if chain; "nothing" matches no branch and so
    // leaves the task as it was.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("announcedAt10");
    QTest::addColumn<QStringList>("announcedAt60");
    QTest::newRow("completed before it came") << "completed" << QStringList() << QStringList();
    QTest::newRow("edited to later") << "later" << QStringList() << QStringList{"a"};
    // The due moves to at(5), so the call at minute 10 already returns the task and the one at
    // minute 60 finds nothing left.
    QTest::newRow("edited to earlier") << "earlier" << QStringList{"a"} << QStringList();
    QTest::newRow("due taken away") << "no due" << QStringList() << QStringList();
    QTest::newRow("deleted") << "deleted" << QStringList() << QStringList();
    QTest::newRow("nothing") << "nothing" << QStringList{"a"} << QStringList();
}

void TestDueSchedule::changesBeforeTheTimeCome()
{
    QFETCH(QString, change);
    DueSchedule schedule;
    schedule.setTask("a", at(10), false);
    if (change == "completed")
        schedule.setTask("a", at(10), true);
    else if (change == "later")
        schedule.setTask("a", at(60), false);
    else if (change == "earlier")
        schedule.setTask("a", at(5), false);
    else if (change == "no due")
        schedule.setTask("a", std::nullopt, false);
    else if (change == "deleted")
        schedule.removeTask("a");
    // QTEST compares with the named column of the current row. This call must come before the one
    // for minute 60, which would otherwise take both.
    QTEST(schedule.takeDue(at(10)), "announcedAt10");
    QTEST(schedule.takeDue(at(60)), "announcedAt60");
    QCOMPARE(schedule.next(), std::nullopt);
    QVERIFY(!schedule.isPending("a"));
}

void TestDueSchedule::snoozeAnnouncesAgain()
{
    DueSchedule schedule;
    schedule.setTask("a", at(10), false);
    QCOMPARE(schedule.takeDue(at(10)), QStringList{"a"});
    // The task's own due stays at(10) and was already announced, so only the snooze makes it
    // pending again.
    schedule.snooze("a", at(20));
    QVERIFY(schedule.isPending("a"));
    QCOMPARE(schedule.next(), at(20));
    QCOMPARE(schedule.takeDue(at(19)), QStringList());
    QCOMPARE(schedule.takeDue(at(20)), QStringList{"a"});
    QCOMPARE(schedule.next(), std::nullopt);
    // Completed while snoozed: nothing more.
    schedule.snooze("a", at(30));
    schedule.setTask("a", at(10), true);
    QCOMPARE(schedule.takeDue(at(40)), QStringList());
    // A snooze ends with a new due, which comes at its own time.
    schedule.setTask("a", at(10), false);
    // Reopening with the old due leaves nothing waiting, so the snooze to at(50) is the only
    // pending time when the new due at(45) arrives.
    schedule.snooze("a", at(50));
    schedule.setTask("a", at(45), false);
    QCOMPARE(schedule.next(), at(45));
}

QTEST_APPLESS_MAIN(TestDueSchedule)
#include "tst_dueschedule.moc"
