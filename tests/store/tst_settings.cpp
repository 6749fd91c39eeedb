/*
 * Checks how settings are read from Config.cfg in a test data folder and written back to it. The
 * table-driven tests put raw bytes in the file and compare the values that testSettings() reads;
 * the writing tests compare the file byte for byte, so section order, key order and line ends
 * count too. Each test makes its DataFolderFixture before calling testSettings(), whose reads and
 * writes then land in that folder.
 */
#include "TestSupport.h"

#include "store/Settings.h"

#include <QTest>

// Qt Test runs the private slots as tests, but a slot ending in _data only fills the table for the
// slot it is named after, so such a pair must be renamed together.
class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void writesTheDocumentedFile();
    void nameMatchesWithoutRegardToCase();
    void windowPlace_data();
    void windowPlace();
};

void TestSettings::reads_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("timerInterval");    // read with default 5
    QTest::addColumn<int>("dialogInterval");   // read with default 0
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("wordWrap");
    // A null array stands for no file at all, so both intervals are just the defaults the test
    // passes in, 5 and 0.
    QTest::newRow("no file") << QByteArray() << 5 << 0 << false << false;
    QTest::newRow("documented example")
        << QByteArray("[PopUp]\r\nInterval=30\r\nEnable=1\r\n[WordWrap]\r\nTaskEddit=1\r\n") << 30 << 30 << true
        << true;
    QTest::newRow("interval only") << QByteArray("[PopUp]\r\nInterval=5\r\n") << 5 << 5 << false << false;
    QTest::newRow("hex 0x1E") << QByteArray("[PopUp]\nInterval=0x1E\n") << 30 << 30 << false << false;
    // Names match in any case, $3C is 3 * 16 + 12 = 60, and any number but 0 enables, here 2.
    QTest::newRow("hex $3C") << QByteArray("[popup]\ninterval=$3C\nenable=2\n") << 60 << 60 << true << false;
    QTest::newRow("not a number") << QByteArray("[PopUp]\nInterval=often\nEnable=yes\n") << 5 << 0 << false
                                  << false;
    QTest::newRow("TaskEddit yes") << QByteArray("[WordWrap]\nTaskEddit=yes\n") << 5 << 0 << false << false;
    QTest::newRow("keys swapped") << QByteArray("[TaskEddit]\nWordWrap=1\n") << 5 << 0 << false << false;
    // The length of 16 is needed because the bytes hold a NUL, at which the array would otherwise
    // end after two bytes.
    QTest::newRow("garbage") << QByteArray("\xff\xfe\x00[PopUp\r\n=1\r\n\x01", 16) << 5 << 0 << false << false;
}

void TestSettings::reads()
{
    QFETCH(QByteArray, content);
    DataFolderFixture folder;
    if (!content.isNull())
        writeTestFile(folder.path("Config.cfg"), content);
    // Reading with two defaults tells a stored value from a fallback: a stored 30 comes back
    // twice, a missing or unreadable one as 5 and then 0.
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
    // Turning things off writes zeros in place of the old values; the keys stay and nothing is
    // added twice.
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
    // The write must go to the file found under the other spelling, with the new section after the
    // one already there.
    testSettings().writePopUpSchedule(15, true);
    QCOMPARE(readTestFile(folder.path("CONFIG.CFG")),
             QByteArray("[WordWrap]\r\nTaskEddit=1\r\n[PopUp]\r\nInterval=15\r\nEnable=1\r\n"));
    QVERIFY(!QFile::exists(folder.path("Config.cfg")));
    // The exact name wins when both are there.
    writeTestFile(folder.path("Config.cfg"), "[WordWrap]\r\nTaskEddit=0\r\n");
    QVERIFY(!testSettings().readWordWrap());
}

void TestSettings::windowPlace_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("maximized");
    // Where nothing is to be read, the empty point and size are only fillers: the test returns
    // before comparing them.
    QTest::newRow("no file") << QByteArray() << false << QPoint() << QSize() << false;
    QTest::newRow("as written")
        << QByteArray("[Window]\r\nLeft=120\r\nTop=80\r\nWidth=600\r\nHeight=420\r\nMaximized=0\r\n") << true
        << QPoint(120, 80) << QSize(600, 420) << false;
    // A negative position is valid, and the hexadecimal width $200 is 2 * 256 = 512.
    QTest::newRow("maximised, left of the first screen")
        << QByteArray("[window]\nleft=-1500\ntop=10\nwidth=$200\nheight=300\nmaximized=1\n") << true
        << QPoint(-1500, 10) << QSize(512, 300) << true;
    // Only Maximized may be missing, and then counts as false; without any of the four numbers
    // there is no place at all.
    QTest::newRow("no Maximized") << QByteArray("[Window]\nLeft=1\nTop=2\nWidth=3\nHeight=4\n") << true
                                  << QPoint(1, 2) << QSize(3, 4) << false;
    QTest::newRow("a number missing") << QByteArray("[Window]\nLeft=1\nTop=2\nWidth=3\n") << false << QPoint()
                                      << QSize() << false;
    QTest::newRow("not a number") << QByteArray("[Window]\nLeft=1\nTop=two\nWidth=3\nHeight=4\n") << false
                                  << QPoint() << QSize() << false;
    QTest::newRow("an empty size") << QByteArray("[Window]\nLeft=1\nTop=2\nWidth=0\nHeight=4\n") << false
                                   << QPoint() << QSize() << false;
}

// The window's place reads back as written, and nothing where the file
// does not hold all of it.
void TestSettings::windowPlace()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, read);
    DataFolderFixture folder;
    // This asks isNull(), not isEmpty(), so that a row could still test a file that exists but is
    // empty.
    if (!content.isNull())
        writeTestFile(folder.path("Config.cfg"), content);
    const std::optional<Settings::WindowPlace> place = testSettings().readWindowPlace();
    QCOMPARE(place.has_value(), read);
    if (!place)
        return;
    QTEST(place->position, "position");
    QTEST(place->size, "size");
    QTEST(place->maximized, "maximized");
    // Starting again from a file without a window section makes the expected bytes the same for
    // every row, whatever line ends, case or hexadecimal the row used, and shows that other
    // sections survive the write.
    writeTestFile(folder.path("Config.cfg"), "[PopUp]\r\nInterval=30\r\n");
    testSettings().writeWindowPlace(*place);
    QCOMPARE(testSettings().readWindowPlace(), place);
    QCOMPARE(readTestFile(folder.path("Config.cfg")),
             QString("[PopUp]\r\nInterval=30\r\n[Window]\r\nLeft=%1\r\nTop=%2\r\nWidth=%3\r\nHeight=%4\r\nMaximized=%5\r\n")
                 .arg(place->position.x())
                 .arg(place->position.y())
                 .arg(place->size.width())
                 .arg(place->size.height())
                 .arg(int(place->maximized))
                 .toLatin1());
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
