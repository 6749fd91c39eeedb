/*
 * Checks a repeating reminder countdown by applying settings to a fresh PopUpReminder in each test
 * and watching its timeout signal, its counting state and the milliseconds left. The minute length
 * is static state shared by all instances, so init() sets it again before each test. With 20 ms
 * minutes, an interval of 5 becomes 100 ms. The waits run the event loop, which lets timers fire.
 */
#include "app/PopUpReminder.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>

// Minutes last 20 ms here, so that no test waits for real minutes.
class TestPopUpReminder : public QObject {
    Q_OBJECT

private slots:
    // Also undoes the 60000 ms minute that longIntervalsAreHeldNotWrapped() sets.
    void init() { PopUpReminder::setMinuteLengthForTesting(20); }
    void cleanupTestCase() { PopUpReminder::setMinuteLengthForTesting(0); }
    void offUntilEnabled();
    void firesEveryInterval();
    void zeroOrNegativeNeverFires_data();
    void zeroOrNegativeNeverFires();
    void unchangedReloadKeepsTheCountdown();
    void changedIntervalOrSwitchingOnRestarts();
    void switchingOffStopsAtOnce();
    void longIntervalsAreHeldNotWrapped();
};

void TestPopUpReminder::offUntilEnabled()
{
    PopUpReminder reminder;
    QVERIFY(!reminder.isCounting());
    reminder.apply(5, false);
    QVERIFY(!reminder.isCounting());
    // The interval is kept even while switched off: 5 minutes of 20 ms.
    QCOMPARE(reminder.intervalMs(), qint64(100));
    QSignalSpy fired(&reminder, &PopUpReminder::timeout);
    // Long enough for two 100 ms intervals, had it been counting.
    QTest::qWait(250);
    QCOMPARE(fired.count(), 0);
}

void TestPopUpReminder::firesEveryInterval()
{
    PopUpReminder reminder;
    QSignalSpy fired(&reminder, &PopUpReminder::timeout);
    reminder.apply(2, true);
    QVERIFY(reminder.isCounting());
    // Three signals 40 ms apart prove that it repeats; the 5 s is only a ceiling for slow
    // machines.
    QTRY_VERIFY_WITH_TIMEOUT(fired.count() >= 3, 5000);
    QVERIFY(reminder.isCounting());
}

void TestPopUpReminder::zeroOrNegativeNeverFires_data()
{
    QTest::addColumn<int>("minutes");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -5;
    // Negating this value as an int would overflow.
    QTest::newRow("most negative") << std::numeric_limits<int>::min();
}

void TestPopUpReminder::zeroOrNegativeNeverFires()
{
    QFETCH(int, minutes);
    PopUpReminder reminder;
    QSignalSpy fired(&reminder, &PopUpReminder::timeout);
    reminder.apply(minutes, true);
    QVERIFY(!reminder.isCounting());
    QTest::qWait(200);
    QCOMPARE(fired.count(), 0);
}

void TestPopUpReminder::unchangedReloadKeepsTheCountdown()
{
    PopUpReminder reminder;
    reminder.apply(100, true); // 2 s
    QTest::qWait(400);
    const qint64 before = reminder.remainingMs();
    // 2000 ms less the 400 waited.
    QVERIFY(before <= 1600);
    reminder.apply(100, true);
    // A restart would have put this back near 2000.
    QVERIFY(reminder.remainingMs() <= before);
}

void TestPopUpReminder::changedIntervalOrSwitchingOnRestarts()
{
    PopUpReminder reminder;
    reminder.apply(100, true); // 2 s
    QTest::qWait(400);
    reminder.apply(200, true); // 4 s, counted from now
    // The old countdown had at most 1600 ms left, so only a restart passes; 4000 leaves a second
    // of slack.
    QVERIFY(reminder.remainingMs() > 3000);

    reminder.apply(200, false);
    QVERIFY(!reminder.isCounting());
    reminder.apply(200, true);
    QVERIFY(reminder.isCounting());
    QVERIFY(reminder.remainingMs() > 3000);

    // From 0 (never) to a real interval starts counting.
    reminder.apply(0, true);
    QVERIFY(!reminder.isCounting());
    reminder.apply(100, true);
    QVERIFY(reminder.isCounting());
}

void TestPopUpReminder::switchingOffStopsAtOnce()
{
    PopUpReminder reminder;
    QSignalSpy fired(&reminder, &PopUpReminder::timeout);
    reminder.apply(2, true);
    QTRY_VERIFY_WITH_TIMEOUT(fired.count() >= 1, 5000);
    reminder.apply(2, false);
    // Counted after switching off, so earlier signals don't matter. The wait below spans five 40
    // ms intervals.
    const qsizetype count = fired.count();
    QVERIFY(!reminder.isCounting());
    QTest::qWait(200);
    QCOMPARE(fired.count(), count);
}

void TestPopUpReminder::longIntervalsAreHeldNotWrapped()
{
    PopUpReminder::setMinuteLengthForTesting(60000);
    PopUpReminder reminder;
    // The largest whole number of minutes whose milliseconds fit 32 unsigned bits: 4294920000,
    // against a limit of 4294967295.
    reminder.apply(71582, true);
    QCOMPARE(reminder.intervalMs(), qint64(71582) * 60000);
    // Would be 6000000000 ms, so it is held at 71582 minutes.
    reminder.apply(100000, true);
    QCOMPARE(reminder.intervalMs(), qint64(71582) * 60000);
    QVERIFY(reminder.remainingMs() > qint64(std::numeric_limits<int>::max()));
    reminder.apply(std::numeric_limits<int>::max(), true);
    QCOMPARE(reminder.intervalMs(), qint64(71582) * 60000);
    // 35792 minutes no longer fits the toolkit's timer in one go, yet counts right.
    reminder.apply(35792, true);
    QCOMPARE(reminder.intervalMs(), qint64(35792) * 60000);
    QVERIFY(reminder.remainingMs() > qint64(std::numeric_limits<int>::max()));
}

QTEST_GUILESS_MAIN(TestPopUpReminder)
#include "tst_popupreminder.moc"
