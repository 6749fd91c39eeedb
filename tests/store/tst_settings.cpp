/*
 * Checks how Settings reads and writes Config.cfg, an INI-style file with a PopUp and a WordWrap
 * section. A table of file contents drives the read checks, while the write checks compare the
 * resulting file byte for byte. Each test sets up a DataFolderFixture before it touches a file,
 * and calls testSettings() again for each access instead of holding on to the result.
 */
#include "TestSupport.h"

#include "store/Settings.h"

#include <QTest>

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void writesTheDocumentedFile();
    void nameMatchesWithoutRegardToCase();
};

void TestSettings::reads_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("timerInterval");    // read with default 5
    QTest::addColumn<int>("dialogInterval");   // read with default 0
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("wordWrap");
    // A null array means that no file is written, so the two interval reads give back their own
    // defaults, 5 and 0.
    QTest::newRow("no file") << QByteArray() << 5 << 0 << false << false;
    QTest::newRow("documented example")
        << QByteArray("[PopUp]\r\nInterval=30\r\nEnable=1\r\n[WordWrap]\r\nTaskEddit=1\r\n") << 30 << 30 << true
        << true;
    // The stored 5 equals the timer's default, so only the read with default 0 shows that it came
    // from the file.
    QTest::newRow("interval only") << QByteArray("[PopUp]\r\nInterval=5\r\n") << 5 << 5 << false << false;
    QTest::newRow("hex 0x1E") << QByteArray("[PopUp]\nInterval=0x1E\n") << 30 << 30 << false << false;
    // Section and key names match in lower case too, $3C is 3 * 16 + 12 = 60, and an Enable of 2
    // counts as true.
    QTest::newRow("hex $3C") << QByteArray("[popup]\ninterval=$3C\nenable=2\n") << 60 << 60 << true << false;
    QTest::newRow("not a number") << QByteArray("[PopUp]\nInterval=often\nEnable=yes\n") << 5 << 0 << false
                                  << false;
    QTest::newRow("TaskEddit yes") << QByteArray("[WordWrap]\nTaskEddit=yes\n") << 5 << 0 << false << false;
    QTest::newRow("keys swapped") << QByteArray("[TaskEddit]\nWordWrap=1\n") << 5 << 0 << false << false;
    // The length is passed because of the zero byte: without it the array would end after two
    // bytes.
    QTest::newRow("garbage") << QByteArray("\xff\xfe\x00[PopUp\r\n=1\r\n\x01", 16) << 5 << 0 << false << false;
}

void TestSettings::reads()
{
    QFETCH(QByteArray, content);
    DataFolderFixture folder;
    if (!content.isNull())
        writeTestFile(folder.path("Config.cfg"), content);
    QTEST(testSettings().readPopUpInterval(5), "timerInterval");
    QTEST(testSettings().readPopUpInterval(0), "dialogInterval");
    QTEST(testSettings().readWordWrap(), "wordWrap");
    const Settings::PopUpSchedule schedule = testSettings().readPopUpSchedule(5);
    QTEST(schedule.intervalMinutes, "timerInterval");
    QTEST(schedule.enabled, "enabled");
}

void TestSettings::writesTheDocumentedFile()
{
    DataFolderFixture folder;
    testSettings().writePopUpSchedule(30, true);
    testSettings().writeWordWrap(true);
    QCOMPARE(readTestFile(folder.path("Config.cfg")),
             QByteArray("[PopUp]\r\nInterval=30\r\nEnable=1\r\n[WordWrap]\r\nTaskEddit=1\r\n"));
    // The second round must replace the values where they stand: a repeated key or a left-out zero
    // would fail the comparison.
    testSettings().writePopUpSchedule(0, false);
    testSettings().writeWordWrap(false);
    QCOMPARE(readTestFile(folder.path("Config.cfg")),
             QByteArray("[PopUp]\r\nInterval=0\r\nEnable=0\r\n[WordWrap]\r\nTaskEddit=0\r\n"));
}

void TestSettings::nameMatchesWithoutRegardToCase()
{
    DataFolderFixture folder;
    writeTestFile(folder.path("CONFIG.CFG"), "[WordWrap]\r\nTaskEddit=1\r\n");
    QVERIFY(testSettings().readWordWrap());
    testSettings().writePopUpSchedule(15, true);
    // The write goes to the file found under the other spelling, keeps its section and adds PopUp
    // after it.
    QCOMPARE(readTestFile(folder.path("CONFIG.CFG")),
             QByteArray("[WordWrap]\r\nTaskEddit=1\r\n[PopUp]\r\nInterval=15\r\nEnable=1\r\n"));
    // This needs a file system that tells upper from lower case, or the two names would be one
    // file.
    QVERIFY(!QFile::exists(folder.path("Config.cfg")));
    // The exact name wins when both are there.
    writeTestFile(folder.path("Config.cfg"), "[WordWrap]\r\nTaskEddit=0\r\n");
    QVERIFY(!testSettings().readWordWrap());
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
