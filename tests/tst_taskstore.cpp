/*
 * Drives TaskStore against real files and compares the bytes, names and errors that result. A task
 * is a .tsk profile plus a details file with .des added to the same name, and several tests check
 * that a failed save changes neither. The data folder has to be set up before the first store
 * call, as the calls take no folder of their own. The kill and full-disk tests start this program
 * again as a child, with an environment variable that tells the child which part to play.
 */
#include "TestSupport.h"

#include "store/AppError.h"
#include "store/Clock.h"
#include "store/ProfileFile.h"
#include "store/Settings.h"
#include "store/TaskStore.h"
#include "store/TextLines.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>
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
    // at(45) is 09:30:12.045 on 15 March 2024, which as a key reads 20240315093012045.
    return QDateTime(QDate(2024, 3, 15), QTime(9, 30, 12, ms));
}

} // namespace

class TestTaskStore : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and data row, even when a check has returned
    // early, so a fixed clock does not reach the next test.
    void cleanup() { setClockForTesting({}); }
    void enumeratesTaskFilesInKeyOrder();
    void missingFolderHoldsNoTasks();
    void readTask_data();
    void readTask();
    void writeTaskCreatesFolderAndExactFiles();
    void writeTaskKeepsOtherKeysAndKey();
    void newKeyFormatAndNoOverwrite();
    void setCompletedWritesOnlyThatKey();
    void linksStayInsideTheTasksFolder();
    void readOnlyForEveryoneAndOwnerKept();
    void windowsFilesReadAndKeepTheirBytes();
    void deleteMovesBothFilesToTheTrash();
    void readDetails();
    void refusedWritesShowErrorAndKeepFiles();
    void killDuringWritesLeavesOldOrNew();
    void fullDiskKeepsOldFiles();
};

// A task file is a regular file whose name ends in .tsk, in upper or lower case, hidden or not.
// Names that go on after .tsk, such as a.tsk.tmp and b.tsk.des, are left out, and so is the
// directory folder.tsk. The order is by character code: the dot comes before digits and digits
// before letters.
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
    QCOMPARE(TaskStore::enumerateTasks(),
             (QStringList{".hidden.tsk", "20230101000000000.tsk", "20240315093012045.tsk", "a (conflict copy).tsk",
                          QString::fromUtf8("t\xc3\xa2" "che.tsk"), "upper.TSK"}));
}

void TestTaskStore::missingFolderHoldsNoTasks()
{
    DataFolderFixture folder;
    // The folder does not exist yet; that counts as no tasks, not as an error.
    QVERIFY(TaskStore::enumerateTasks().isEmpty());
    makeTasksFolder(folder);
    QVERIFY(TaskStore::enumerateTasks().isEmpty());
}

// A missing Priority reads as Low, but one that is present without a value stays empty. Completed
// is true for a number other than zero, such as 2 or -1, and false for a word like yes. Section
// and key names match in either case, while the value high keeps its spelling.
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
    // Reading cuts the title at 2047 characters; killDuringWritesLeavesOldOrNew counts on the same
    // limit.
    QTest::newRow("100000-character title")
        << ("[Task]\r\nTitle=" + QByteArray(100000, 'y') + "\r\n") << QString(2047, 'y') << false << "Low";
}

void TestTaskStore::readTask()
{
    QFETCH(QByteArray, content);
    DataFolderFixture folder;
    makeTasksFolder(folder);
    writeTestFile(tasks(folder, "k.tsk"), content);
    const TaskRecord task = TaskStore::readTask("k.tsk");
    QCOMPARE(task.key, QString("k.tsk"));
    QTEST(task.title, "title");
    QTEST(task.completed, "completed");
    QTEST(task.priority, "priority");
}

void TestTaskStore::writeTaskCreatesFolderAndExactFiles()
{
    DataFolderFixture folder;
    // The spaces round the title go to the file as they are, but readTask trims them. In the
    // details LF becomes CR LF, and no break is added after the last line.
    TaskRecord task{"20240315093012045.tsk", " Call the printer service ", false, "High", "Ask for Monday\nRoom 4"};
    TaskStore::writeTask(task);
    QCOMPARE(readTestFile(tasks(folder, "20240315093012045.tsk")),
             QByteArray("[Task]\r\nTitle= Call the printer service \r\nCompleted=0\r\nPriority=High\r\n"));
    QCOMPARE(readTestFile(tasks(folder, "20240315093012045.tsk.des")), QByteArray("Ask for Monday\r\nRoom 4"));
    QCOMPARE(TaskStore::readTask(task.key).title, QString("Call the printer service"));
    QCOMPARE(TaskStore::enumerateTasks(), QStringList{task.key});

    // Empty fields are stored too. Priority= has to be written with nothing after it, since a
    // missing key would read as Low again, and the old details must not stay behind.
    task.details.clear();
    task.priority.clear();
    task.completed = true;
    TaskStore::writeTask(task);
    QCOMPARE(readTestFile(tasks(folder, task.key)),
             QByteArray("[Task]\r\nTitle= Call the printer service \r\nCompleted=1\r\nPriority=\r\n"));
    QCOMPARE(readTestFile(tasks(folder, task.key + ".des")), QByteArray(""));
}

void TestTaskStore::writeTaskKeepsOtherKeysAndKey()
{
    DataFolderFixture folder;
    makeTasksFolder(folder);
    // This file ends its lines with LF, and the edit keeps to that. Priority changes where it
    // stands, Title and Completed are added at the end of the section, and Extra and Note stay.
    writeTestFile(tasks(folder, "old.tsk"), "[Extra]\nx=1\n[Task]\nPriority=Low\nNote=keep\n");
    TaskStore::writeTask({"old.tsk", "T", true, "Normal", ""});
    QCOMPARE(readTestFile(tasks(folder, "old.tsk")),
             QByteArray("[Extra]\nx=1\n[Task]\nPriority=Normal\nNote=keep\nTitle=T\nCompleted=1\n"));
    QCOMPARE(TaskStore::enumerateTasks(), QStringList{"old.tsk"});
}

void TestTaskStore::newKeyFormatAndNoOverwrite()
{
    DataFolderFixture folder;
    setClockForTesting([] { return at(45); });
    QCOMPARE(TaskStore::newKey(), QString("20240315093012045.tsk"));
    setClockForTesting([] { return QDateTime(QDate(2031, 12, 31), QTime(23, 59, 59, 999)); });
    QCOMPARE(TaskStore::newKey(), QString("20311231235959999.tsk"));

    // Two tasks saved in the same millisecond both survive.
    setClockForTesting([] { return at(45); });
    const QString first = TaskStore::newKey();
    TaskStore::writeTask({first, "first", false, "Low", "one"});
    // The clock still stands at .045 and the first task is already on disk, so the next key moves
    // on by one millisecond, to .046.
    const QString second = TaskStore::newKey();
    QCOMPARE(second, QString("20240315093012046.tsk"));
    TaskStore::writeTask({second, "second", false, "Low", "two"});
    QCOMPARE(TaskStore::readTask(first).title, QString("first"));
    QCOMPARE(TaskStore::readTask(second).title, QString("second"));
}

void TestTaskStore::setCompletedWritesOnlyThatKey()
{
    DataFolderFixture folder;
    makeTasksFolder(folder);
    writeTestFile(tasks(folder, "a.tsk"), "[Task]\r\nTitle=a\r\nCompleted=0\r\nPriority=High\r\n");
    TaskStore::setCompleted("a.tsk", true);
    QCOMPARE(readTestFile(tasks(folder, "a.tsk")),
             QByteArray("[Task]\r\nTitle=a\r\nCompleted=1\r\nPriority=High\r\n"));
    // A task whose file has gone gets a file with only this key.
    TaskStore::setCompleted("gone.tsk", false);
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
    // A normal save makes both files first; then the details file is swapped for a link to the
    // secret, so only the details of real.tsk lead out.
    TaskStore::writeTask({"real.tsk", "real", false, "Low", "d"});
    QVERIFY(QFile::remove(tasks(program, "real.tsk.des")));
    link(secret, "real.tsk.des");

    QCOMPARE(TaskStore::enumerateTasks(), (QStringList{"in.tsk", "real.tsk"}));
    // A profile that leads out reads as an empty record, while details that lead out count as
    // missing and make readDetails throw.
    QCOMPARE(TaskStore::readTask("out.tsk").title, QString());
    QCOMPARE(TaskStore::readTask("in.tsk").title, QString("inside"));
    QVERIFY(!TaskStore::detailsExist("real.tsk"));
    QVERIFY(TaskStore::detailsMissing("real.tsk"));
    QVERIFY_THROWS_EXCEPTION(AppError, TaskStore::readDetails("real.tsk"));

    // Writes through links that lead out are refused or replace the link.
    QVERIFY_THROWS_EXCEPTION(AppError, TaskStore::setCompleted("out.tsk", true));
    QVERIFY_THROWS_EXCEPTION(AppError, TaskStore::setCompleted("dangling.tsk", true));
    // Writing through the dangling link would have created its target outside the folder.
    QVERIFY(!QFile::exists(outside.path() + "/nowhere"));
    // The details link gives way to a plain file, which leaves the secret alone. A profile link
    // that leads out makes the call throw instead.
    TaskStore::writeTask({"real.tsk", "real", true, "Low", "own details"});
    QVERIFY(!QFileInfo(tasks(program, "real.tsk.des")).isSymLink());
    QCOMPARE(readTestFile(tasks(program, "real.tsk.des")), QByteArray("own details"));
    QCOMPARE(readTestFile(secret), QByteArray("[Task]\r\nTitle=secret\r\nCompleted=0\r\n"));

    // A link inside the folder works as its file, and stays a link.
    TaskStore::setCompleted("in.tsk", true);
    QVERIFY(QFileInfo(tasks(program, "in.tsk")).isSymLink());
    QCOMPARE(readTestFile(tasks(program, "sub/inside")), QByteArray("[Task]\r\nTitle=inside\r\nCompleted=1\r\n"));

    // Settings may be links anywhere, as dotfile managers make them.
    const QString dotfile = outside.path() + "/Config.cfg";
    writeTestFile(dotfile, "[PopUp]\r\nInterval=15\r\n");
    QVERIFY(QFile::link(dotfile, program.path("Config.cfg")));
    Settings::writeWordWrap(true);
    QVERIFY(QFileInfo(program.path("Config.cfg")).isSymLink());
    QCOMPARE(readTestFile(dotfile), QByteArray("[PopUp]\r\nInterval=15\r\n[WordWrap]\r\nTaskEddit=1\r\n"));
}

// A file whose owner may not write it is read-only for root too, and a
// replaced file keeps its owner, group and mode.
void TestTaskStore::readOnlyForEveryoneAndOwnerKept()
{
    DataFolderFixture folder;
    TaskStore::writeTask({"a.tsk", "a", false, "Low", "details"});
    const QString path = tasks(folder, "a.tsk");
    const QByteArray native = QFile::encodeName(path);
    const bool root = ::geteuid() == 0;
    // Root hands the file to another id, because a replacement made by root would belong to root
    // and a lost owner would not show. Other users cannot give files away, so they pass their own
    // ids.
    const uid_t owner = root ? 65534 : ::geteuid();
    const gid_t group = root ? 65534 : ::getegid();
    QCOMPARE(::chown(native.constData(), owner, group), 0);

    QCOMPARE(::chmod(native.constData(), 0444), 0);
    const QByteArray before = readTestFile(path);
    // Mode 0444 does not stop root in the kernel, so for root the refusal has to come from the
    // store itself.
    QVERIFY_THROWS_EXCEPTION(AppError, TaskStore::setCompleted("a.tsk", true));
    QCOMPARE(readTestFile(path), before);

    QCOMPARE(::chmod(native.constData(), 0640), 0);
    TaskStore::setCompleted("a.tsk", true);
    struct stat info {};
    QCOMPARE(::stat(native.constData(), &info), 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
    QCOMPARE(info.st_uid, owner);
    QCOMPARE(info.st_gid, group);
    QCOMPARE(TaskStore::readTask("a.tsk").completed, true);
}

void TestTaskStore::windowsFilesReadAndKeepTheirBytes()
{
    DataFolderFixture folder;
    makeTasksFolder(folder);
    // The byte-order mark must not hide the section header after it. Bytes 93 and 94 are the curly
    // quotes of Windows-1252 and e9 is its e-acute; the final 1a is dropped on reading. The
    // literal is split after \x93 because the C that follows is a hex digit and would join the
    // escape.
    const QByteArray profile("\xef\xbb\xbf[Task]\r\nTitle=\x93" "Caf\xe9\x94\x1a\r\nCompleted=0\r\nPriority=High\r\n");
    writeTestFile(tasks(folder, "w.tsk"), profile);
    writeTestFile(tasks(folder, "w.tsk.des"), "r\xe9sum\xe9\r\nUTF-8 \xc3\xa9\r\n");
    // The vertical tab and form feed round the 30 count as blanks, so the interval is 30 and not
    // the default 5.
    writeTestFile(folder.path("Config.cfg"), "\xef\xbb\xbf[PopUp]\r\nInterval=\v30\f\r\nEnable=1\r\n");

    const TaskRecord task = TaskStore::readTask("w.tsk");
    QCOMPARE(task.title, QString::fromUtf8("\xe2\x80\x9c" "Caf\xc3\xa9\xe2\x80\x9d"));
    QCOMPARE(task.priority, QString("High"));
    QCOMPARE(Settings::readPopUpSchedule(5).intervalMinutes, 30);
    QVERIFY(Settings::readPopUpSchedule(5).enabled);
    // The first line holds e-acute as the single byte e9, the second as UTF-8 c3 a9. Both have to
    // decode to the same letter within one file.
    QCOMPARE(editorTextFromFile(TaskStore::readDetails("w.tsk")), QString::fromUtf8("r\xc3\xa9sum\xc3\xa9\nUTF-8 \xc3\xa9\n"));

    // A tick touches only its key; the byte-order mark and the title stay.
    TaskStore::setCompleted("w.tsk", true);
    QByteArray ticked = profile;
    ticked.replace("Completed=0", "Completed=1");
    QCOMPARE(readTestFile(tasks(folder, "w.tsk")), ticked);
    // Saving the unchanged title keeps its bytes.
    TaskStore::writeTask({"w.tsk", task.title, true, "High", "new"});
    QCOMPARE(readTestFile(tasks(folder, "w.tsk")), ticked);
    QCOMPARE(readTestFile(tasks(folder, "w.tsk.des")), QByteArray("new"));
}

void TestTaskStore::deleteMovesBothFilesToTheTrash()
{
    DataFolderFixture folder;
    TaskStore::writeTask({"a.tsk", "a", false, "Low", "x"});
    TaskStore::writeTask({"b.tsk", "b", false, "Low", "x"});
    // b.tsk now lacks its details file and never.tsk has no files at all; deleting either must
    // raise no error.
    QVERIFY(QFile::remove(tasks(folder, "b.tsk.des")));
    TaskStore::deleteTask("a.tsk");
    TaskStore::deleteTask("b.tsk");
    TaskStore::deleteTask("never.tsk");
    QVERIFY(QDir(tasks(folder)).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    QStringList trashed = QDir(folder.path("xdg-data/Trash/files")).entryList(QDir::Files);
    trashed.sort();
    QCOMPARE(trashed, (QStringList{"a.tsk", "a.tsk.des", "b.tsk"}));
    QCOMPARE(readTestFile(folder.path("xdg-data/Trash/files/a.tsk.des")), QByteArray("x"));
    // In the freedesktop trash layout a file under Trash/files has a .trashinfo record under
    // Trash/info, which file managers use to restore it.
    QVERIFY(QFile::exists(folder.path("xdg-data/Trash/info/a.tsk.trashinfo")));
}

void TestTaskStore::readDetails()
{
    DataFolderFixture folder;
    makeTasksFolder(folder);
    writeTestFile(tasks(folder, "a.tsk.des"), "one\ntwo\r\nthree\r");
    QVERIFY(TaskStore::detailsExist("a.tsk"));
    QCOMPARE(TaskStore::readDetailsLines("a.tsk"), (QList<QByteArray>{"one", "two", "three"}));

    QVERIFY(!TaskStore::detailsExist("none.tsk"));
    try {
        TaskStore::readDetails("none.tsk");
        QFAIL("read a missing file");
    } catch (const AppError &error) {
        QCOMPARE(error.message(),
                 "Cannot open file \"" + tasks(folder, "none.tsk.des") + "\". No such file or directory");
    }

    QVERIFY(QDir().mkdir(tasks(folder, "dir.tsk.des")));
    QVERIFY(!TaskStore::detailsExist("dir.tsk"));
    QVERIFY_THROWS_EXCEPTION(AppError, TaskStore::readDetails("dir.tsk"));

    // Several megabytes read whole; beyond the program's limit a clear error.
    const QByteArray big = QByteArray("0123456789abcdef\r\n").repeated(400000);
    writeTestFile(tasks(folder, "big.tsk.des"), big);
    QCOMPARE(TaskStore::readDetails("big.tsk"), big);
    QFile huge(tasks(folder, "huge.tsk.des"));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    QVERIFY(huge.resize(65 * 1024 * 1024));
    huge.close();
    try {
        TaskStore::readDetails("huge.tsk");
        QFAIL("read a file beyond the limit");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), "Cannot open file \"" + huge.fileName() + "\". File too large");
    }
}

void TestTaskStore::refusedWritesShowErrorAndKeepFiles()
{
    // The checks rest on permission bits, which root bypasses, so this process skips them when the
    // helper returns true.
    if (ranAsUnprivilegedChild())
        return;
    DataFolderFixture folder;
    TaskStore::writeTask({"a.tsk", "a", false, "Low", "details"});
    TaskStore::writeTask({"b.tsk", "b", false, "Low", "more"});
    const QByteArray oldProfile = readTestFile(tasks(folder, "a.tsk"));

    // Only the file is read-only. Its folder would still allow a rename over it, so the store has
    // to respect the mode of the file itself.
    QVERIFY(QFile::setPermissions(tasks(folder, "a.tsk"), QFile::ReadOwner));
    try {
        TaskStore::setCompleted("a.tsk", true);
        QFAIL("wrote a read-only task file");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), "Unable to write to " + tasks(folder, "a.tsk"));
    }
    // The details file is writable here, yet it must keep its old text: a save refused on the
    // profile may not change the details.
    QVERIFY_THROWS_EXCEPTION(AppError, TaskStore::writeTask({"a.tsk", "new", true, "High", "new"}));
    QCOMPARE(readTestFile(tasks(folder, "a.tsk")), oldProfile);
    QCOMPARE(readTestFile(tasks(folder, "a.tsk.des")), QByteArray("details"));
    // Writing the value it already holds needs no write, so it is no error.
    TaskStore::setCompleted("a.tsk", false);

    // A read-only details file: neither file changes.
    const QByteArray oldB = readTestFile(tasks(folder, "b.tsk"));
    QVERIFY(QFile::setPermissions(tasks(folder, "b.tsk.des"), QFile::ReadOwner));
    try {
        // The reverse case: the profile could be written but the details cannot, so the title must
        // not become b2. This message gives the system's reason, while the one for a refused
        // profile names only the path.
        TaskStore::writeTask({"b.tsk", "b2", false, "Low", "changed"});
        QFAIL("wrote a read-only details file");
    } catch (const AppError &error) {
        QCOMPARE(error.message(),
                 "Cannot create file \"" + tasks(folder, "b.tsk.des") + "\". Permission denied");
    }
    QCOMPARE(readTestFile(tasks(folder, "b.tsk")), oldB);
    QCOMPARE(readTestFile(tasks(folder, "b.tsk.des")), QByteArray("more"));

    // A read-only Tasks folder: no new task, no change, nothing left behind.
    QVERIFY(QFile::setPermissions(tasks(folder), QFile::ReadOwner | QFile::ExeOwner));
    QVERIFY_THROWS_EXCEPTION(AppError, TaskStore::writeTask({"c.tsk", "c", false, "Low", ""}));
    QVERIFY(!QFile::exists(tasks(folder, "c.tsk")));
    // Two tasks with two files each make four; a fifth would be left over from the refused save.
    QCOMPARE(QDir(tasks(folder)).entryList(QDir::Files | QDir::Hidden).size(), 4);
    // Files can be removed from the folder only once it is writable again.
    QVERIFY(QFile::setPermissions(tasks(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// Runs on a 256 KiB file system of its own (a child in a private mount
// namespace), filled up before the writes.
void TestTaskStore::fullDiskKeepsOldFiles()
{
    // The shell command below sets this variable for the child, to the path of the mounted file
    // system. Without it the test first probes whether unshare works and then starts that child.
    const QString mounted = qEnvironmentVariable("TODOLIST_FULL_DISK");
    if (mounted.isEmpty()) {
        if (!runningUnprivileged() && QProcess::execute("unshare", {"-m", "true"}) == 0) {
            QTemporaryDir dir;
            QProcess child;
            child.setProcessChannelMode(QProcess::MergedChannels);
            // sh takes the argument after the script as $0, here the mount point, and the next as
            // $1, this program. exec makes the exit code that of the test run, and the function
            // name limits the run to this test. The mount goes away with the private namespace.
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
    setDataFolderForTesting(mounted);
    TaskStore::writeTask({"a.tsk", "Old", false, "Low", "old details"});
    const QByteArray profile = readTestFile(TaskStore::profilePath("a.tsk"));
    // Fill the disk but for two pages: room for a new profile, not for details.
    QVERIFY(QFile(mounted + "/spare").open(QIODevice::WriteOnly));
    // The spare file holds 8192 bytes, two pages of 4096, while the filler takes the rest;
    // removing it later frees that room.
    writeTestFile(mounted + "/spare", QByteArray(8192, 's'));
    {
        QFile filler(mounted + "/filler");
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        // flush pushes each block out of QFile's buffer, so the loop notices a full disk as it
        // happens.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    QVERIFY(QFile::remove(mounted + "/spare"));
    const auto expectFailure = [](const TaskRecord &task, const QString &message) {
        try {
            TaskStore::writeTask(task);
            QFAIL("wrote to a full disk");
        } catch (const AppError &error) {
            QCOMPARE(error.message(), message);
        }
    };
    // 20000 bytes of details need five pages of 4096, and only two are free.
    expectFailure({"a.tsk", "New", true, "High", QString(20000, 'x')},
                  "Cannot create file \"" + TaskStore::detailsPath("a.tsk") + "\". No space left on device");
    // Half a save is no save: the profile would have fitted but stays old.
    QCOMPARE(readTestFile(TaskStore::profilePath("a.tsk")), profile);
    QCOMPARE(readTestFile(TaskStore::detailsPath("a.tsk")), QByteArray("old details"));

    {
        // Taking the last free pages leaves no room even for a small profile. The details of b.tsk
        // are empty and need no data page, so this save fails on the profile and gives the other
        // message.
        QFile filler(mounted + "/filler");
        QVERIFY(filler.open(QIODevice::Append));
        const QByteArray block(512, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    expectFailure({"b.tsk", "B", false, "Low", ""}, "Unable to write to " + TaskStore::profilePath("b.tsk"));
    QCOMPARE(readTestFile(TaskStore::profilePath("a.tsk")), profile);
    // No half-written temporary files are left behind.
    QCOMPARE(QDir(TaskStore::tasksFolder()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"a.tsk", "a.tsk.des"}));
    setDataFolderForTesting(QString());
}

// The child side of killDuringWritesLeavesOldOrNew: rewrites one task forever.
static int writeForever()
{
    for (int i = 0;; ++i) {
        // Even passes write 100 times A with the task open, odd passes 300000 times B with it
        // completed. Sizes and letters differ so that a cut or mixed file matches neither.
        const QByteArray fill(i % 2 ? 300000 : 100, i % 2 ? 'B' : 'A');
        TaskStore::writeTask({"k.tsk", QString::fromLatin1(fill), i % 2 != 0, "Low", QString::fromLatin1(fill)});
    }
}

void TestTaskStore::killDuringWritesLeavesOldOrNew()
{
    DataFolderFixture folder;
    const auto valid = [](const QByteArray &details) {
        return details == QByteArray(100, 'A') || details == QByteArray(300000, 'B');
    };
    // The rounds share one folder, so each child starts on what the last kill left.
    for (int round = 0; round < 8; ++round) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TODOLIST_WRITE_FOREVER", folder.path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        // The wait is 150 to 349 ms, so the kills strike at varying points of a save. SIGKILL
        // cannot be caught, which gives the child no chance to tidy up.
        QTest::qWait(150 + int(QRandomGenerator::global()->bounded(200)));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished());
        QVERIFY(valid(readTestFile(tasks(folder, "k.tsk.des"))));
        const TaskRecord task = TaskStore::readTask("k.tsk");
        // A title of 300000 B reads back as 2047. Profile and details are separate files and each
        // is checked by itself; the test does not ask that both come from the same save.
        QVERIFY(task.title == QByteArray(100, 'A') || task.title == QString(2047, 'B'));
        QCOMPARE(TaskStore::enumerateTasks(), QStringList{"k.tsk"});
    }
    // What the kills left behind goes once it is a minute old: a young
    // temporary file may belong to a save still running.
    const QStringList before = QDir(tasks(folder)).entryList(QDir::Files | QDir::Hidden);
    writeTestFile(tasks(folder, "k.tsk.des.AbC123"), "left by a kill");
    writeTestFile(tasks(folder, "k.tsk.Xy9876"), "young");
    writeTestFile(tasks(folder, "notes.txt.AbC123"), "not ours");
    // Two minutes is past the one-minute limit. k.tsk.Xy9876 is left out below, so its age alone
    // spares it, while notes.txt.AbC123 is old enough but does not belong to k.tsk.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-120);
    for (const QString &name : QDir(tasks(folder)).entryList(QDir::Files | QDir::Hidden)) {
        QFile file(tasks(folder, name));
        QVERIFY(file.open(QIODevice::ReadWrite));
        if (name != "k.tsk.Xy9876")
            QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    TaskStore::writeTask({"k.tsk", "done", false, "Low", "done"});
    QStringList left = QDir(tasks(folder)).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QCOMPARE(left, (QStringList{"k.tsk", "k.tsk.Xy9876", "k.tsk.des", "notes.txt.AbC123"}));
    // Finished saves leave at least k.tsk and k.tsk.des; if fewer were there, the names found are
    // printed.
    QVERIFY2(before.size() >= 2, qPrintable(before.join(',')));
}

// The child of killDuringWritesLeavesOldOrNew must go straight to its write loop without running
// tests. The full-disk child takes the normal way, with its test name in argv. QCoreApplication
// has to exist before the tests run, as they ask it for the program's path.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("TODOLIST_WRITE_FOREVER")) {
        setDataFolderForTesting(qEnvironmentVariable("TODOLIST_WRITE_FOREVER"));
        return writeForever();
    }
    QCoreApplication app(argc, argv);
    TestTaskStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_taskstore.moc"
