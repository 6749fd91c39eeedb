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
    void cleanup() { Clock::setForTesting({}); }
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
    void recoveryFinishesCommittedSaves();
    void peoplesFilesSurvive_data();
    void peoplesFilesSurvive();
    void startRemovesOurTemporaryFiles();
    void fullDiskKeepsOldFiles();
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
    QCOMPARE(TaskStore::enumerateTasks(),
             (QStringList{".hidden.tsk", "20230101000000000.tsk", "20240315093012045.tsk", "a (conflict copy).tsk",
                          QString::fromUtf8("t\xc3\xa2" "che.tsk"), "upper.TSK"}));
}

void TestTaskStore::missingFolderHoldsNoTasks()
{
    DataFolderFixture folder;
    QVERIFY(TaskStore::enumerateTasks().isEmpty());
    makeTasksFolder(folder);
    QVERIFY(TaskStore::enumerateTasks().isEmpty());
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
    const TaskRecord task = TaskStore::readTask("k.tsk");
    QCOMPARE(task.key, QString("k.tsk"));
    QTEST(task.title, "title");
    QTEST(task.completed, "completed");
    QTEST(task.priority, "priority");
}

void TestTaskStore::writeTaskCreatesFolderAndExactFiles()
{
    DataFolderFixture folder;
    TaskRecord task{"20240315093012045.tsk", " Call the printer service ", false, "High"};
    TaskStore::writeTask(task, "Ask for Monday\nRoom 4");
    QCOMPARE(readTestFile(tasks(folder, "20240315093012045.tsk")),
             QByteArray("[Task]\r\nTitle= Call the printer service \r\nCompleted=0\r\nPriority=High\r\n"));
    QCOMPARE(readTestFile(tasks(folder, "20240315093012045.tsk.des")), QByteArray("Ask for Monday\r\nRoom 4"));
    QCOMPARE(TaskStore::readTask(task.key).title, QString("Call the printer service"));
    QCOMPARE(TaskStore::enumerateTasks(), QStringList{task.key});

    task.priority.clear();
    task.completed = true;
    TaskStore::writeTask(task, QString());
    QCOMPARE(readTestFile(tasks(folder, task.key)),
             QByteArray("[Task]\r\nTitle= Call the printer service \r\nCompleted=1\r\nPriority=\r\n"));
    QCOMPARE(readTestFile(tasks(folder, task.key + ".des")), QByteArray(""));
}

void TestTaskStore::writeTaskKeepsOtherKeysAndKey()
{
    DataFolderFixture folder;
    makeTasksFolder(folder);
    writeTestFile(tasks(folder, "old.tsk"), "[Extra]\nx=1\n[Task]\nPriority=Low\nNote=keep\n");
    TaskStore::writeTask({"old.tsk", "T", true, "Normal"}, "");
    QCOMPARE(readTestFile(tasks(folder, "old.tsk")),
             QByteArray("[Extra]\nx=1\n[Task]\nPriority=Normal\nNote=keep\nTitle=T\nCompleted=1\n"));
    QCOMPARE(TaskStore::enumerateTasks(), QStringList{"old.tsk"});
}

void TestTaskStore::newKeyFormatAndNoOverwrite()
{
    DataFolderFixture folder;
    Clock::setForTesting([] { return at(45); });
    QCOMPARE(TaskStore::newKey(), QString("20240315093012045.tsk"));
    Clock::setForTesting([] { return QDateTime(QDate(2031, 12, 31), QTime(23, 59, 59, 999)); });
    QCOMPARE(TaskStore::newKey(), QString("20311231235959999.tsk"));

    // Two tasks saved in the same millisecond both survive.
    Clock::setForTesting([] { return at(45); });
    const QString first = TaskStore::newKey();
    TaskStore::writeTask({first, "first", false, "Low"}, "one");
    const QString second = TaskStore::newKey();
    QCOMPARE(second, QString("20240315093012046.tsk"));
    TaskStore::writeTask({second, "second", false, "Low"}, "two");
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
    TaskStore::writeTask({"real.tsk", "real", false, "Low"}, "d");
    QVERIFY(QFile::remove(tasks(program, "real.tsk.des")));
    link(secret, "real.tsk.des");

    QCOMPARE(TaskStore::enumerateTasks(), (QStringList{"in.tsk", "real.tsk"}));
    QCOMPARE(TaskStore::readTask("out.tsk").title, QString());
    QCOMPARE(TaskStore::readTask("in.tsk").title, QString("inside"));
    // A details file that leads out of the folder is no details file.
    QCOMPARE(TaskStore::readDetails("real.tsk"), QByteArray());

    // Writes through links that lead out are refused or replace the link.
    QVERIFY_THROWS_EXCEPTION(AppError, TaskStore::setCompleted("out.tsk", true));
    QVERIFY_THROWS_EXCEPTION(AppError, TaskStore::setCompleted("dangling.tsk", true));
    QVERIFY(!QFile::exists(outside.path() + "/nowhere"));
    TaskStore::writeTask({"real.tsk", "real", true, "Low"}, "own details");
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
    TaskStore::writeTask({"a.tsk", "a", false, "Low"}, "details");
    const QString path = tasks(folder, "a.tsk");
    const QByteArray native = QFile::encodeName(path);
    const bool root = ::geteuid() == 0;
    const uid_t owner = root ? 65534 : ::geteuid();
    const gid_t group = root ? 65534 : ::getegid();
    QCOMPARE(::chown(native.constData(), owner, group), 0);

    QCOMPARE(::chmod(native.constData(), 0444), 0);
    const QByteArray before = readTestFile(path);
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
    const QByteArray profile("\xef\xbb\xbf[Task]\r\nTitle=\x93" "Caf\xe9\x94\x1a\r\nCompleted=0\r\nPriority=High\r\n");
    writeTestFile(tasks(folder, "w.tsk"), profile);
    writeTestFile(tasks(folder, "w.tsk.des"), "r\xe9sum\xe9\r\nUTF-8 \xc3\xa9\r\n");
    writeTestFile(folder.path("Config.cfg"), "\xef\xbb\xbf[PopUp]\r\nInterval=\v30\f\r\nEnable=1\r\n");

    const TaskRecord task = TaskStore::readTask("w.tsk");
    QCOMPARE(task.title, QString::fromUtf8("\xe2\x80\x9c" "Caf\xc3\xa9\xe2\x80\x9d"));
    QCOMPARE(task.priority, QString("High"));
    QCOMPARE(Settings::readPopUpSchedule(5).intervalMinutes, 30);
    QVERIFY(Settings::readPopUpSchedule(5).enabled);
    QCOMPARE(TextLines::editorTextFromFile(TaskStore::readDetails("w.tsk")), QString::fromUtf8("r\xc3\xa9sum\xc3\xa9\nUTF-8 \xc3\xa9\n"));

    // A tick touches only its key; the byte-order mark and the title stay.
    TaskStore::setCompleted("w.tsk", true);
    QByteArray ticked = profile;
    ticked.replace("Completed=0", "Completed=1");
    QCOMPARE(readTestFile(tasks(folder, "w.tsk")), ticked);
    // Saving the unchanged title keeps its bytes.
    TaskStore::writeTask({"w.tsk", task.title, true, "High"}, "new");
    QCOMPARE(readTestFile(tasks(folder, "w.tsk")), ticked);
    QCOMPARE(readTestFile(tasks(folder, "w.tsk.des")), QByteArray("new"));
}

void TestTaskStore::deleteMovesBothFilesToTheTrash()
{
    DataFolderFixture folder;
    TaskStore::writeTask({"a.tsk", "a", false, "Low"}, "x");
    TaskStore::writeTask({"b.tsk", "b", false, "Low"}, "x");
    QVERIFY(QFile::remove(tasks(folder, "b.tsk.des")));
    TaskStore::deleteTask("a.tsk");
    TaskStore::deleteTask("b.tsk");
    TaskStore::deleteTask("never.tsk");
    QVERIFY(QDir(tasks(folder)).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    QStringList trashed = QDir(folder.path("xdg-data/Trash/files")).entryList(QDir::Files);
    trashed.sort();
    QCOMPARE(trashed, (QStringList{"a.tsk", "a.tsk.des", "b.tsk"}));
    QCOMPARE(readTestFile(folder.path("xdg-data/Trash/files/a.tsk.des")), QByteArray("x"));
    QVERIFY(QFile::exists(folder.path("xdg-data/Trash/info/a.tsk.trashinfo")));
}

void TestTaskStore::readDetails()
{
    DataFolderFixture folder;
    makeTasksFolder(folder);
    writeTestFile(tasks(folder, "a.tsk.des"), "one\ntwo\r\nthree\r");
    QCOMPARE(TaskStore::readDetails("a.tsk"), QByteArray("one\ntwo\r\nthree\r"));

    // No details file, or a folder in its place: empty details, for every reader.
    QCOMPARE(TaskStore::readDetails("none.tsk"), QByteArray());
    QVERIFY(QDir().mkdir(tasks(folder, "dir.tsk.des")));
    QCOMPARE(TaskStore::readDetails("dir.tsk"), QByteArray());
    QCOMPARE(TaskStore::tryReadDetails("dir.tsk"), std::optional<QByteArray>(QByteArray()));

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
    QCOMPARE(TaskStore::tryReadDetails("huge.tsk"), std::nullopt);
}

void TestTaskStore::refusedWritesShowErrorAndKeepFiles()
{
    if (ranAsUnprivilegedChild())
        return;
    DataFolderFixture folder;
    TaskStore::writeTask({"a.tsk", "a", false, "Low"}, "details");
    TaskStore::writeTask({"b.tsk", "b", false, "Low"}, "more");
    const QByteArray oldProfile = readTestFile(tasks(folder, "a.tsk"));

    QVERIFY(QFile::setPermissions(tasks(folder, "a.tsk"), QFile::ReadOwner));
    try {
        TaskStore::setCompleted("a.tsk", true);
        QFAIL("wrote a read-only task file");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), "Unable to write to " + tasks(folder, "a.tsk"));
    }
    QVERIFY_THROWS_EXCEPTION(AppError, TaskStore::writeTask({"a.tsk", "new", true, "High"}, "new"));
    QCOMPARE(readTestFile(tasks(folder, "a.tsk")), oldProfile);
    QCOMPARE(readTestFile(tasks(folder, "a.tsk.des")), QByteArray("details"));
    // Writing the value it already holds needs no write, so it is no error.
    TaskStore::setCompleted("a.tsk", false);

    // A read-only details file: neither file changes.
    const QByteArray oldB = readTestFile(tasks(folder, "b.tsk"));
    QVERIFY(QFile::setPermissions(tasks(folder, "b.tsk.des"), QFile::ReadOwner));
    try {
        TaskStore::writeTask({"b.tsk", "b2", false, "Low"}, "changed");
        QFAIL("wrote a read-only details file");
    } catch (const AppError &error) {
        QCOMPARE(error.message(),
                 "Cannot create file \"" + tasks(folder, "b.tsk.des") + "\". Permission denied");
    }
    QCOMPARE(readTestFile(tasks(folder, "b.tsk")), oldB);
    QCOMPARE(readTestFile(tasks(folder, "b.tsk.des")), QByteArray("more"));

    // A read-only Tasks folder: no new task, no change, nothing left behind.
    QVERIFY(QFile::setPermissions(tasks(folder), QFile::ReadOwner | QFile::ExeOwner));
    QVERIFY_THROWS_EXCEPTION(AppError, TaskStore::writeTask({"c.tsk", "c", false, "Low"}, ""));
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
    DataFolder::setForTesting(mounted);
    TaskStore::writeTask({"a.tsk", "Old", false, "Low"}, "old details");
    const QByteArray profile = readTestFile(TaskStore::profilePath("a.tsk"));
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
    const auto expectFailure = [](const TaskRecord &task, const QString &details, const QString &message) {
        try {
            TaskStore::writeTask(task, details);
            QFAIL("wrote to a full disk");
        } catch (const AppError &error) {
            QCOMPARE(error.message(), message);
        }
    };
    expectFailure({"a.tsk", "New", true, "High"}, QString(20000, 'x'),
                  "Cannot create file \"" + TaskStore::detailsPath("a.tsk") + "\". No space left on device");
    // Half a save is no save: the profile would have fitted but stays old.
    QCOMPARE(readTestFile(TaskStore::profilePath("a.tsk")), profile);
    QCOMPARE(readTestFile(TaskStore::detailsPath("a.tsk")), QByteArray("old details"));

    {
        QFile filler(mounted + "/filler");
        QVERIFY(filler.open(QIODevice::Append));
        const QByteArray block(512, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    expectFailure({"b.tsk", "B", false, "Low"}, "", "Unable to write to " + TaskStore::profilePath("b.tsk"));
    QCOMPARE(readTestFile(TaskStore::profilePath("a.tsk")), profile);
    // No half-written temporary files are left behind.
    QCOMPARE(QDir(DataFolder::tasksFolder()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"a.tsk", "a.tsk.des"}));
    DataFolder::setForTesting(QString());
}

// The child side of killDuringWritesLeavesOldOrNew: rewrites one task
// forever, each save wholly "A" (short) or wholly "B" (long, so slow).
static int writeForever()
{
    for (int i = 0;; ++i) {
        const QByteArray fill(i % 2 ? 300000 : 100, i % 2 ? 'B' : 'A');
        TaskStore::writeTask({"k.tsk", QString::fromLatin1(fill), i % 2 != 0, "Low"}, QString::fromLatin1(fill));
        if (i == 0) {
            std::fputs("saving\n", stdout);
            std::fflush(stdout);
        }
    }
}

QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

// A child saves one task in a loop and is killed at a random moment, some
// hundreds of times. After each kill and the next start's recovery the task
// is wholly one save, and nothing temporary is left.
void TestTaskStore::killDuringWritesLeavesOldOrNew()
{
    DataFolderFixture folder;
    int leftovers = 0;
    for (int round = 0; round < 300; ++round) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TODOLIST_WRITE_FOREVER", folder.path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForReadyRead(10000));
        ::usleep(useconds_t(QRandomGenerator::global()->bounded(20000)));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished());

        if (filesIn(tasks(folder)) != QStringList{"k.tsk", "k.tsk.des"})
            ++leftovers;
        TaskStore::recoverInterruptedSaves();
        const QByteArray details = readTestFile(tasks(folder, "k.tsk.des"));
        const TaskRecord task = TaskStore::readTask("k.tsk");
        const bool wholeA = details == QByteArray(100, 'A') && task.title == QString(100, 'A') && !task.completed;
        const bool wholeB = details == QByteArray(300000, 'B') && task.title == QString(2047, 'B') && task.completed;
        QVERIFY2(wholeA || wholeB, qPrintable(QString("round %1: title %2..., %3 details bytes")
                                                  .arg(round).arg(task.title.left(1)).arg(details.size())));
        QCOMPARE(filesIn(tasks(folder)), (QStringList{"k.tsk", "k.tsk.des"}));
    }
    // Most kills land inside a save; otherwise the trial shows nothing.
    QVERIFY2(leftovers > 50, qPrintable(QString::number(leftovers)));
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
    TaskStore::recoverInterruptedSaves();
    QCOMPARE(readTestFile(tasks(folder, "a.tsk")), newProfile);
    QCOMPARE(readTestFile(tasks(folder, "a.tsk.des")), QByteArray("new"));
    QCOMPARE(filesIn(tasks(folder)), (QStringList{"a.tsk", "a.tsk.des"}));

    // Killed while writing the record: the save did not happen.
    setUp();
    writeTestFile(tasks(folder, ".a.tsk.des.todolist-Zz99zz.commit"), ".a.tsk.des.todolist-Ab12Cd.tmp\n.a.t");
    TaskStore::recoverInterruptedSaves();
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
    TaskStore::recoverInterruptedSaves();
    QCOMPARE(readTestFile(folder.path("elsewhere/.x.todolist-Ab12Cd.tmp")), QByteArray("outside"));
    QVERIFY(!QFile::exists(folder.path("elsewhere/x")));
    QCOMPARE(filesIn(tasks(folder)), (QStringList{"a.tsk", "a.tsk.des", "notes.txt"}));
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
    TaskStore::writeTask({"k.tsk", "k", false, "Low"}, "details");
    TaskStore::writeTask({"k.tsk", "k", true, "High"}, "more");
    TaskStore::setCompleted("k.tsk", false);
    Settings::writePopUpSchedule(30, true);
    TaskStore::recoverInterruptedSaves();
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
    TaskStore::recoverInterruptedSaves();
    QCOMPARE(filesIn(tasks(folder)), QStringList());
    QCOMPARE(filesIn(folder.path()), (QStringList{"Tasks"}));
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("TODOLIST_WRITE_FOREVER")) {
        DataFolder::setForTesting(qEnvironmentVariable("TODOLIST_WRITE_FOREVER"));
        return writeForever();
    }
    QCoreApplication app(argc, argv);
    TestTaskStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_taskstore.moc"
