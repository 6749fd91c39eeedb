/*
 * Checks TaskCompletion::completed(), which takes a task and the current time and returns the
 * changed task. Each row gives a due and a repeat rule as text, and what the two and the completed
 * flag must be afterwards. The time is fixed, so the expected dates do not depend on the day the
 * test runs.
 */
#include "store/TaskCompletion.h"

#include <QTest>

namespace {

// A null due or repeat leaves that field unset. Reminded and snoozed are filled in so that the
// test can see them cleared; without a due only snoozed shows it.
TaskRecord task(const char *due, const char *repeat)
{
    TaskRecord task{"k.tsk", "Pay the rent", false, "Normal"};
    if (due)
        task.due = QString::fromLatin1(due);
    if (repeat)
        task.repeat = QString::fromLatin1(repeat);
    task.reminded = task.due;
    task.snoozed = QStringLiteral("2027-01-04 10:00");
    return task;
}

} // namespace

// What completing does to a task: a repeating one moves on, any other is
// completed, and the old due's reminder is done with either way.
class TestTaskCompletion : public QObject {
    Q_OBJECT

private slots:
    void completing_data();
    void completing();
};

void TestTaskCompletion::completing_data()
{
    QTest::addColumn<QByteArray>("due");
    QTest::addColumn<QByteArray>("repeat");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<QString>("newDue");
    QTest::addColumn<QString>("newRepeat");
    // Completed on Monday 4 January 2027 at 08:00.
    QTest::newRow("no repeat") << QByteArray("2027-01-04 09:00") << QByteArray() << true << "2027-01-04 09:00" << "";
    // The next due is counted from the old due, not from now: 09:00 is still to come at 08:00, yet
    // the task moves a full week.
    QTest::newRow("weekly, due later today") << QByteArray("2027-01-04 09:00") << QByteArray("FREQ=WEEKLY") << false
                                             << "2027-01-11 09:00" << "FREQ=WEEKLY";
    // Times already missed are skipped: 2 and 3 January at 18:30 are past, so the first one after
    // now is today's.
    QTest::newRow("daily, three days overdue") << QByteArray("2027-01-01 18:30") << QByteArray("FREQ=DAILY") << false
                                               << "2027-01-04 18:30" << "FREQ=DAILY";
    QTest::newRow("a whole day, monthly") << QByteArray("2027-01-04") << QByteArray("FREQ=MONTHLY") << false
                                          << "2027-02-04" << "FREQ=MONTHLY";
    // Moving on uses up one of the counted times, so 3 becomes 2.
    QTest::newRow("counted down") << QByteArray("2027-01-04 09:00") << QByteArray("FREQ=DAILY;COUNT=3") << false
                                  << "2027-01-05 09:00" << "FREQ=DAILY;COUNT=2";
    QTest::newRow("its last time") << QByteArray("2027-01-04 09:00") << QByteArray("FREQ=DAILY;COUNT=1") << true
                                   << "2027-01-04 09:00" << "FREQ=DAILY;COUNT=1";
    // The next time would be 11 January at 09:00, after the rule's end late on 10 January, so the
    // task is completed and keeps its due and rule.
    QTest::newRow("its end passed") << QByteArray("2027-01-04 09:00")
                                    << QByteArray("FREQ=WEEKLY;UNTIL=20270110T235959") << true << "2027-01-04 09:00"
                                    << "FREQ=WEEKLY;UNTIL=20270110T235959";
    QTest::newRow("an unreadable rule") << QByteArray("2027-01-04 09:00") << QByteArray("every blue moon") << true
                                        << "2027-01-04 09:00" << "every blue moon";
    QTest::newRow("a rule without a due") << QByteArray() << QByteArray("FREQ=WEEKLY") << true << "" << "FREQ=WEEKLY";
    QTest::newRow("an unreadable due") << QByteArray("next Friday") << QByteArray("FREQ=WEEKLY") << true
                                       << "next Friday" << "FREQ=WEEKLY";
}

void TestTaskCompletion::completing()
{
    QFETCH(QByteArray, due);
    QFETCH(QByteArray, repeat);
    QFETCH(bool, completed);
    QFETCH(QString, newDue);
    QFETCH(QString, newRepeat);
    const QDateTime now(QDate(2027, 1, 4), QTime(8, 0));
    // An empty array must become a null pointer here, as its constData() points to an empty string
    // and would set an empty due or repeat instead of none.
    const TaskRecord before = task(due.isEmpty() ? nullptr : due.constData(),
                                   repeat.isEmpty() ? nullptr : repeat.constData());
    const TaskRecord after = TaskCompletion::completed(before, now);
    QCOMPARE(after.completed, completed);
    // An unset field compares as an empty string, which is what the empty cells in the table stand
    // for.
    QCOMPARE(after.due.value_or(QString()), newDue);
    QCOMPARE(after.repeat.value_or(QString()), newRepeat);
    QCOMPARE(after.reminded, std::nullopt);
    QCOMPARE(after.snoozed, std::nullopt);
    QCOMPARE(after.title, before.title);
    QCOMPARE(after.key, before.key);
}

QTEST_APPLESS_MAIN(TestTaskCompletion)
#include "tst_taskcompletion.moc"
