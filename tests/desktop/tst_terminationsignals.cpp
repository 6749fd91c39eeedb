/*
 * Raises each signal in the test's own process and checks that TerminationSignals passes its
 * number on as a Qt signal, later from the event loop and not from within the handler.
 */
#include "desktop/TerminationSignals.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

class TestTerminationSignals : public QObject {
    Q_OBJECT

private slots:
    void signalsArriveThroughTheEventLoop_data();
    void signalsArriveThroughTheEventLoop();
};

void TestTerminationSignals::signalsArriveThroughTheEventLoop_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestTerminationSignals::signalsArriveThroughTheEventLoop()
{
    QFETCH(int, signalNumber);
    // Has to exist before the raise, since the default action of all three signals ends the
    // process.
    TerminationSignals termination;
    QSignalSpy received(&termination, &TerminationSignals::received);
    QCOMPARE(::raise(signalNumber), 0); // would end the test if not handled
    QCOMPARE(received.count(), 0);      // nothing runs inside the handler
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).toInt(), signalNumber);
}

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "tst_terminationsignals.moc"
