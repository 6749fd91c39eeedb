/*
 * Checks how the pop-up and word-wrap settings are read from and written to Config.cfg. Each test
 * makes its ProgramFolderFixture first, because the Settings calls take no path and work on that
 * folder. It then compares the values read, or the exact bytes of the file.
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
    // A null QByteArray stands for no file at all, so both intervals fall back to their defaults,
    // 5 and 0.
    QTest::newRow("no file") << QByteArray() << 5 << 0 << false << false;
    QTest::newRow("documented example")
        << QByteArray("[PopUp]\r\nInterval=30\r\nEnable=1\r\n[WordWrap]\r\nTaskEddit=1\r\n") << 30 << 30 << true
        << true;
    QTest::newRow("interval only") << QByteArray("[PopUp]\r\nInterval=5\r\n") << 5 << 5 << false << false;
    // Two hexadecimal forms are read: 0x1E is 1*16 + 14 = 30 and $3C is 3*16 + 12 = 60.
    QTest::newRow("hex 0x1E") << QByteArray("[PopUp]\nInterval=0x1E\n") << 30 << 30 << false << false;
    QTest::newRow("hex $3C") << QByteArray("[popup]\ninterval=$3C\nenable=2\n") << 60 << 60 << true << false;
    QTest::newRow("not a number") << QByteArray("[PopUp]\nInterval=often\nEnable=yes\n") << 5 << 0 << false
                                  << false;
    QTest::newRow("TaskEddit yes") << QByteArray("[WordWrap]\nTaskEddit=yes\n") << 5 << 0 << false << false;
    QTest::newRow("keys swapped") << QByteArray("[TaskEddit]\nWordWrap=1\n") << 5 << 0 << false << false;
    // The explicit length keeps the bytes after the embedded zero, where a plain literal would
    // end.
    QTest::newRow("garbage") << QByteArray("\xff\xfe\x00[PopUp\r\n=1\r\n\x01", 16) << 5 << 0 << false << false;
}

void TestSettings::reads()
{
    QFETCH(QByteArray, content);
    ProgramFolderFixture folder;
    if (!content.isNull())
        WriteTestFile(folder.path("Config.cfg"), content);
    // Two different defaults tell a stored value from a fallback: a stored 5 gives 5 both times, a
    // missing one gives 5 and then 0.
    QTEST(Settings::ReadPopUpInterval(5), "timerInterval");
    QTEST(Settings::ReadPopUpInterval(0), "dialogInterval");
    QTEST(Settings::ReadPopUpEnabled(), "enabled");
    QTEST(Settings::ReadWordWrap(), "wordWrap");
    const Settings::PopUpSchedule schedule = Settings::ReadPopUpSchedule(5);
    QTEST(schedule.intervalMinutes, "timerInterval");
    QTEST(schedule.enabled, "enabled");
}

void TestSettings::writesTheDocumentedFile()
{
    ProgramFolderFixture folder;
    Settings::WritePopUpSchedule(30, true);
    Settings::WriteWordWrap(true);
    QCOMPARE(ReadTestFile(folder.path("Config.cfg")),
             QByteArray("[PopUp]\r\nInterval=30\r\nEnable=1\r\n[WordWrap]\r\nTaskEddit=1\r\n"));
    // The second values replace the first in place, so no section or key is doubled.
    Settings::WritePopUpSchedule(0, false);
    Settings::WriteWordWrap(false);
    QCOMPARE(ReadTestFile(folder.path("Config.cfg")),
             QByteArray("[PopUp]\r\nInterval=0\r\nEnable=0\r\n[WordWrap]\r\nTaskEddit=0\r\n"));
}

void TestSettings::nameMatchesWithoutRegardToCase()
{
    ProgramFolderFixture folder;
    WriteTestFile(folder.path("CONFIG.CFG"), "[WordWrap]\r\nTaskEddit=1\r\n");
    QVERIFY(Settings::ReadWordWrap());
    // The write has to find the existing CONFIG.CFG and append the new section there, not start a
    // second file under the usual spelling.
    Settings::WritePopUpSchedule(15, true);
    QCOMPARE(ReadTestFile(folder.path("CONFIG.CFG")),
             QByteArray("[WordWrap]\r\nTaskEddit=1\r\n[PopUp]\r\nInterval=15\r\nEnable=1\r\n"));
    QVERIFY(!QFile::exists(folder.path("Config.cfg")));
    // The exact name wins when both are there.
    WriteTestFile(folder.path("Config.cfg"), "[WordWrap]\r\nTaskEddit=0\r\n");
    QVERIFY(!Settings::ReadWordWrap());
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
