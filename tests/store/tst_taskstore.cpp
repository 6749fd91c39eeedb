#include "TestSupport.h"

#include "store/AppError.h"
#include "store/DueTime.h"
#include "store/FileIo.h"
#include "store/FileReplacement.h"
#include "store/FolderLock.h"
#include "store/ProfileFile.h"
#include "store/Settings.h"
#include "store/TaskFolderCache.h"
#include "store/TaskStore.h"
#include "store/TextLines.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString tasks(const DataFolderFixture &folder, const QString &name = QString())
{
    return folder.path("Tasks/" + name);
}

void makeTasksFolder(const DataFolderFixture &folder)
{
    QVERIFY(QDir().mkpath(tasks(folder)));
}

QDateTime at(int ms)
{
    return QDateTime(QDate(2024, 3, 15), QTime(9, 30, 12, ms));
}

} // namespace

class TestTaskStore : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        FileReplacement::setRenameHookForTesting({});
    }
    void enumeratesTaskFilesInKeyOrder();
    void missingFolderHoldsNoTasks();
    void readTask_data();
    void readTask();
    void dueValues_data();
    void dueValues();
    void dueIsWrittenAfterPriorityAndRemoved();
    void repeatAndRemindersKeepTheirBytes_data();
    void repeatAndRemindersKeepTheirBytes();
    void writeTaskCreatesFolderAndExactFiles();
    void writeTaskKeepsOtherKeysAndKey();
    void newKeyFormatAndNoOverwrite();
    void setCompletedWritesOnlyThatKey();
    void linksStayInsideTheTasksFolder();
    void readOnlyForEveryoneAndOwnerKept();
    void windowsFilesReadAndKeepTheirBytes();
    void readDetails();
    void refusedWritesShowErrorAndKeepFiles();
    void killDuringWritesLeavesOldOrNew();
    void recoveryFinishesCommittedSaves();
    void recoveryNeverSetsASaveBack_data();
    void recoveryNeverSetsASaveBack();
    void failedRenamesLeaveNoRecord_data();
    void failedRenamesLeaveNoRecord();
    void oneWriterPerFolder();
    void outsideSavesLeaveNothingWhenKilled();
    void detailsKeepTheirEncoding_data();
    void detailsKeepTheirEncoding();
    void peoplesFilesSurvive_data();
    void peoplesFilesSurvive();
    void startRemovesOurTemporaryFiles();
    void fullDiskKeepsOldFiles();
    void conflictNames_data();
    void conflictNames();
    void toolFilesAreNoTasks_data();
    void toolFilesAreNoTasks();
    void conflictCopiesShowBothVersions();
    void aLargeFolderReadsAsFileByFile();
    void deletingACopyTrashesOnlyItsFiles_data();
    void deletingACopyTrashesOnlyItsFiles();
    void unchangedFilesAreLeftAlone();
    void writesGoToProfileFilesOnly();
    void deleteTrashesTheFilesUnderTheTitle();
    void trashNamesAreSafe_data();
    void trashNamesAreSafe();
    void restoreBringsBackBothFiles_data();
    void restoreBringsBackBothFiles();
    void restoreNeverOverwrites();
};

void TestTaskStore::enumeratesTaskFilesInKeyOrder()
{
    DataFolderFixture folder;
    makeTasksFolder(folder);
    // Sync tools' lock, temporary and conflict files follow the same rule.
    for (const char *name : {"20240315093012045.tsk", "20230101000000000.tsk", "upper.TSK", "b.tsk.des", "note.txt",
                             "t\xc3\xa2" "che.tsk", ".hidden.tsk", ".~lock.a.tsk#", "a.tsk.tmp", "a.tsk.Xy12ab",
                             "a (conflict copy).tsk"})
        writeTestFile(tasks(folder, QString::fromUtf8(name)), "");
    QVERIFY(QDir().mkdir(tasks(folder, "folder.tsk")));
    // Not text in the locale's encoding: cannot be named again, so left alone.
    const int fd = ::open((QFile::encodeName(tasks(folder)) + "bad\xff.tsk").constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    QCOMPARE(testStore().enumerateTasks(),
             (QStringList{".hidden.tsk", "20230101000000000.tsk", "20240315093012045.tsk", "a (conflict copy).tsk",
                          QString::fromUtf8("t\xc3\xa2" "che.tsk"), "upper.TSK"}));
}

void TestTaskStore::missingFolderHoldsNoTasks()
{
    DataFolderFixture folder;
    QVERIFY(testStore().enumerateTasks().isEmpty());
    makeTasksFolder(folder);
    QVERIFY(testStore().enumerateTasks().isEmpty());
}

void TestTaskStore::readTask_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<QString>("priority");
    QTest::newRow("complete record") << QByteArray("[Task]\r\nTitle=Call the printer service\r\nCompleted=0\r\n"
                                                   "Priority=High\r\n")
                                     << "Call the printer service" << false << "High";
    QTest::newRow("empty file") << QByteArray("") << "" << false << "Low";
    QTest::newRow("no priority key") << QByteArray("[Task]\r\nTitle=a\r\n") << "a" << false << "Low";
    QTest::newRow("empty priority") << QByteArray("[Task]\r\nPriority=\r\n") << "" << false << "";
    QTest::newRow("completed 2") << QByteArray("[Task]\r\nCompleted=2\r\n") << "" << true << "Low";
    QTest::newRow("completed -1") << QByteArray("[Task]\r\nCompleted=-1\r\n") << "" << true << "Low";
    QTest::newRow("completed word") << QByteArray("[Task]\r\nCompleted=yes\r\n") << "" << false << "Low";
    QTest::newRow("lower-case priority kept") << QByteArray("[task]\nPRIORITY=high\n") << "" << false << "high";
    QTest::newRow("binary garbage") << QByteArray("\x00\x01\xff\xfe\x80garbage\x00=\x00", 16) << "" << false
                                    << "Low";
    QTest::newRow("100000-character title")
        << ("[Task]\r\nTitle=" + QByteArray(100000, 'y') + "\r\n") << QString(2047, 'y') << false << "Low";
}

void TestTaskStore::readTask()
{
    QFETCH(QByteArray, content);
    DataFolderFixture folder;
    makeTasksFolder(folder);
    writeTestFile(tasks(folder, "k.tsk"), content);
    const TaskRecord task = testStore().readTask("k.tsk");
    QCOMPARE(task.key, QString("k.tsk"));
    QTEST(task.title, "title");
    QTEST(task.completed, "completed");
    QTEST(task.priority, "priority");
}

// The "Due" key: both forms, seconds and blanks read, anything else kept as
// it stands through a save that does not set a new due.
void TestTaskStore::dueValues_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QDateTime>("due"); // invalid: no due the program can read
    const auto at = [](int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi)); };
    QTest::newRow("date and time") << QByteArray("2026-12-18 10:30") << at(2026, 12, 18, 10, 30);
    QTest::newRow("a day comes at nine") << QByteArray("2026-12-18") << at(2026, 12, 18, 9, 0);
    QTest::newRow("seconds dropped") << QByteArray("2026-12-18 10:30:59") << at(2026, 12, 18, 10, 30);
    QTest::newRow("blanks around") << QByteArray(" \t2026-12-18 10:30 ") << at(2026, 12, 18, 10, 30);
    QTest::newRow("midnight") << QByteArray("2026-12-18 00:00") << at(2026, 12, 18, 0, 0);
    QTest::newRow("leap day") << QByteArray("2028-02-29") << at(2028, 2, 29, 9, 0);
    QTest::newRow("no leap day") << QByteArray("2027-02-29") << QDateTime();
    QTest::newRow("month 13") << QByteArray("2026-13-01") << QDateTime();
    QTest::newRow("hour 24") << QByteArray("2026-12-18 24:00") << QDateTime();
    QTest::newRow("minute 60") << QByteArray("2026-12-18 10:60") << QDateTime();
    QTest::newRow("second 60") << QByteArray("2026-12-18 10:30:60") << QDateTime();
    QTest::newRow("one-digit hour") << QByteArray("2026-12-18 9:30") << QDateTime();
    QTest::newRow("T between") << QByteArray("2026-12-18T10:30") << QDateTime();
    QTest::newRow("time zone") << QByteArray("2026-12-18 10:30Z") << QDateTime();
    QTest::newRow("words") << QByteArray("next Friday") << QDateTime();
    QTest::newRow("empty") << QByteArray("") << QDateTime();
    QTest::newRow("year zero") << QByteArray("0000-01-01") << QDateTime();
    QTest::newRow("fullwidth digits") << QByteArray("\xef\xbc\x92" "026-12-18") << QDateTime();
}

void TestTaskStore::dueValues()
{
    QFETCH(QByteArray, value);
    QFETCH(QDateTime, due);
    DataFolderFixture folder;
    makeTasksFolder(folder);
    const QByteArray file = "[Task]\r\nTitle=t\r\nCompleted=0\r\nPriority=Low\r\nDue=" + value + "\r\n";
    writeTestFile(tasks(folder, "k.tsk"), file);
    const TaskRecord task = testStore().readTask("k.tsk");
    QVERIFY(task.due.has_value());
    const std::optional<QDateTime> read = DueTime::read(*task.due);
    QCOMPARE(read.value_or(QDateTime()), due);
    if (read)
        QCOMPARE(DueTime::read(DueTime::text(*read)), read);
    // An edit of the title keeps the value's bytes.
    TaskRecord edited = task;
    edited.title = "new";
    testStore().writeTask(edited, "");
    QCOMPARE(readTestFile(tasks(folder, "k.tsk")),
             "[Task]\r\nTitle=new\r\nCompleted=0\r\nPriority=Low\r\nDue=" + value + "\r\n");
}

// Without a due a file is as it always was; a due goes after Priority, and
// a task without one loses the key.
void TestTaskStore::dueIsWrittenAfterPriorityAndRemoved()
{
    DataFolderFixture folder;
    testStore().writeTask({"k.tsk", "t", false, "High"}, "");
    QCOMPARE(readTestFile(tasks(folder, "k.tsk")), QByteArray("[Task]\r\nTitle=t\r\nCompleted=0\r\nPriority=High\r\n"));
    QCOMPARE(testStore().readTask("k.tsk").due, std::nullopt);
    TaskRecord task{"k.tsk", "t", false, "High"};
    task.due = DueTime::text(QDateTime(QDate(2026, 12, 18), QTime(10, 30, 45)));
    testStore().writeTask(task, "");
    QCOMPARE(readTestFile(tasks(folder, "k.tsk")),
             QByteArray("[Task]\r\nTitle=t\r\nCompleted=0\r\nPriority=High\r\nDue=2026-12-18 10:30\r\n"));
    task.due.reset();
    testStore().writeTask(task, "");
    QCOMPARE(readTestFile(tasks(folder, "k.tsk")), QByteArray("[Task]\r\nTitle=t\r\nCompleted=0\r\nPriority=High\r\n"));
    // Other programs' keys stay where they are.
    writeTestFile(tasks(folder, "k.tsk"), "[Task]\nTitle=t\nDue=2026-01-01\nTag=x\n[Other]\nDue=kept\n");
    task.due.reset();
    testStore().writeTask(task, "");
    QCOMPARE(readTestFile(tasks(folder, "k.tsk")), QByteArray("[Task]\nTitle=t\nTag=x\nCompleted=0\nPriority=High\n[Other]\nDue=kept\n"));
}

// Repeat, Reminded, Snoozed and Uid as the file holds them, readable by the
// program or not: read as they stand, kept byte for byte through an edit of
// the title, written after Due in their order, and gone when the task has
// them no more.
void TestTaskStore::repeatAndRemindersKeepTheirBytes_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::newRow("a weekly repeat") << QByteArray("Repeat=FREQ=WEEKLY\r\n");
    QTest::newRow("a repeat with an end") << QByteArray("Repeat=FREQ=MONTHLY;UNTIL=20271231T235959\r\n");
    QTest::newRow("a repeat made elsewhere") << QByteArray("Repeat=FREQ=MONTHLY;BYDAY=-1FR;BYSETPOS=1\r\n");
    QTest::newRow("an unreadable repeat") << QByteArray("Repeat=every other blue moon\r\n");
    QTest::newRow("a repeat in Windows-1252") << QByteArray("Repeat=FREQ=DAILY;X-NOTE=caf\xe9\r\n");
    QTest::newRow("reminded") << QByteArray("Reminded=2026-12-18 10:30\r\n");
    QTest::newRow("reminded of a day") << QByteArray("Reminded=2026-12-18\r\n");
    QTest::newRow("snoozed") << QByteArray("Snoozed=2026-12-18 10:40\r\n");
    QTest::newRow("an unreadable snooze") << QByteArray("Snoozed=soon\r\n");
    QTest::newRow("a uid") << QByteArray("Uid=0e6f8c5b-2b1d-4e8e-9a40-8d2b3f6c1a77\r\n");
    QTest::newRow("all of them") << QByteArray("Repeat=FREQ=DAILY;INTERVAL=2\r\nReminded=2026-12-18 10:30\r\n"
                                               "Snoozed=2026-12-18 10:40\r\nUid=abc@example.org\r\n");
}

void TestTaskStore::repeatAndRemindersKeepTheirBytes()
{
    QFETCH(QByteArray, lines);
    DataFolderFixture folder;
    makeTasksFolder(folder);
    const QByteArray head = "[Task]\r\nTitle=t\r\nCompleted=0\r\nPriority=Low\r\nDue=2026-12-18 10:30\r\n";
    const QByteArray unknown = "Tag=mine\r\n[Other]\r\nRepeat=not ours\r\n";
    writeTestFile(tasks(folder, "k.tsk"), head + lines + unknown);
    const TaskRecord task = testStore().readTask("k.tsk");
    const auto has = [&lines](const char *key) { return lines.contains("\n" + QByteArray(key) + '=') || lines.startsWith(QByteArray(key) + '='); };
    QCOMPARE(task.repeat.has_value(), has("Repeat"));
    QCOMPARE(task.reminded.has_value(), has("Reminded"));
    QCOMPARE(task.snoozed.has_value(), has("Snoozed"));
    QCOMPARE(task.uid.has_value(), has("Uid"));
    TaskRecord edited = task;
    edited.title = "new";
    testStore().writeTask(edited, "");
    QCOMPARE(readTestFile(tasks(folder, "k.tsk")),
             "[Task]\r\nTitle=new\r\nCompleted=0\r\nPriority=Low\r\nDue=2026-12-18 10:30\r\n" + lines + unknown);
    // A task read afresh is the task written.
    QCOMPARE(testStore().readTask("k.tsk"), edited);
    // Without them, the keys go and the rest stays.
    TaskRecord plain = edited;
    plain.repeat.reset();
    plain.reminded.reset();
    plain.snoozed.reset();
    plain.uid.reset();
    testStore().writeTask(plain, "");
    QCOMPARE(readTestFile(tasks(folder, "k.tsk")),
             "[Task]\r\nTitle=new\r\nCompleted=0\r\nPriority=Low\r\nDue=2026-12-18 10:30\r\n" + unknown);
}

void TestTaskStore::writeTaskCreatesFolderAndExactFiles()
{
    DataFolderFixture folder;
    TaskRecord task{"20240315093012045.tsk", " Call the printer service ", false, "High"};
    testStore().writeTask(task, "Ask for Monday\nRoom 4");
    QCOMPARE(readTestFile(tasks(folder, "20240315093012045.tsk")),
             QByteArray("[Task]\r\nTitle= Call the printer service \r\nCompleted=0\r\nPriority=High\r\n"));
    QCOMPARE(readTestFile(tasks(folder, "20240315093012045.tsk.des")), QByteArray("Ask for Monday\r\nRoom 4"));
    QCOMPARE(testStore().readTask(task.key).title, QString("Call the printer service"));
    QCOMPARE(testStore().enumerateTasks(), QStringList{task.key});

    task.priority.clear();
    task.completed = true;
    testStore().writeTask(task, QString());
    QCOMPARE(readTestFile(tasks(folder, task.key)),
             QByteArray("[Task]\r\nTitle= Call the printer service \r\nCompleted=1\r\nPriority=\r\n"));
    QCOMPARE(readTestFile(tasks(folder, task.key + ".des")), QByteArray(""));
}

void TestTaskStore::writeTaskKeepsOtherKeysAndKey()
{
    DataFolderFixture folder;
    makeTasksFolder(folder);
    writeTestFile(tasks(folder, "old.tsk"), "[Extra]\nx=1\n[Task]\nPriority=Low\nNote=keep\n");
    testStore().writeTask({"old.tsk", "T", true, "Normal"}, "");
    QCOMPARE(readTestFile(tasks(folder, "old.tsk")),
             QByteArray("[Extra]\nx=1\n[Task]\nPriority=Normal\nNote=keep\nTitle=T\nCompleted=1\n"));
    QCOMPARE(testStore().enumerateTasks(), QStringList{"old.tsk"});
}

void TestTaskStore::newKeyFormatAndNoOverwrite()
{
    DataFolderFixture folder;
    setTestClock([] { return at(45); });
    QCOMPARE(testStore().newKey(), QString("20240315093012045.tsk"));
    setTestClock([] { return QDateTime(QDate(2031, 12, 31), QTime(23, 59, 59, 999)); });
    QCOMPARE(testStore().newKey(), QString("20311231235959999.tsk"));

    // Two tasks saved in the same millisecond both survive.
    setTestClock([] { return at(45); });
    const QString first = testStore().newKey();
    testStore().writeTask({first, "first", false, "Low"}, "one");
    const QString second = testStore().newKey();
    QCOMPARE(second, QString("20240315093012046.tsk"));
    testStore().writeTask({second, "second", false, "Low"}, "two");
    QCOMPARE(testStore().readTask(first).title, QString("first"));
    QCOMPARE(testStore().readTask(second).title, QString("second"));
}

void TestTaskStore::setCompletedWritesOnlyThatKey()
{
    DataFolderFixture folder;
    makeTasksFolder(folder);
    writeTestFile(tasks(folder, "a.tsk"), "[Task]\r\nTitle=a\r\nCompleted=0\r\nPriority=High\r\n");
    testStore().setCompleted("a.tsk", true);
    QCOMPARE(readTestFile(tasks(folder, "a.tsk")),
             QByteArray("[Task]\r\nTitle=a\r\nCompleted=1\r\nPriority=High\r\n"));
    // A task whose file has gone gets a file with only this key.
    testStore().setCompleted("gone.tsk", false);
    QCOMPARE(readTestFile(tasks(folder, "gone.tsk")), QByteArray("[Task]\r\nCompleted=0\r\n"));
}

void TestTaskStore::linksStayInsideTheTasksFolder()
{
    QTemporaryDir outside;
    const QString secret = outside.path() + "/secret";
    writeTestFile(secret, "[Task]\r\nTitle=secret\r\nCompleted=0\r\n");
    DataFolderFixture program;
    // The Tasks folder itself may be a link.
    QVERIFY(QDir().mkpath(outside.path() + "/real-tasks/sub"));
    QVERIFY(QFile::link(outside.path() + "/real-tasks", program.path("Tasks")));
    const auto link = [&](const QString &target, const QString &name) {
        QVERIFY(QFile::link(target, tasks(program, name)));
    };
    link(secret, "out.tsk");
    link(outside.path() + "/nowhere", "dangling.tsk");
    writeTestFile(tasks(program, "sub/inside"), "[Task]\r\nTitle=inside\r\n");
    link(tasks(program, "sub/inside"), "in.tsk");
    testStore().writeTask({"real.tsk", "real", false, "Low"}, "d");
    QVERIFY(QFile::remove(tasks(program, "real.tsk.des")));
    link(secret, "real.tsk.des");

    QCOMPARE(testStore().enumerateTasks(), (QStringList{"in.tsk", "real.tsk"}));
    QCOMPARE(testStore().readTask("out.tsk").title, QString());
    QCOMPARE(testStore().readTask("in.tsk").title, QString("inside"));
    // A details file that leads out of the folder is no details file.
    QCOMPARE(testStore().readDetails("real.tsk"), QByteArray());

    // Writes through links that lead out are refused or replace the link.
    QVERIFY_THROWS_EXCEPTION(AppError, testStore().setCompleted("out.tsk", true));
    QVERIFY_THROWS_EXCEPTION(AppError, testStore().setCompleted("dangling.tsk", true));
    QVERIFY(!QFile::exists(outside.path() + "/nowhere"));
    testStore().writeTask({"real.tsk", "real", true, "Low"}, "own details");
    QVERIFY(!QFileInfo(tasks(program, "real.tsk.des")).isSymLink());
    QCOMPARE(readTestFile(tasks(program, "real.tsk.des")), QByteArray("own details"));
    QCOMPARE(readTestFile(secret), QByteArray("[Task]\r\nTitle=secret\r\nCompleted=0\r\n"));

    // A link inside the folder works as its file, and stays a link.
    testStore().setCompleted("in.tsk", true);
    QVERIFY(QFileInfo(tasks(program, "in.tsk")).isSymLink());
    QCOMPARE(readTestFile(tasks(program, "sub/inside")), QByteArray("[Task]\r\nTitle=inside\r\nCompleted=1\r\n"));

    // Settings may be links anywhere, as dotfile managers make them.
    const QString dotfile = outside.path() + "/Config.cfg";
    writeTestFile(dotfile, "[PopUp]\r\nInterval=15\r\n");
    QVERIFY(QFile::link(dotfile, program.path("Config.cfg")));
    testSettings().writeWordWrap(true);
    QVERIFY(QFileInfo(program.path("Config.cfg")).isSymLink());
    QCOMPARE(readTestFile(dotfile), QByteArray("[PopUp]\r\nInterval=15\r\n[WordWrap]\r\nTaskEddit=1\r\n"));
}

// A file whose owner may not write it is read-only for root too, and a
// replaced file keeps its owner, group and mode.
void TestTaskStore::readOnlyForEveryoneAndOwnerKept()
{
    DataFolderFixture folder;
    testStore().writeTask({"a.tsk", "a", false, "Low"}, "details");
    const QString path = tasks(folder, "a.tsk");
    const QByteArray native = QFile::encodeName(path);
    const bool root = ::geteuid() == 0;
    const uid_t owner = root ? 65534 : ::geteuid();
    const gid_t group = root ? 65534 : ::getegid();
    QCOMPARE(::chown(native.constData(), owner, group), 0);

    QCOMPARE(::chmod(native.constData(), 0444), 0);
    const QByteArray before = readTestFile(path);
    QVERIFY_THROWS_EXCEPTION(AppError, testStore().setCompleted("a.tsk", true));
    QCOMPARE(readTestFile(path), before);

    QCOMPARE(::chmod(native.constData(), 0640), 0);
    testStore().setCompleted("a.tsk", true);
    struct stat info {};
    QCOMPARE(::stat(native.constData(), &info), 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
    QCOMPARE(info.st_uid, owner);
    QCOMPARE(info.st_gid, group);
    QCOMPARE(testStore().readTask("a.tsk").completed, true);
}

void TestTaskStore::windowsFilesReadAndKeepTheirBytes()
{
    DataFolderFixture folder;
    makeTasksFolder(folder);
    const QByteArray profile("\xef\xbb\xbf[Task]\r\nTitle=\x93" "Caf\xe9\x94\x1a\r\nCompleted=0\r\nPriority=High\r\n");
    writeTestFile(tasks(folder, "w.tsk"), profile);
    writeTestFile(tasks(folder, "w.tsk.des"), "r\xe9sum\xe9\r\nUTF-8 \xc3\xa9\r\n");
    writeTestFile(folder.path("Config.cfg"), "\xef\xbb\xbf[PopUp]\r\nInterval=\v30\f\r\nEnable=1\r\n");

    const TaskRecord task = testStore().readTask("w.tsk");
    QCOMPARE(task.title, QString::fromUtf8("\xe2\x80\x9c" "Caf\xc3\xa9\xe2\x80\x9d"));
    QCOMPARE(task.priority, QString("High"));
    QCOMPARE(testSettings().readPopUpSchedule(5).intervalMinutes, 30);
    QVERIFY(testSettings().readPopUpSchedule(5).enabled);
    QCOMPARE(TextLines::editorTextFromFile(testStore().readDetails("w.tsk")), QString::fromUtf8("r\xc3\xa9sum\xc3\xa9\nUTF-8 \xc3\xa9\n"));

    // A tick touches only its key; the byte-order mark and the title stay.
    testStore().setCompleted("w.tsk", true);
    QByteArray ticked = profile;
    ticked.replace("Completed=0", "Completed=1");
    QCOMPARE(readTestFile(tasks(folder, "w.tsk")), ticked);
    // Saving the unchanged title keeps its bytes.
    testStore().writeTask({"w.tsk", task.title, true, "High"}, "new");
    QCOMPARE(readTestFile(tasks(folder, "w.tsk")), ticked);
    QCOMPARE(readTestFile(tasks(folder, "w.tsk.des")), QByteArray("new"));
}

void TestTaskStore::readDetails()
{
    DataFolderFixture folder;
    makeTasksFolder(folder);
    writeTestFile(tasks(folder, "a.tsk.des"), "one\ntwo\r\nthree\r");
    QCOMPARE(testStore().readDetails("a.tsk"), QByteArray("one\ntwo\r\nthree\r"));

    // No details file, or a folder in its place: empty details, for every reader.
    QCOMPARE(testStore().readDetails("none.tsk"), QByteArray());
    QVERIFY(QDir().mkdir(tasks(folder, "dir.tsk.des")));
    QCOMPARE(testStore().readDetails("dir.tsk"), QByteArray());
    QCOMPARE(testStore().tryReadDetails("dir.tsk"), std::optional<QByteArray>(QByteArray()));

    // Several megabytes read whole; beyond the program's limit a clear error.
    const QByteArray big = QByteArray("0123456789abcdef\r\n").repeated(400000);
    writeTestFile(tasks(folder, "big.tsk.des"), big);
    QCOMPARE(testStore().readDetails("big.tsk"), big);
    QFile huge(tasks(folder, "huge.tsk.des"));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    QVERIFY(huge.resize(65 * 1024 * 1024));
    huge.close();
    try {
        testStore().readDetails("huge.tsk");
        QFAIL("read a file beyond the limit");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), "Cannot open file \"" + huge.fileName() + "\". File too large");
    }
    QCOMPARE(testStore().tryReadDetails("huge.tsk"), std::nullopt);
}

void TestTaskStore::refusedWritesShowErrorAndKeepFiles()
{
    if (ranAsUnprivilegedChild())
        return;
    DataFolderFixture folder;
    testStore().writeTask({"a.tsk", "a", false, "Low"}, "details");
    testStore().writeTask({"b.tsk", "b", false, "Low"}, "more");
    const QByteArray oldProfile = readTestFile(tasks(folder, "a.tsk"));

    QVERIFY(QFile::setPermissions(tasks(folder, "a.tsk"), QFile::ReadOwner));
    try {
        testStore().setCompleted("a.tsk", true);
        QFAIL("wrote a read-only task file");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), "Unable to write to " + tasks(folder, "a.tsk"));
    }
    QVERIFY_THROWS_EXCEPTION(AppError, testStore().writeTask({"a.tsk", "new", true, "High"}, "new"));
    QCOMPARE(readTestFile(tasks(folder, "a.tsk")), oldProfile);
    QCOMPARE(readTestFile(tasks(folder, "a.tsk.des")), QByteArray("details"));
    // Writing the value it already holds needs no write, so it is no error.
    testStore().setCompleted("a.tsk", false);

    // A read-only details file: neither file changes.
    const QByteArray oldB = readTestFile(tasks(folder, "b.tsk"));
    QVERIFY(QFile::setPermissions(tasks(folder, "b.tsk.des"), QFile::ReadOwner));
    try {
        testStore().writeTask({"b.tsk", "b2", false, "Low"}, "changed");
        QFAIL("wrote a read-only details file");
    } catch (const AppError &error) {
        QCOMPARE(error.message(),
                 "Cannot create file \"" + tasks(folder, "b.tsk.des") + "\". Permission denied");
    }
    QCOMPARE(readTestFile(tasks(folder, "b.tsk")), oldB);
    QCOMPARE(readTestFile(tasks(folder, "b.tsk.des")), QByteArray("more"));

    // A read-only Tasks folder: no new task, no change, nothing left behind.
    QVERIFY(QFile::setPermissions(tasks(folder), QFile::ReadOwner | QFile::ExeOwner));
    QVERIFY_THROWS_EXCEPTION(AppError, testStore().writeTask({"c.tsk", "c", false, "Low"}, ""));
    QVERIFY(!QFile::exists(tasks(folder, "c.tsk")));
    QCOMPARE(QDir(tasks(folder)).entryList(QDir::Files | QDir::Hidden).size(), 4);
    QVERIFY(QFile::setPermissions(tasks(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// Runs on a 256 KiB file system of its own (a child in a private mount
// namespace), filled up before the writes.
void TestTaskStore::fullDiskKeepsOldFiles()
{
    const QString mounted = qEnvironmentVariable("TODOLIST_FULL_DISK");
    if (mounted.isEmpty()) {
        if (!runningUnprivileged() && QProcess::execute("unshare", {"-m", "true"}) == 0) {
            QTemporaryDir dir;
            QProcess child;
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start("unshare", {"-m", "sh", "-c",
                                    "mount -t tmpfs -o size=256k tmpfs \"$0\" && "
                                    "TODOLIST_FULL_DISK=\"$0\" exec \"$1\" fullDiskKeepsOldFiles",
                                    dir.path(), QCoreApplication::applicationFilePath()});
            QVERIFY(child.waitForFinished(60000));
            QVERIFY2(child.exitCode() == 0, child.readAll().constData());
            return;
        }
        QSKIP("mounting a small file system needs root and mount namespaces");
    }
    const TaskStore store{DataFolder(mounted)};
    store.writeTask({"a.tsk", "Old", false, "Low"}, "old details");
    const QByteArray profile = readTestFile(store.filePath("a.tsk"));
    // Fill the disk but for two pages: room for a new profile, not for details.
    QVERIFY(QFile(mounted + "/spare").open(QIODevice::WriteOnly));
    writeTestFile(mounted + "/spare", QByteArray(8192, 's'));
    {
        QFile filler(mounted + "/filler");
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    QVERIFY(QFile::remove(mounted + "/spare"));
    const auto expectFailure = [&store](const TaskRecord &task, const QString &details, const QString &message) {
        try {
            store.writeTask(task, details);
            QFAIL("wrote to a full disk");
        } catch (const AppError &error) {
            QCOMPARE(error.message(), message);
        }
    };
    expectFailure({"a.tsk", "New", true, "High"}, QString(20000, 'x'),
                  "Cannot create file \"" + store.detailsPath("a.tsk") + "\". No space left on device");
    // Half a save is no save: the profile would have fitted but stays old.
    QCOMPARE(readTestFile(store.filePath("a.tsk")), profile);
    QCOMPARE(readTestFile(store.detailsPath("a.tsk")), QByteArray("old details"));

    {
        QFile filler(mounted + "/filler");
        QVERIFY(filler.open(QIODevice::Append));
        const QByteArray block(512, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    expectFailure({"b.tsk", "B", false, "Low"}, "", "Unable to write to " + store.filePath("b.tsk"));
    QCOMPARE(readTestFile(store.filePath("a.tsk")), profile);
    // No half-written temporary files are left behind.
    QCOMPARE(QDir(store.folder().tasksFolder()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"a.tsk", "a.tsk.des"}));
}

// Makes this process write `letter` to its output just before each rename
// that commits a save and wait for a byte on its input, so that a parent can
// order steps against it or kill it exactly there.
static char announcedLetter = 'r';
static void announceRenames()
{
    FileReplacement::setRenameHookForTesting([](const QByteArray &) {
        char go = 0;
        if (::write(STDOUT_FILENO, &announcedLetter, 1) != 1 || ::read(STDIN_FILENO, &go, 1) != 1)
            ::_exit(3);
        return 0;
    });
}

// The child side of the stepped tests: saves once, announcing its renames,
// then writes "d". With TODOLIST_TAKE_LOCK it first takes the folder's lock
// and writes "l"; with TODOLIST_OUTSIDE it saves that file instead of a task.
static int saveOnce()
{
    const TaskStore store(DataFolder(qEnvironmentVariable("TODOLIST_SAVE_ONCE")));
    FolderLock lock(store.folder().path());
    if (qEnvironmentVariableIsSet("TODOLIST_TAKE_LOCK")) {
        if (!lock.tryLock() || ::write(STDOUT_FILENO, "l", 1) != 1)
            return 2;
    }
    announceRenames();
    if (qEnvironmentVariableIsSet("TODOLIST_OUTSIDE"))
        FileIo::writeBytesNotedIn(qEnvironmentVariable("TODOLIST_OUTSIDE"), "new", store.folder().path());
    else
        store.writeTask({"k.tsk", qEnvironmentVariable("TODOLIST_SAVE_TITLE"), false, "Low"},
                        qEnvironmentVariable("TODOLIST_SAVE_DETAILS"));
    if (::write(STDOUT_FILENO, "d", 1) != 1)
        return 2;
    if (qEnvironmentVariableIsSet("TODOLIST_TAKE_LOCK")) {
        char go = 0;
        return ::read(STDIN_FILENO, &go, 1) == 1 ? 0 : 2; // holds the lock until told to end
    }
    return 0;
}

// The parent's side: a saveOnce() child, stepped through its announcements.
class SteppedSave {
public:
    explicit SteppedSave(const QString &folder, const QStringList &settings)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TODOLIST_SAVE_ONCE", folder);
        for (const QString &setting : settings)
            env.insert(setting.section('=', 0, 0), setting.section('=', 1));
        child_.setProcessEnvironment(env);
        child_.start(QCoreApplication::applicationFilePath(), {});
    }
    ~SteppedSave()
    {
        if (child_.state() != QProcess::NotRunning) {
            child_.kill();
            child_.waitForFinished();
        }
    }
    qint64 processId() const { return child_.processId(); }
    // The next byte the child writes ("l", "r" or "d"), waiting for it.
    QByteArray next()
    {
        while (child_.bytesAvailable() == 0) {
            if (!child_.waitForReadyRead(60000))
                return "(nothing: " + child_.readAllStandardError() + ")";
        }
        return child_.read(1);
    }
    void goOn()
    {
        child_.write("c", 1);
        child_.waitForBytesWritten(-1);
    }
    void kill()
    {
        ::kill(pid_t(child_.processId()), SIGKILL);
        child_.waitForFinished();
    }
    bool finished() { return child_.waitForFinished(60000) && child_.exitCode() == 0; }

private:
    QProcess child_;
};

// The child side of killDuringWritesLeavesOldOrNew: rewrites one task
// forever, each save wholly "A" (short) or wholly "B" (long, so slow). With
// `announce`, it writes the letter of the save to its output just before
// each rename and waits for a byte on its input, so that the parent can kill
// it exactly there.
static int writeForever(const TaskStore &store, bool announce)
{
    if (announce) {
        announceRenames();
    } else {
        std::fputs("saving\n", stdout);
        std::fflush(stdout);
    }
    for (int i = 0;; ++i) {
        announcedLetter = i % 2 ? 'B' : 'A';
        const QByteArray fill(i % 2 ? 300000 : 100, announcedLetter);
        store.writeTask({"k.tsk", QString::fromLatin1(fill), i % 2 != 0, "Low"}, QString::fromLatin1(fill));
    }
}

QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

// A child saves one task in a loop and is killed, some hundreds of times:
// every other time at a random moment, which may fall anywhere, and every
// other time at a rename it announces, which is sure to fall inside a save
// whatever the machine's speed. After each kill and the next start's
// recovery the task is wholly one save, and nothing temporary is left; after
// a kill at a rename, it is the save that was being committed.
void TestTaskStore::killDuringWritesLeavesOldOrNew()
{
    DataFolderFixture folder;
    int killsAtARename = 0;
    int landedInsideASave = 0;
    for (int round = 0; round < 300; ++round) {
        const bool atARename = round % 2 == 0;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TODOLIST_WRITE_FOREVER", folder.path());
        env.insert("TODOLIST_ANNOUNCE_RENAMES", atARename ? "1" : "0");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        QByteArray committing; // the letter of the save killed at its rename
        if (atARename) {
            const int letPass = QRandomGenerator::global()->bounded(6);
            for (int renames = 0;; ++renames) {
                while (child.bytesAvailable() == 0)
                    QVERIFY2(child.waitForReadyRead(60000), "the child announced no rename");
                committing = child.read(1);
                QVERIFY(committing == "A" || committing == "B");
                if (renames == letPass)
                    break;
                QCOMPARE(child.write("c", 1), 1);
                child.waitForBytesWritten(-1);
            }
            ++killsAtARename;
        } else {
            QVERIFY(child.waitForReadyRead(60000));
            ::usleep(useconds_t(QRandomGenerator::global()->bounded(20000)));
        }
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished());

        if (filesIn(tasks(folder)) != QStringList{"k.tsk", "k.tsk.des"})
            ++landedInsideASave;
        testStore().recoverInterruptedSaves();
        const QByteArray details = readTestFile(tasks(folder, "k.tsk.des"));
        const TaskRecord task = testStore().readTask("k.tsk");
        const bool wholeA = details == QByteArray(100, 'A') && task.title == QString(100, 'A') && !task.completed;
        const bool wholeB = details == QByteArray(300000, 'B') && task.title == QString(2047, 'B') && task.completed;
        QVERIFY2(wholeA || wholeB, qPrintable(QString("round %1: title %2..., %3 details bytes")
                                                  .arg(round).arg(task.title.left(1)).arg(details.size())));
        if (atARename)
            QVERIFY2(committing == "A" ? wholeA : wholeB, qPrintable(QString("round %1").arg(round)));
        QCOMPARE(filesIn(tasks(folder)), (QStringList{"k.tsk", "k.tsk.des"}));
    }
    // Every kill at a rename lands inside a save; random ones add to them.
    qInfo("%d of 300 kills landed inside a save", landedInsideASave);
    QVERIFY2(landedInsideASave >= killsAtARename && killsAtARename == 150,
             qPrintable(QString("%1 landed, %2 at a rename").arg(landedInsideASave).arg(killsAtARename)));
}

// Recovery finishes a save whose commit record was written, drops one whose
// record was not, and never follows a record out of the folder.
void TestTaskStore::recoveryFinishesCommittedSaves()
{
    DataFolderFixture folder;
    makeTasksFolder(folder);
    const QByteArray oldProfile = "[Task]\r\nTitle=old\r\n";
    const QByteArray newProfile = "[Task]\r\nTitle=new\r\n";
    const auto setUp = [&] {
        writeTestFile(tasks(folder, "a.tsk"), oldProfile);
        writeTestFile(tasks(folder, "a.tsk.des"), "old");
        writeTestFile(tasks(folder, ".a.tsk.des.todolist-Ab12Cd.tmp"), "new");
        writeTestFile(tasks(folder, ".a.tsk.todolist-Ef34Gh.tmp"), newProfile);
    };

    // Killed after the record: both files become new, also when one of
    // them was already renamed.
    setUp();
    writeTestFile(tasks(folder, ".a.tsk.des.todolist-Zz99zz.commit"),
                  ".a.tsk.des.todolist-Ab12Cd.tmp\n.a.tsk.todolist-Ef34Gh.tmp\nend\n");
    QCOMPARE(::rename(QFile::encodeName(tasks(folder, ".a.tsk.des.todolist-Ab12Cd.tmp")).constData(),
                      QFile::encodeName(tasks(folder, "a.tsk.des")).constData()), 0);
    testStore().recoverInterruptedSaves();
    QCOMPARE(readTestFile(tasks(folder, "a.tsk")), newProfile);
    QCOMPARE(readTestFile(tasks(folder, "a.tsk.des")), QByteArray("new"));
    QCOMPARE(filesIn(tasks(folder)), (QStringList{"a.tsk", "a.tsk.des"}));

    // Killed while writing the record: the save did not happen.
    setUp();
    writeTestFile(tasks(folder, ".a.tsk.des.todolist-Zz99zz.commit"), ".a.tsk.des.todolist-Ab12Cd.tmp\n.a.t");
    testStore().recoverInterruptedSaves();
    QCOMPARE(readTestFile(tasks(folder, "a.tsk")), oldProfile);
    QCOMPARE(readTestFile(tasks(folder, "a.tsk.des")), QByteArray("old"));
    QCOMPARE(filesIn(tasks(folder)), (QStringList{"a.tsk", "a.tsk.des"}));

    // A record naming files elsewhere, or files not of our shape, moves nothing.
    QVERIFY(QDir().mkpath(folder.path("elsewhere")));
    writeTestFile(folder.path("elsewhere/.x.todolist-Ab12Cd.tmp"), "outside");
    writeTestFile(tasks(folder, "notes.txt"), "mine");
    writeTestFile(tasks(folder, ".b.todolist-Zz99zz.commit"),
                  "../elsewhere/.x.todolist-Ab12Cd.tmp\n" + QFile::encodeName(folder.path("elsewhere/.x.todolist-Ab12Cd.tmp"))
                      + "\nnotes.txt\nend\n");
    testStore().recoverInterruptedSaves();
    QCOMPARE(readTestFile(folder.path("elsewhere/.x.todolist-Ab12Cd.tmp")), QByteArray("outside"));
    QVERIFY(!QFile::exists(folder.path("elsewhere/x")));
    QCOMPARE(filesIn(tasks(folder)), (QStringList{"a.tsk", "a.tsk.des", "notes.txt"}));
}

// A save killed inside its commit leaves its record for the next start. What
// happened to the task meanwhile decides: a record is finished only while
// the files are as that save left them, so a later save, a deletion or
// another program's change is never undone.
void TestTaskStore::recoveryNeverSetsASaveBack_data()
{
    QTest::addColumn<int>("killAt"); // 0: before the details' rename, 1: before the profile's
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("title");   // expected after the start; empty: no task files
    QTest::addColumn<QByteArray>("details");
    for (int killAt : {0, 1}) {
        const QByteArray at = killAt == 0 ? " (before the first rename)" : " (between the renames)";
        QTest::newRow("nothing" + at) << killAt << "nothing" << "v2" << QByteArray("d2");
        QTest::newRow("a later save" + at) << killAt << "later save" << "v3" << QByteArray("d3");
        QTest::newRow("a later save with the same details" + at)
            << killAt << "later save, same details" << "v3" << QByteArray("d2");
        QTest::newRow("deleted" + at) << killAt << "deleted" << "" << QByteArray();
        QTest::newRow("replaced by another program" + at)
            << killAt << "profile replaced" << "other" << (killAt == 0 ? QByteArray("d1") : QByteArray("d2"));
    }
    QTest::newRow("a temporary cut short") << 0 << "temporary cut short" << "v1" << QByteArray("d1");
}

void TestTaskStore::recoveryNeverSetsASaveBack()
{
    QFETCH(int, killAt);
    QFETCH(QString, meanwhile);
    QFETCH(QString, title);
    QFETCH(QByteArray, details);
    DataFolderFixture folder;
    testStore().writeTask({"k.tsk", "v1", false, "Low"}, "d1");
    {
        SteppedSave save(folder.path(), {"TODOLIST_SAVE_TITLE=v2", "TODOLIST_SAVE_DETAILS=d2"});
        for (int rename = 0; rename < killAt; ++rename) {
            QCOMPARE(save.next(), QByteArray("r"));
            save.goOn();
        }
        QCOMPARE(save.next(), QByteArray("r"));
        save.kill();
    }
    if (meanwhile == "later save") {
        testStore().writeTask({"k.tsk", "v3", false, "Low"}, "d3");
    } else if (meanwhile == "later save, same details") {
        testStore().writeTask({"k.tsk", "v3", false, "Low"}, "d2");
    } else if (meanwhile == "deleted") {
        testStore().deleteTask("k.tsk");
    } else if (meanwhile == "profile replaced") {
        writeTestFile(tasks(folder, "k.tsk"), "[Task]\r\nTitle=other\r\n");
    } else if (meanwhile == "temporary cut short") {
        const QStringList temporaries = QDir(tasks(folder)).entryList({".k.tsk.todolist-*.tmp"}, QDir::Hidden | QDir::Files);
        QCOMPARE(temporaries.size(), 1);
        QVERIFY(QFile::resize(tasks(folder, temporaries.first()), 5));
    }
    testStore().recoverInterruptedSaves();
    if (title.isEmpty()) {
        QCOMPARE(filesIn(tasks(folder)), QStringList());
        return;
    }
    QCOMPARE(testStore().readTask("k.tsk").title, title);
    QCOMPARE(readTestFile(tasks(folder, "k.tsk.des")), details);
    QCOMPARE(filesIn(tasks(folder)), (QStringList{"k.tsk", "k.tsk.des"}));
}

// A running program never leaves a record behind: a failed first rename
// changes nothing, a failed second one is tried once more, and whatever
// stays is reported with the system's reason.
void TestTaskStore::failedRenamesLeaveNoRecord_data()
{
    QTest::addColumn<int>("detailsFailures"); // renames of the details file that fail
    QTest::addColumn<int>("profileFailures");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("details");
    QTest::newRow("the first rename fails") << 9 << 0 << true << "v1" << QByteArray("d1");
    QTest::newRow("the second rename fails once") << 0 << 1 << false << "v2" << QByteArray("d2");
    QTest::newRow("the second rename fails twice") << 0 << 2 << true << "v1" << QByteArray("d2");
}

void TestTaskStore::failedRenamesLeaveNoRecord()
{
    QFETCH(int, detailsFailures);
    QFETCH(int, profileFailures);
    QFETCH(bool, reported);
    QFETCH(QString, title);
    QFETCH(QByteArray, details);
    DataFolderFixture folder;
    testStore().writeTask({"k.tsk", "v1", false, "Low"}, "d1");
    FileReplacement::setRenameHookForTesting([&](const QByteArray &target) {
        int &left = target.endsWith(".des") ? detailsFailures : profileFailures;
        return left-- > 0 ? EIO : 0;
    });
    QString error;
    try {
        testStore().writeTask({"k.tsk", "v2", false, "Low"}, "d2");
    } catch (const AppError &e) {
        error = e.message();
    }
    FileReplacement::setRenameHookForTesting({});
    QCOMPARE(error, reported ? AppError::cannotCreateFile(testStore().detailsPath("k.tsk"), AppError::systemText(EIO)).message()
                             : QString());
    QCOMPARE(filesIn(tasks(folder)), (QStringList{"k.tsk", "k.tsk.des"}));
    QCOMPARE(testStore().readTask("k.tsk").title, title);
    QCOMPARE(readTestFile(tasks(folder, "k.tsk.des")), details);
    // Nothing is left for a start to redo.
    testStore().recoverInterruptedSaves();
    QCOMPARE(testStore().readTask("k.tsk").title, title);
    QCOMPARE(readTestFile(tasks(folder, "k.tsk.des")), details);
}

// While one process holds the folder, no other takes it, so no other start
// can finish or remove what its save is doing; the holder is named. A lock
// whose process died blocks nobody.
void TestTaskStore::oneWriterPerFolder()
{
    DataFolderFixture folder;
    testStore().writeTask({"k.tsk", "v1", false, "Low"}, "d1");
    {
        SteppedSave save(folder.path(), {"TODOLIST_TAKE_LOCK=1", "TODOLIST_SAVE_TITLE=v2", "TODOLIST_SAVE_DETAILS=d2"});
        QCOMPARE(save.next(), QByteArray("l"));
        QCOMPARE(save.next(), QByteArray("r"));
        FolderLock lock(folder.path());
        QVERIFY(!lock.tryLock());
        QVERIFY(lock.holder().onThisComputer);
        QVERIFY(lock.holder().sameUser);
        QCOMPARE(lock.holder().processId, save.processId());
        QVERIFY2(lock.inUseMessage().contains(QString::number(save.processId())), qPrintable(lock.inUseMessage()));
        save.goOn();
        QCOMPARE(save.next(), QByteArray("r"));
        save.goOn();
        QCOMPARE(save.next(), QByteArray("d"));
        QVERIFY(!lock.tryLock());
        save.goOn();
        QVERIFY(save.finished());
        QVERIFY(lock.tryLock());
        QVERIFY(lock.isLocked());
    }
    QCOMPARE(testStore().readTask("k.tsk").title, QString("v2"));
    QCOMPARE(readTestFile(tasks(folder, "k.tsk.des")), QByteArray("d2"));
    QCOMPARE(filesIn(folder.path()), (QStringList{".todolist.lock", "Tasks"}));
    QCOMPARE(readTestFile(folder.path(".todolist.lock")), QByteArray());

    SteppedSave killed(folder.path(), {"TODOLIST_TAKE_LOCK=1", "TODOLIST_SAVE_TITLE=v3", "TODOLIST_SAVE_DETAILS=d3"});
    QCOMPARE(killed.next(), QByteArray("l"));
    killed.kill();
    FolderLock lock(folder.path());
    QVERIFY(lock.tryLock());
}

// A save outside the data folder (a report, an autostart entry) that is
// killed leaves its temporary file beside the target only until the next
// start, which removes it through its note; a note never removes anything
// not of our exact shape.
void TestTaskStore::outsideSavesLeaveNothingWhenKilled()
{
    DataFolderFixture folder;
    QTemporaryDir outside;
    const QString report = outside.filePath("report.txt");
    writeTestFile(report, "old");
    {
        SteppedSave save(folder.path(), {"TODOLIST_OUTSIDE=" + report});
        QCOMPARE(save.next(), QByteArray("r"));
        save.kill();
    }
    QCOMPARE(filesIn(outside.path()).size(), 2);
    QCOMPARE(QDir(folder.path()).entryList({".report.txt.todolist-*.note"}, QDir::Hidden | QDir::Files).size(), 1);
    // Notes that name what is not ours: a file of another shape, a folder of ours.
    QVERIFY(QDir().mkpath(outside.filePath(".kept.todolist-Ab12Cd.tmp")));
    writeTestFile(outside.filePath("precious.txt"), "mine");
    writeTestFile(folder.path(".x.todolist-Ab12Cd.note"), QFile::encodeName(outside.filePath("precious.txt")) + "\n");
    writeTestFile(folder.path(".y.todolist-Ab12Cd.note"),
                  QFile::encodeName(outside.filePath(".kept.todolist-Ab12Cd.tmp")) + "\n");
    testStore().recoverInterruptedSaves();
    QCOMPARE(filesIn(outside.path()), (QStringList{".kept.todolist-Ab12Cd.tmp", "precious.txt", "report.txt"}));
    QCOMPARE(readTestFile(report), QByteArray("old"));
    QCOMPARE(filesIn(folder.path()), QStringList());

    // Saved whole, nothing is left in either place.
    FileIo::writeBytesNotedIn(report, "new", folder.path());
    QCOMPARE(readTestFile(report), QByteArray("new"));
    QCOMPARE(filesIn(folder.path()), QStringList());
}

// Details written over a file made on Windows stay in its code page where
// they fit; otherwise, and in every other file, they are UTF-8.
void TestTaskStore::detailsKeepTheirEncoding_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("after");
    const QString noel = QString::fromUtf8("No\xc3\xabl\n");
    const QString japan = QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac\n");
    const QByteArray bom = "\xef\xbb\xbf";
    const struct {
        const char *name;
        QByteArray bytes;
        bool windows;
    } files[] = {{"Windows-1252", "Caf\xe9\r\nbar", true},
                 {"UTF-8", "Caf\xc3\xa9\r\nbar", false},
                 {"UTF-8 with a byte-order mark", bom + "Caf\xc3\xa9", false},
                 {"ASCII", "Cafe", false}};
    for (const auto &file : files) {
        QTest::addRow("%s, ASCII", file.name) << file.bytes << "Noel\nx" << QByteArray("Noel\r\nx");
        QTest::addRow("%s, accented", file.name)
            << file.bytes << noel << (file.windows ? QByteArray("No\xebl\r\n") : QByteArray("No\xc3\xabl\r\n"));
        QTest::addRow("%s, Japanese", file.name) << file.bytes << japan << QByteArray("\xe6\x97\xa5\xe6\x9c\xac\r\n");
    }
}

void TestTaskStore::detailsKeepTheirEncoding()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, text);
    QFETCH(QByteArray, after);
    DataFolderFixture folder;
    makeTasksFolder(folder);
    writeTestFile(tasks(folder, "k.tsk"), "[Task]\r\nTitle=k\r\n");
    writeTestFile(tasks(folder, "k.tsk.des"), before);
    testStore().writeTask({"k.tsk", "k", false, "Low"}, text);
    QCOMPARE(readTestFile(tasks(folder, "k.tsk.des")), after);
    QCOMPARE(TextLines::editorTextFromFile(testStore().readDetails("k.tsk")), text);
}

// Whatever people and other programs keep beside the tasks stays, however
// old and however much it looks like a leftover of a save.
void TestTaskStore::peoplesFilesSurvive_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind"); // file, folder or link
    for (const char *name : {"Config.cfg.backup", "k.tsk.backup", "k.tsk.des.orig12", "k.tsk.copy01", "k.tsk.Xy12ab",
                             "Config.cfg.AbC123", "i.ini.000000", "k.tsk.des.swp", ".k.tsk.swp", "~k.tsk",
                             "k.tsk~", ".~lock.k.tsk#", ".syncthing.k.tsk.tmp", "k.tsk.part",
                             "k.sync-conflict-20240101-120000-ABCDEFG.tsk",
                             "k.tsk.todolist-Ab12Cd.tmp", ".k.tsk.todolist-Ab12C.tmp", ".k.tsk.todolist-Ab12Cd.tmp~",
                             ".k.tsk.todolist-Ab_2Cd.tmp", ".todolist-Ab12Cd.tmp"})
        QTest::newRow(name) << QString(name) << "file";
    QTest::newRow("a folder named like an old temporary") << "x.tsk.XXXXXX" << "folder";
    QTest::newRow("a folder of our shape") << ".k.tsk.todolist-Ab12Cd.tmp" << "folder";
    QTest::newRow("a link of our shape") << ".k.tsk.todolist-Ab12Cd.tmp" << "link";
    QTest::newRow("a link to a record of our shape") << ".k.tsk.todolist-Ab12Cd.commit" << "link";
}

void TestTaskStore::peoplesFilesSurvive()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    DataFolderFixture folder;
    makeTasksFolder(folder);
    for (const QString &place : {tasks(folder), folder.path()}) {
        const QString path = place + '/' + name;
        if (kind == "folder") {
            QVERIFY(QDir().mkpath(path + "/inside"));
        } else if (kind == "link") {
            writeTestFile(folder.path("target"), "k.tsk\nend\n");
            QVERIFY(QFile::link(folder.path("target"), path));
        } else {
            writeTestFile(path, "someone's");
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-30), QFileDevice::FileModificationTime));
        }
    }
    // Every path that saves, then a start.
    testStore().writeTask({"k.tsk", "k", false, "Low"}, "details");
    testStore().writeTask({"k.tsk", "k", true, "High"}, "more");
    testStore().setCompleted("k.tsk", false);
    testSettings().writePopUpSchedule(30, true);
    testStore().recoverInterruptedSaves();
    for (const QString &place : {tasks(folder), folder.path()}) {
        const QFileInfo info(place + '/' + name);
        QVERIFY2(info.exists() || info.isSymLink(), qPrintable(info.filePath()));
        if (kind == "file")
            QCOMPARE(readTestFile(info.filePath()), QByteArray("someone's"));
        QCOMPARE(info.isDir() && !info.isSymLink(), kind == "folder");
        QCOMPARE(info.isSymLink(), kind == "link");
    }
    if (kind == "link")
        QCOMPARE(readTestFile(folder.path("target")), QByteArray("k.tsk\nend\n"));
}

// A start removes every temporary file of ours, however young.
void TestTaskStore::startRemovesOurTemporaryFiles()
{
    DataFolderFixture folder;
    makeTasksFolder(folder);
    for (const QString &place : {tasks(folder), folder.path()}) {
        writeTestFile(place + "/.k.tsk.todolist-Ab12Cd.tmp", "left by a kill a moment ago");
        writeTestFile(place + "/.Config.cfg.todolist-000000.tmp", "");
        writeTestFile(place + "/.k.tsk.des.todolist-zzzzzz.commit", "half a rec");
    }
    testStore().recoverInterruptedSaves();
    QCOMPARE(filesIn(tasks(folder)), QStringList());
    QCOMPARE(filesIn(folder.path()), (QStringList{"Tasks"}));
}

// The conflict copies of Syncthing, Nextcloud (and its older ownCloud form)
// and Dropbox, each paired with the task it copies and, for a copy of the
// details file, with the copy of the profile file that bears the same marks.
void TestTaskStore::conflictNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("task");        // empty: no conflict copy
    QTest::addColumn<QString>("profileCopy"); // the same as the name for a profile file's copy
    const auto copy = [](const char *tag, const QString &name, const QString &task, const QString &profile) {
        QTest::newRow(tag) << name << task << profile;
    };
    const auto none = [](const char *tag, const QString &name) {
        QTest::newRow(tag) << name << QString() << QString();
    };
    const QString k = "20240401080000000";
    const QString st = ".sync-conflict-20240402-101500-ABCDEF2";
    copy("Syncthing, profile", k + st + ".tsk", k + ".tsk", k + st + ".tsk");
    copy("Syncthing, details", k + ".tsk" + st + ".des", k + ".tsk", k + st + ".tsk");
    copy("Syncthing before device ids", k + ".sync-conflict-20240402-101500.tsk", k + ".tsk",
         k + ".sync-conflict-20240402-101500.tsk");
    copy("Syncthing, upper-case suffix", k + st + ".TSK", k + ".TSK", k + st + ".TSK");
    copy("Syncthing, upper-case suffix, details", k + ".TSK" + st + ".des", k + ".TSK", k + st + ".TSK");
    const QString nc = " (conflicted copy 2024-04-02 101500)";
    copy("Nextcloud, profile", k + nc + ".tsk", k + ".tsk", k + nc + ".tsk");
    copy("Nextcloud, details", k + ".tsk" + nc + ".des", k + ".tsk", k + nc + ".tsk");
    copy("Nextcloud with a user", "a (conflicted copy Ann Lee 2024-04-02 101500).tsk", "a.tsk",
         "a (conflicted copy Ann Lee 2024-04-02 101500).tsk");
    copy("Nextcloud, copy of a copy", "a" + nc + " (conflicted copy 2024-04-03 090000).tsk", "a.tsk",
         "a" + nc + " (conflicted copy 2024-04-03 090000).tsk");
    copy("ownCloud", "a_conflict-20240402-101500.tsk", "a.tsk", "a_conflict-20240402-101500.tsk");
    copy("ownCloud, details", "a.tsk_conflict-20240402-101500.des", "a.tsk", "a_conflict-20240402-101500.tsk");
    const QString db = " (Ann Lee's conflicted copy 2024-04-02)";
    copy("Dropbox, profile", k + db + ".tsk", k + ".tsk", k + db + ".tsk");
    copy("Dropbox, details", k + ".tsk" + db + ".des", k + ".tsk", k + db + ".tsk");
    copy("Dropbox, numbered", "a (Ann's conflicted copy 2024-04-02 (1)).tsk", "a.tsk",
         "a (Ann's conflicted copy 2024-04-02 (1)).tsk");
    copy("Dropbox, typographic apostrophe", QString::fromUtf8("a (Ann\u2019s conflicted copy 2024-04-02).tsk"),
         "a.tsk", QString::fromUtf8("a (Ann\u2019s conflicted copy 2024-04-02).tsk"));
    copy("details, marked before .tsk.des", "a" + db + ".tsk.des", "a.tsk", "a" + db + ".tsk");

    none("a task", k + ".tsk");
    none("a task's details", k + ".tsk.des");
    none("conflict in a title-like name", "my conflict notes.tsk");
    none("a mark alone", st + ".tsk");
    none("a mark alone before .des", ".tsk" + st + ".des");
    none("Syncthing, short date", "a.sync-conflict-2024042-101500-ABCDEF2.tsk");
    none("Syncthing, lower-case device", "a.sync-conflict-20240402-101500-abcdef2.tsk");
    none("Syncthing, device with a 1", "a.sync-conflict-20240402-101500-ABCDEF1.tsk");
    none("Syncthing, mark after the suffix", "a.tsk.sync-conflict-20240402-101500-ABCDEF2.tsk.bak");
    none("Syncthing, copy of another file", "a.sync-conflict-20240402-101500-ABCDEF2.des");
    none("Syncthing, copy of a details file's temporary", "a.tsk" + st + ".des.tmp");
    none("Nextcloud without a time", "a (conflicted copy 2024-04-02).tsk");
    none("Nextcloud without a date", "a (conflicted copy).tsk");
    none("Nextcloud, another extension", "a.tsk" + nc + ".txt");
    none("conflict copy, not conflicted copy", "a (conflict copy 2024-04-02 101500).tsk");
    none("Dropbox without a name", "a (conflicted copy 2024-04-02) .tsk");
    none("Dropbox without a date", "a (Ann's conflicted copy).tsk");
    none("Dropbox, a plain copy", "a (Ann's copy 2024-04-02).tsk");
    none("a lock file of a copy", ".~lock.a" + nc + ".tsk#");
    none("a backup of a copy", "~a" + nc + ".tsk");
}

void TestTaskStore::conflictNames()
{
    QFETCH(QString, name);
    QFETCH(QString, task);
    QFETCH(QString, profileCopy);
    const std::optional<TaskStore::ConflictCopy> copy = TaskStore::conflictCopyOf(name);
    QCOMPARE(copy.has_value(), !task.isEmpty());
    QCOMPARE(TaskStore::isConflictCopy(name), !task.isEmpty());
    QCOMPARE(TaskStore::taskKeyOf(name), task.isEmpty() ? name : task);
    if (!copy)
        return;
    QCOMPARE(copy->taskKey, task);
    QCOMPARE(copy->profileCopy, profileCopy);
    QCOMPARE(copy->isDetails, name.endsWith(".des"));
    // A details copy belongs to its profile copy's entry; that pairs with it.
    const std::optional<TaskStore::TaskFileName> file = TaskStore::taskOfFileName(name);
    QVERIFY(file);
    QCOMPARE(file->key, profileCopy);
    QCOMPARE(file->isDetails, copy->isDetails);
    if (copy->isDetails)
        QVERIFY2(TaskStore::detailsCopyNames(profileCopy).contains(name),
                 qPrintable(TaskStore::detailsCopyNames(profileCopy).join(", ")));
}

// What sync tools, office suites and editors keep beside the files they
// work on: never a task, never a change to look at, never touched.
void TestTaskStore::toolFilesAreNoTasks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isFolder");
    for (const char *name : {".syncthing.a.tsk.tmp", "~syncthing~a.tsk.tmp", ".syncthing.a.tsk.des.tmp",
                             "a.tsk.part", "a.tsk.des.part", "~a.tsk", "~$a.tsk", ".~lock.a.tsk#", ".#a.tsk",
                             ".~a.tsk", "~a.tsk.des", ".a.tsk.~1b2c3d", ".sync_0123abcd.db", ".stignore",
                             ".a.tsk.todolist-Ab12Cd.tmp", ".a.tsk.des.todolist-Ab12Cd.commit",
                             ".a.tsk.todolist-Ab12Cd.sync-conflict-20240402-101500-ABCDEF2.tmp",
                             "~a.sync-conflict-20240402-101500-ABCDEF2.tsk"})
        QTest::newRow(name) << QString(name) << false;
    for (const char *name : {".stfolder", ".stversions", ".dropbox.cache"})
        QTest::newRow(name) << QString(name) << true;
}

void TestTaskStore::toolFilesAreNoTasks()
{
    QFETCH(QString, name);
    QFETCH(bool, isFolder);
    DataFolderFixture folder;
    makeTasksFolder(folder);
    testStore().writeTask({"a.tsk", "a", false, "Low"}, "details");
    if (isFolder) {
        // A tool's folder holding what looks like tasks: its own versions.
        QVERIFY(QDir().mkpath(tasks(folder, name)));
        writeTestFile(tasks(folder, name + "/a.tsk"), "[Task]\r\nTitle=old version\r\n");
    } else {
        writeTestFile(tasks(folder, name), "[Task]\r\nTitle=not a task\r\n");
        QCOMPARE(TaskStore::taskOfFileName(name), std::nullopt);
    }
    const QList<TaskStore::TaskFile> files = testStore().listTaskFiles(true);
    QCOMPARE(files.size(), 1);
    QCOMPARE(files.first().key, QString("a.tsk"));
    testStore().recoverInterruptedSaves();
    testStore().writeTask({"a.tsk", "b", true, "High"}, "more");
    testStore().deleteTask("a.tsk");
    if (isFolder)
        QCOMPARE(readTestFile(tasks(folder, name + "/a.tsk")), QByteArray("[Task]\r\nTitle=old version\r\n"));
    else if (!name.contains(".todolist-"))
        QCOMPARE(readTestFile(tasks(folder, name)), QByteArray("[Task]\r\nTitle=not a task\r\n"));
}

namespace {

const QString kSyncthing = QStringLiteral(".sync-conflict-20240402-101500-ABCDEF2");

// Task a with a copy of its profile file; task b with a copy of its details
// file alone; task c with copies of both, paired.
void writeConflicts(const DataFolderFixture &folder)
{
    testStore().writeTask({"a.tsk", "A here", false, "High"}, "A's details");
    writeTestFile(tasks(folder, "a" + kSyncthing + ".tsk"), "[Task]\r\nTitle=A there\r\nCompleted=1\r\n");
    testStore().writeTask({"b.tsk", "B", false, "Normal"}, "B here");
    writeTestFile(tasks(folder, "b.tsk" + kSyncthing + ".des"), "B there");
    testStore().writeTask({"c.tsk", "C here", false, "Low"}, "C's details here");
    writeTestFile(tasks(folder, "c" + kSyncthing + ".tsk"), "[Task]\r\nTitle=C there\r\n");
    writeTestFile(tasks(folder, "c.tsk" + kSyncthing + ".des"), "C's details there");
}

} // namespace

// Both versions of every task reach the reader: the task's, and the copy's,
// each with its own title and details.
void TestTaskStore::conflictCopiesShowBothVersions()
{
    DataFolderFixture folder;
    writeConflicts(folder);
    const QString aCopy = "a" + kSyncthing + ".tsk";
    const QString bCopy = "b.tsk" + kSyncthing + ".des";
    const QString cCopy = "c" + kSyncthing + ".tsk";
    const QString cDetails = "c.tsk" + kSyncthing + ".des";

    // Listed: every profile file, and both details copies.
    QStringList listed;
    for (const TaskStore::TaskFile &file : testStore().listTaskFiles(false))
        listed.append(file.key + (file.isDetailsCopy ? " (details copy)" : ""));
    QCOMPARE(listed, (QStringList{aCopy, "a.tsk", "b.tsk", bCopy + " (details copy)", cCopy, "c.tsk",
                                  cDetails + " (details copy)"}));
    QCOMPARE(testStore().enumerateTasks(), (QStringList{aCopy, "a.tsk", "b.tsk", cCopy, "c.tsk"}));
    // A details copy paired with a profile copy is that entry's details.
    QVERIFY(testStore().taskFileStatus(bCopy));
    QCOMPARE(testStore().taskFileStatus(cDetails), std::nullopt);

    // A profile file's copy without a details copy shows its task's details.
    QCOMPARE(testStore().readTask(aCopy).title, QString("A there"));
    QCOMPARE(testStore().readTask(aCopy).completed, true);
    QCOMPARE(testStore().readDetails(aCopy), QByteArray("A's details"));
    // A details file's copy alone shows its task's profile, with its own key.
    const TaskRecord b = testStore().readTask(bCopy);
    QCOMPARE(b.key, bCopy);
    QCOMPARE(b.title, QString("B"));
    QCOMPARE(b.priority, QString("Normal"));
    QCOMPARE(testStore().readDetails(bCopy), QByteArray("B there"));
    QCOMPARE(testStore().readDetails("b.tsk"), QByteArray("B here"));
    QCOMPARE(testStore().readDetails(cCopy), QByteArray("C's details there"));
    QCOMPARE(testStore().readDetails("c.tsk"), QByteArray("C's details here"));

    // The cache lists the same, every version once.
    TaskFolderCache cache(testStore());
    QStringList entries;
    for (const TaskRecord &task : cache.reload())
        entries.append(task.key + '=' + task.title);
    const QStringList expected{aCopy + "=A there", "a.tsk=A here", "b.tsk=B", bCopy + "=B", cCopy + "=C there",
                               "c.tsk=C here"};
    QCOMPARE(entries, expected);
    entries.clear();
    for (const TaskRecord &task : cache.rescan())
        entries.append(task.key + '=' + task.title);
    QCOMPARE(entries, expected);

    // Marked before ".tsk.des" too, outranked by one marked before ".des".
    const QString cOwn = "c" + kSyncthing + ".tsk.des";
    writeTestFile(tasks(folder, cOwn), "C's own");
    QCOMPARE(testStore().readDetails(cCopy), QByteArray("C's details there"));
    QVERIFY(testStore().taskFileStatus(cOwn));
    QVERIFY(QFile::remove(tasks(folder, cDetails)));
    QCOMPARE(testStore().readDetails(cCopy), QByteArray("C's own"));
    QCOMPARE(testStore().taskFileStatus(cOwn), std::nullopt);
    // Without its profile copy, a details copy is an entry of its own.
    QVERIFY(QFile::remove(tasks(folder, cCopy)));
    QVERIFY(testStore().taskFileStatus(cOwn));
    QCOMPARE(testStore().readTask(cOwn).title, QString("C here"));
}

// A large folder is read by several threads at once: it reads exactly as a
// look that reads one file after another, copies and odd files included.
void TestTaskStore::aLargeFolderReadsAsFileByFile()
{
    DataFolderFixture folder;
    QVERIFY(QDir().mkpath(tasks(folder)));
    for (int i = 0; i < 3000; ++i) {
        const QString key = QString("2024%1.tsk").arg(i, 13, 10, QChar('0'));
        QByteArray profile = QString("[Task]\r\nTitle=Task %1 \u00e9\r\nCompleted=%2\r\nPriority=%3\r\n")
                                 .arg(i)
                                 .arg(i % 2)
                                 .arg(i % 3 == 0 ? "High" : "low")
                                 .toUtf8();
        if (i % 7 == 0)
            profile += "Due=2024-05-0" + QByteArray::number(1 + i % 9) + " 10:00\r\n";
        if (i % 500 == 1)
            profile = "no section at all";
        if (i % 500 == 2)
            profile.clear();
        writeTestFile(tasks(folder, key), profile);
        if (i % 250 == 3)
            writeTestFile(tasks(folder, key.chopped(4) + kSyncthing + ".tsk"), "[Task]\r\nTitle=There\r\n");
        if (i % 250 == 4)
            writeTestFile(tasks(folder, key + kSyncthing + ".des"), "Details there");
    }
    const auto asText = [](const QList<TaskRecord> &read) {
        QStringList lines;
        for (const TaskRecord &task : read)
            lines.append(QStringList{task.key, task.title, task.completed ? "1" : "0", task.priority,
                                     task.due.value_or("-")}
                             .join('|'));
        return lines;
    };
    TaskFolderCache fileByFile(testStore());
    const QStringList expected = asText(fileByFile.rescan());
    QCOMPARE(expected.size(), 3024);
    TaskFolderCache atOnce(testStore());
    QCOMPARE(asText(atOnce.reload()), expected);
    // It took each file's status as it read it: a look at every file finds
    // nothing changed.
    const QStringList names = QDir(tasks(folder)).entryList(QDir::Files);
    QCOMPARE(atOnce.refresh(QSet<QString>(names.cbegin(), names.cend())).changed.size(), 0);
    QCOMPARE(asText(atOnce.rescan()), expected);
}

// Deleting a copy's entry trashes the copy's files, and nothing else;
// deleting the task leaves its copies.
void TestTaskStore::deletingACopyTrashesOnlyItsFiles_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("trashed");
    QTest::newRow("a profile copy") << "a" + kSyncthing + ".tsk" << QStringList{"a" + kSyncthing + ".tsk"};
    QTest::newRow("a details copy") << "b.tsk" + kSyncthing + ".des" << QStringList{"b.tsk" + kSyncthing + ".des"};
    QTest::newRow("a pair of copies") << "c" + kSyncthing + ".tsk"
                                      << QStringList{"c" + kSyncthing + ".tsk", "c.tsk" + kSyncthing + ".des"};
    QTest::newRow("a task with copies") << "c.tsk" << QStringList{"C here.tsk", "C here.tsk.des"};
}

void TestTaskStore::deletingACopyTrashesOnlyItsFiles()
{
    QFETCH(QString, key);
    QFETCH(QStringList, trashed);
    DataFolderFixture folder;
    writeConflicts(folder);
    QStringList before = filesIn(tasks(folder));
    testStore().deleteTask(key);
    QStringList inTrash = QDir(folder.path("xdg-data/Trash/files")).entryList(QDir::Files);
    inTrash.sort();
    trashed.sort();
    QCOMPARE(inTrash, trashed);
    for (const QString &name : key == "c.tsk" ? QStringList{"c.tsk", "c.tsk.des"} : trashed)
        before.removeOne(name);
    QCOMPARE(filesIn(tasks(folder)), before);
}

// A save writes only the files whose content changes, so that a sync tool
// has nothing else to carry, and nothing else to clash over.
void TestTaskStore::unchangedFilesAreLeftAlone()
{
    DataFolderFixture folder;
    testStore().writeTask({"a.tsk", "A", false, "Low"}, "details");
    const auto status = [&](const QString &name) {
        struct stat info {};
        return ::stat(QFile::encodeName(tasks(folder, name)).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    const ino_t profile = status("a.tsk");
    const ino_t details = status("a.tsk.des");
    testStore().writeTask({"a.tsk", "A", false, "Low"}, "details");
    QCOMPARE(status("a.tsk"), profile);
    QCOMPARE(status("a.tsk.des"), details);

    testStore().writeTask({"a.tsk", "New title", false, "Low"}, "details");
    QVERIFY(status("a.tsk") != profile);
    QCOMPARE(status("a.tsk.des"), details);
    const ino_t newProfile = status("a.tsk");
    testStore().writeTask({"a.tsk", "New title", false, "Low"}, "new details");
    QCOMPARE(status("a.tsk"), newProfile);
    QVERIFY(status("a.tsk.des") != details);
    QCOMPARE(readTestFile(tasks(folder, "a.tsk.des")), QByteArray("new details"));
    // Details written by Windows keep their bytes when unchanged.
    writeTestFile(tasks(folder, "a.tsk.des"), "one\r\ntwo");
    const ino_t windows = status("a.tsk.des");
    testStore().writeTask({"a.tsk", "New title", false, "Low"}, "one\ntwo");
    QCOMPARE(status("a.tsk.des"), windows);
    // A task without a details file gets one, empty or not.
    QVERIFY(QFile::remove(tasks(folder, "a.tsk.des")));
    testStore().writeTask({"a.tsk", "New title", false, "Low"}, "");
    QCOMPARE(readTestFile(tasks(folder, "a.tsk.des")), QByteArray(""));
    QCOMPARE(filesIn(tasks(folder)), (QStringList{"a.tsk", "a.tsk.des"}));
}

// A details file's copy is no profile file: nothing writes a profile into it.
void TestTaskStore::writesGoToProfileFilesOnly()
{
    DataFolderFixture folder;
    writeConflicts(folder);
    const QString bCopy = "b.tsk" + kSyncthing + ".des";
    QVERIFY_THROWS_EXCEPTION(AppError, testStore().setCompleted(bCopy, true));
    QVERIFY_THROWS_EXCEPTION(AppError, testStore().writeTask({bCopy, "B", true, "Low"}, "x"));
    QVERIFY_THROWS_EXCEPTION(AppError, testStore().writeTask({"notes.txt", "N", true, "Low"}, "x"));
    QCOMPARE(readTestFile(tasks(folder, bCopy)), QByteArray("B there"));
    QVERIFY(!QFile::exists(tasks(folder, bCopy + ".des")));
    QVERIFY(!QFile::exists(tasks(folder, "notes.txt")));
}

namespace {

QStringList trashFiles(const DataFolderFixture &folder, const char *part)
{
    return filesIn(folder.path("xdg-data/Trash/") + part);
}

} // namespace

// A deleted task's files go to the trash under its title, named alike and
// made unique; each .trashinfo says where the file was, for the file
// manager's restore. What went comes back with the delete's answer.
void TestTaskStore::deleteTrashesTheFilesUnderTheTitle()
{
    DataFolderFixture folder;
    folder.setClock([] { return QDateTime(QDate(2024, 3, 15), QTime(9, 30, 12)); });
    const QString title = "Call the printer service";
    for (const char *key : {"a.tsk", "b.tsk", "c.tsk"})
        testStore().writeTask({key, title, false, "High"}, QString("details of ") + key);
    testStore().writeTask({"d.tsk", "No details", false, "Low"}, "");
    QVERIFY(QFile::remove(tasks(folder, "d.tsk.des")));
    const QString free = "Call the printer service 3.tsk.des";

    const DeletedTask a = testStore().deleteTask("a.tsk");
    testStore().deleteTask("b.tsk");
    // A file the trash holds without its .trashinfo keeps its name too.
    writeTestFile(folder.path("xdg-data/Trash/files/" + free), "someone else's");
    testStore().deleteTask("c.tsk");
    testStore().deleteTask("d.tsk");
    QVERIFY(testStore().deleteTask("never.tsk").files.isEmpty());

    QCOMPARE(filesIn(tasks(folder)), QStringList());
    const QStringList names{title + ".tsk", title + ".tsk.des", title + " 2.tsk", title + " 2.tsk.des",
                            title + " 4.tsk", title + " 4.tsk.des", "No details.tsk"};
    QStringList withFree = names;
    withFree.append(free);
    withFree.sort();
    QCOMPARE(trashFiles(folder, "files"), withFree);
    QStringList infos;
    for (const QString &name : names)
        infos.append(name + ".trashinfo");
    infos.sort();
    QCOMPARE(trashFiles(folder, "info"), infos);
    QCOMPARE(readTestFile(folder.path("xdg-data/Trash/files/" + title + " 4.tsk.des")), QByteArray("details of c.tsk"));
    const QByteArray path = QFile::encodeName(tasks(folder, "a.tsk"));
    QCOMPARE(readTestFile(folder.path("xdg-data/Trash/info/" + title + ".tsk.trashinfo")),
             "[Trash Info]\nPath=" + path.toPercentEncoding("/") + "\nDeletionDate=2024-03-15T09:30:12\n");

    QCOMPARE(a.key, QString("a.tsk"));
    QCOMPARE(a.files.size(), 2);
    QCOMPARE(a.files[0].name, QString("a.tsk.des"));
    QCOMPARE(a.files[0].bytes, std::optional<QByteArray>("details of a.tsk"));
    QCOMPARE(a.files[0].trashed->file, folder.path("xdg-data/Trash/files/" + title + ".tsk.des"));
    QCOMPARE(a.files[1].name, QString("a.tsk"));
    QCOMPARE(a.files[1].bytes, std::optional<QByteArray>(readTestFile(folder.path("xdg-data/Trash/files/" + title + ".tsk"))));
    QCOMPARE(a.files[1].trashed->info, folder.path("xdg-data/Trash/info/" + title + ".tsk.trashinfo"));
}

void TestTaskStore::trashNamesAreSafe_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name"); // of the trashed profile file
    QTest::newRow("plain") << "Water the plants" << "Water the plants.tsk";
    QTest::newRow("slashes") << "Pay 1/2 of it / now" << "Pay 1-2 of it - now.tsk";
    QTest::newRow("leading dots") << ". .hidden plan" << "hidden plan.tsk";
    QTest::newRow("only dots") << ".." << "20240102.tsk";
    QTest::newRow("empty") << "" << "20240102.tsk";
    QTest::newRow("control characters") << QString("tab\there\x01\x7f" "and\x1b[31m") << "tab here and [31m.tsk";
    QTest::newRow("line separators") << QString("one") + QChar(0x2028) + "two" << "one two.tsk";
    QTest::newRow("blanks around") << "  spaced   out  " << "spaced out.tsk";
    QTest::newRow("long") << QString(300, 'x') << QString(Trash::kMostNameBytes, 'x') + ".tsk";
    QTest::newRow("long, two bytes each") << QString(100, QChar(0xe9)) << QString(60, QChar(0xe9)) + ".tsk";
    const QString face = QString::fromUtf8("\xf0\x9f\x98\x80");
    QTest::newRow("long, pairs not cut") << face.repeated(50) << face.repeated(30) + ".tsk";
}

void TestTaskStore::trashNamesAreSafe()
{
    QFETCH(QString, title);
    QFETCH(QString, name);
    DataFolderFixture folder;
    testStore().writeTask({"20240102.tsk", title, false, "Low"}, "");
    testStore().deleteTask("20240102.tsk");
    QCOMPARE(trashFiles(folder, "files"), (QStringList{name, name + ".des"}));
    QVERIFY(QFile::encodeName(name).size() <= Trash::kMostNameBytes + 4);
}

// Whatever the trash did with them, the task comes back under its key with
// both files byte for byte, and the trash no longer offers them.
void TestTaskStore::restoreBringsBackBothFiles_data()
{
    QTest::addColumn<QString>("trash");
    QTest::newRow("in the trash") << "trash";
    QTest::newRow("the trash emptied meanwhile") << "emptied";
    QTest::newRow("no trash") << "none";
    QTest::newRow("the trash on another file system") << "elsewhere";
    QTest::newRow("restored from the trash already") << "restored";
}

void TestTaskStore::restoreBringsBackBothFiles()
{
    QFETCH(QString, trash);
    DataFolderFixture folder;
    QTemporaryDir elsewhere(QDir::tempPath() == "/dev/shm" ? QString() : "/dev/shm/todolist-trash-XXXXXX");
    if (trash == "none")
        writeTestFile(folder.path("xdg-data"), "a file where the data folder would be");
    if (trash == "elsewhere") {
        struct stat here {};
        struct stat there {};
        if (!elsewhere.isValid() || ::stat(QFile::encodeName(folder.path()).constData(), &here) != 0
            || ::stat(QFile::encodeName(elsewhere.path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
            QSKIP("no second file system for a trash here");
        qputenv("XDG_DATA_HOME", QFile::encodeName(elsewhere.path()));
    }
    makeTasksFolder(folder);
    const QByteArray profile("\xef\xbb\xbf[Task]\r\nTitle=Caf\xc3\xa9\r\nCompleted=1\r\nPriority=High\r\nX=kept\r\n");
    const QByteArray details("Ligne \x93\xe9t\xe9\x94\r\n\r\nend");
    writeTestFile(tasks(folder, "k.tsk"), profile);
    writeTestFile(tasks(folder, "k.tsk.des"), details);
    writeTestFile(tasks(folder, "other.tsk"), "[Task]\r\nTitle=Other\r\n");
    const QStringList before = filesIn(tasks(folder));

    const DeletedTask deleted = testStore().deleteTask("k.tsk");
    QCOMPARE(filesIn(tasks(folder)), QStringList{"other.tsk"});
    const bool trashed = trash == "trash" || trash == "emptied" || trash == "restored";
    for (const DeletedTask::File &file : deleted.files)
        QCOMPARE(file.trashed.has_value(), trashed);
    const QString trashFolder = Trash::homeFolder();
    if (trash == "emptied") {
        QVERIFY(QDir(trashFolder + "/files").removeRecursively());
        QVERIFY(QDir(trashFolder + "/info").removeRecursively());
    }
    if (trash == "restored") {
        for (const DeletedTask::File &file : deleted.files) {
            QVERIFY(QFile::rename(file.trashed->file, tasks(folder, file.name)));
            QVERIFY(QFile::remove(file.trashed->info));
        }
    }

    testStore().restoreTask(deleted);
    QCOMPARE(filesIn(tasks(folder)), before);
    QCOMPARE(readTestFile(tasks(folder, "k.tsk")), profile);
    QCOMPARE(readTestFile(tasks(folder, "k.tsk.des")), details);
    QCOMPARE(testStore().enumerateTasks(), (QStringList{"k.tsk", "other.tsk"}));
    if (trash != "none") {
        QCOMPARE(filesIn(trashFolder + "/files"), QStringList());
        QCOMPARE(filesIn(trashFolder + "/info"), QStringList());
    }
    // Once back, a second restore finds nothing to do.
    testStore().restoreTask(deleted);
    QCOMPARE(filesIn(tasks(folder)), before);
}

// Another file where the task was (a sync tool brought one) stays, and
// the task stays in the trash.
void TestTaskStore::restoreNeverOverwrites()
{
    DataFolderFixture folder;
    testStore().writeTask({"k.tsk", "Mine", false, "Low"}, "my details");
    const DeletedTask deleted = testStore().deleteTask("k.tsk");
    writeTestFile(tasks(folder, "k.tsk"), "[Task]\r\nTitle=Theirs\r\n");
    try {
        testStore().restoreTask(deleted);
        QFAIL("restored over another file");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), "Cannot create file \"" + tasks(folder, "k.tsk") + "\". File exists");
    }
    QCOMPARE(readTestFile(tasks(folder, "k.tsk")), QByteArray("[Task]\r\nTitle=Theirs\r\n"));
    QVERIFY(!QFile::exists(tasks(folder, "k.tsk.des")));
    QCOMPARE(trashFiles(folder, "files"), (QStringList{"Mine.tsk", "Mine.tsk.des"}));
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("TODOLIST_WRITE_FOREVER")) {
        return writeForever(TaskStore(DataFolder(qEnvironmentVariable("TODOLIST_WRITE_FOREVER"))),
                            qEnvironmentVariableIntValue("TODOLIST_ANNOUNCE_RENAMES") != 0);
    }
    if (qEnvironmentVariableIsSet("TODOLIST_SAVE_ONCE"))
        return saveOnce();
    QCoreApplication app(argc, argv);
    TestTaskStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_taskstore.moc"
