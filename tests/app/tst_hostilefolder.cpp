/*
 * Opens the main window, and then the built program itself, on a data folder where one entry is a
 * pipe, socket, device, link, folder or file without permissions. For each data row writeGoodTasks
 * lays down three good tasks, makeHostile then adds the odd entry or swaps it in, and titles reads
 * back what the window lists. The order counts, as one kind replaces a details file that the good
 * tasks brought. The window is destroyed before the folder's entries move next to a copy of the
 * program, which must start on them and end on SIGTERM.
 */
#include "GuiSupport.h"
#include "TestSupport.h"

#include "app/MainWindow.h"
#include "tasklist/TaskListModel.h"

#include <QDir>
#include <QLocalServer>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

const QStringList kGoodTitles{"First", "Second", "Third"};

void writeGoodTasks(const QString &tasks)
{
    QVERIFY(QDir().mkpath(tasks));
    // The keys differ in their last digit, 0 to 2, so the list's key order is the order of
    // kGoodTitles.
    for (int i = 0; i < kGoodTitles.size(); ++i) {
        const QString key = QString("2024010100000000%1.tsk").arg(i);
        writeTestFile(tasks + '/' + key, ("[Task]\r\nTitle=" + kGoodTitles.at(i) + "\r\n").toUtf8());
        writeTestFile(tasks + '/' + key + ".des", "details");
    }
}

// Something hostile in the data folder, by its kind.
void makeHostile(const QString &folder, const QString &kind, QTemporaryDir &outside, QLocalServer &socket)
{
    const QString tasks = folder + "/Tasks";
    // Ends in 5 where the good keys end in 0 to 2: it clashes with none of them and, when it is
    // listed, comes last.
    const QByteArray name = QFile::encodeName(tasks + "/20240101000000005.tsk");
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (kind == "fifo details") {
        // mkfifo fails on a path that exists, so the first task's details file has to go first.
        QVERIFY(QFile::remove(tasks + "/20240101000000000.tsk.des"));
        QCOMPARE(::mkfifo(QFile::encodeName(tasks + "/20240101000000000.tsk.des").constData(), 0600), 0);
    } else if (kind == "fifo settings") {
        QCOMPARE(::mkfifo(QFile::encodeName(folder + "/Config.cfg").constData(), 0600), 0);
    } else if (kind == "socket") {
        QVERIFY(socket.listen(QFile::decodeName(name)));
    } else if (kind == "device") {
        QCOMPARE(::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 5)), 0); // like /dev/zero
    } else if (kind == "link out") {
        writeTestFile(outside.filePath("secret.tsk"), "[Task]\r\nTitle=Outside\r\n");
        QVERIFY(QFile::link(outside.filePath("secret.tsk"), QFile::decodeName(name)));
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(QFile::decodeName(name)));
    } else if (kind == "unreadable") {
        writeTestFile(QFile::decodeName(name), "[Task]\r\nTitle=Secret\r\n");
        // Root would read the file whatever its mode, so this kind means something for an ordinary
        // user alone.
        QVERIFY(QFile::setPermissions(QFile::decodeName(name), QFileDevice::Permissions()));
    }
}

QStringList titles(const MainWindow &window)
{
    QStringList result;
    const QAbstractItemModel *shown = find<QTableView>(&window, "taskList")->model();
    for (int row = 0; row < shown->rowCount(); ++row)
        result.append(shown->index(row, TaskListModel::TitleColumn).data().toString());
    return result;
}

} // namespace

// Whatever sits in the data folder, the list shows the tasks there are and
// the program ends when asked.
class TestHostileFolder : public QObject {
    Q_OBJECT

private slots:
    void init() { setup_.start(); }
    void cleanup() { setup_.finish(); }
    void hostileEntriesArePassedOver_data();
    void hostileEntriesArePassedOver();

private:
    WindowTestSetup setup_;
};

void TestHostileFolder::hostileEntriesArePassedOver_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a FIFO named like a task") << "fifo";
    QTest::newRow("a FIFO in a details file's place") << "fifo details";
    QTest::newRow("a FIFO in the settings' place") << "fifo settings";
    QTest::newRow("a socket named like a task") << "socket";
    QTest::newRow("a character device named like a task") << "device";
    QTest::newRow("a link out of the folder") << "link out";
    QTest::newRow("a folder named like a task") << "folder";
    QTest::newRow("a task the user may not read") << "unreadable";
}

void TestHostileFolder::hostileEntriesArePassedOver()
{
    QFETCH(QString, kind);
    if (kind == "unreadable" && ranAsUnprivilegedChild())
        return;
    if (kind == "device" && runningUnprivileged())
        QSKIP("making a device needs root");
    QTemporaryDir outside;
    QLocalServer socket;
    writeGoodTasks(testFolder().tasksFolder());
    makeHostile(testFolder().path(), kind, outside, socket);

    // The window: the three tasks, at once. A task file that cannot be read
    // is a task with the defaults (no title), as ever.
    {
        // Opening a pipe for reading waits for a writer by default, and none comes here: a window
        // that did so would hang instead of listing the tasks.
        MainWindow window(testFolder(), testClock());
        window.show();
        const QStringList expected = kind == "unreadable" ? kGoodTitles + QStringList{QString()} : kGoodTitles;
        QTRY_COMPARE_WITH_TIMEOUT(titles(window), expected, 1000);
    }
    if (runningUnprivileged())
        return; // the program itself runs below, as root's copy

    // The program itself: a portable copy on the same folder comes up, and
    // ends on SIGTERM whatever it met.
    QTemporaryDir copyFolder;
    const QString program = copyFolder.filePath("todolist");
    QVERIFY(QFile::copy(TODOLIST_EXECUTABLE, program));
    // Without QDir::System the listing leaves out pipes, sockets and devices, and a pipe named
    // Config.cfg would stay behind. The Tasks folder moves as one entry, with whatever it holds.
    for (const QString &entry : QDir(testFolder().path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        QVERIFY(QFile::rename(testFolder().path() + entry, copyFolder.filePath(entry)));
    }
    QProcess copy;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", copyFolder.path());
    copy.setProcessEnvironment(env);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    copy.start(program, {});
    QVERIFY(copy.waitForStarted());
    // Up and running: it holds its folder's lock, and then it has read the tasks.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copyFolder.filePath(".todolist.lock")), 30000);
    // The lock shows that the program has begun, not that it has finished loading; the pause lets
    // an early exit show in the state checked next.
    QTest::qWait(1000);
    QCOMPARE(copy.state(), QProcess::Running);
    ::kill(pid_t(copy.processId()), SIGTERM);
    QVERIFY2(copy.waitForFinished(5000), copy.readAll().constData());
    // A SIGTERM left at its default action would end the process as CrashExit, so this proves that
    // the program ended through its own exit.
    QCOMPARE(copy.exitStatus(), QProcess::NormalExit);
}

QTEST_MAIN(TestHostileFolder)
#include "tst_hostilefolder.moc"
