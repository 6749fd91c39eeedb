#include "app/StartUpWarmUp.h"

#include <QApplication>
#include <QFont>
#include <QTest>

#include <chrono>
#include <future>

class TestStartUpWarmUp : public QObject {
    Q_OBJECT

private slots:
    void endsWhateverItWasAsked_data();
    void endsWhateverItWasAsked();
};

void TestStartUpWarmUp::endsWhateverItWasAsked_data()
{
    QTest::addColumn<bool>("waitForFonts");
    QTest::addColumn<bool>("lookUpFonts");
    QTest::addColumn<bool>("finishBeforeGoing");
    // A start that ends early (a second start, a refused lock) asks nothing.
    QTest::newRow("nothing asked") << false << false << true;
    QTest::newRow("fonts waited for") << true << false << true;
    QTest::newRow("fonts looked up") << true << true << true;
    QTest::newRow("looked up before the configuration is read") << false << true << true;
    QTest::newRow("gone without finishing") << true << true << false;
}

// The thread waits for fonts to look up; every way out of a start ends it.
void TestStartUpWarmUp::endsWhateverItWasAsked()
{
    QFETCH(bool, waitForFonts);
    QFETCH(bool, lookUpFonts);
    QFETCH(bool, finishBeforeGoing);
    std::future<void> ended = std::async(std::launch::async, [=] {
        StartUpWarmUp warmUp;
        if (waitForFonts)
            warmUp.waitForFonts();
        if (lookUpFonts)
            warmUp.lookUpFonts({QApplication::font(), QFont(QStringLiteral("A family that is not installed"), 8)});
        if (finishBeforeGoing)
            warmUp.finish();
    });
    // A thread left waiting would never end.
    QCOMPARE(ended.wait_for(std::chrono::seconds(60)), std::future_status::ready);
}

QTEST_MAIN(TestStartUpWarmUp)
#include "tst_startupwarmup.moc"
