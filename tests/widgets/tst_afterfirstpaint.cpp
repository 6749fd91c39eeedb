/*
 * Runs the real event loop to check that the step comes once, after the first paint or, without
 * one, after the wait, and that it is dropped with its widget. Each test gives a logging or
 * counting lambda to an AfterFirstPaint whose parent is the widget, so nothing here deletes one by
 * hand.
 */
#include "widgets/AfterFirstPaint.h"

#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QWidget>

namespace {

// Notes each paint, so that the step can be placed after the first.
class PaintLog : public QWidget {
public:
    QStringList *log = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), Qt::white);
        log->append("paint");
    }
};

} // namespace

class TestAfterFirstPaint : public QObject {
    Q_OBJECT

private slots:
    void runsOnceAfterTheFirstPaint();
    void runsAfterAWaitWhenNeverPainted();
    void goesWithItsWidget();
};

void TestAfterFirstPaint::runsOnceAfterTheFirstPaint()
{
    // Declared before the widget so that it outlives it: the paints and the step both write to it.
    QStringList log;
    PaintLog widget;
    widget.log = &log;
    new AfterFirstPaint(&widget, [&log] { log.append("step"); });
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTRY_VERIFY(log.contains("step"));
    QCOMPARE(log.first(), QString("paint"));
    // More paints would run the step again if the event filter were still in place.
    widget.repaint();
    widget.hide();
    widget.show();
    QTest::qWait(50);
    QCOMPARE(log.count("step"), 1);
}

void TestAfterFirstPaint::runsAfterAWaitWhenNeverPainted()
{
    QWidget widget;
    int runs = 0;
    new AfterFirstPaint(&widget, [&runs] { ++runs; });
    // 50 ms is well short of the 1000 ms wait.
    QTest::qWait(50);
    QCOMPARE(runs, 0);
    QTRY_COMPARE_WITH_TIMEOUT(runs, 1, AfterFirstPaint::kLongestWaitMs * 10);
    QTest::qWait(50);
    QCOMPARE(runs, 1);
}

void TestAfterFirstPaint::goesWithItsWidget()
{
    int runs = 0;
    QPointer<AfterFirstPaint> waiting;
    {
        QWidget widget;
        waiting = new AfterFirstPaint(&widget, [&runs] { ++runs; });
    }
    // The widget, as parent, deleted the object and its timer with it.
    QVERIFY(waiting.isNull());
    QTest::qWait(AfterFirstPaint::kLongestWaitMs + 100);
    QCOMPARE(runs, 0);
}

QTEST_MAIN(TestAfterFirstPaint)
#include "tst_afterfirstpaint.moc"
