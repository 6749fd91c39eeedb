#include "TestSupport.h"

#include "desktop/SingleInstance.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void secondStartOnAFolderShowsTheFirst();
    void otherFoldersRunOnTheirOwn();
    void lockOfAKilledCopyIsTakenOver();
    void onlyItsUserCanReachIt_data();
    void onlyItsUserCanReachIt();
    void anotherUsersSocketIsNotTrusted();
    void aCopyStillStartingIsWaitedFor_data();
    void aCopyStillStartingIsWaitedFor();
};

void TestSingleInstance::secondStartOnAFolderShowsTheFirst()
{
    QTemporaryDir folder;
    SingleInstance first(folder.path());
    QVERIFY(first.claim());
    QSignalSpy shown(&first, &SingleInstance::activationRequested);
    // The same folder by another path is the same folder; the launcher's
    // activation token goes along, and nothing but a token does.
    SingleInstance second(folder.path() + "/./");
    QVERIFY(!second.claim("gnome-shell/todolist/2-4-_TIME1234"));
    QTRY_COMPARE(shown.count(), 1);
    QCOMPARE(shown.first().first().toByteArray(), QByteArray("gnome-shell/todolist/2-4-_TIME1234"));
    SingleInstance third(folder.path());
    QVERIFY(!third.claim("bad token\nshow"));
    QTRY_COMPARE(shown.count(), 2);
    QCOMPARE(shown.last().first().toByteArray(), QByteArray());
    // A start for a new task asks for that, with its token.
    QSignalSpy newTask(&first, &SingleInstance::newTaskRequested);
    SingleInstance fourth(folder.path());
    QVERIFY(!fourth.claim("launcher-2", SingleInstance::Request::NewTask));
    QTRY_COMPARE(newTask.count(), 1);
    QCOMPARE(newTask.first().first().toByteArray(), QByteArray("launcher-2"));
    QCOMPARE(shown.count(), 2);
}

void TestSingleInstance::otherFoldersRunOnTheirOwn()
{
    QTemporaryDir one;
    QTemporaryDir two;
    SingleInstance first(one.path());
    SingleInstance second(two.path());
    QVERIFY(first.claim());
    QVERIFY(second.claim());
}

void TestSingleInstance::lockOfAKilledCopyIsTakenOver()
{
    if (qEnvironmentVariableIsSet("TODOLIST_CLAIM_AND_HANG")) {
        SingleInstance instance(qEnvironmentVariable("TODOLIST_CLAIM_AND_HANG"));
        instance.claim();
        ::kill(::getpid(), SIGKILL);
    }
    QTemporaryDir folder;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TODOLIST_CLAIM_AND_HANG", folder.path());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"lockOfAKilledCopyIsTakenOver"});
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    SingleInstance next(folder.path());
    QVERIFY(next.claim());
}

namespace {

// Sets an environment variable, or unsets it for an empty value, for the
// life of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char *name, const QByteArray &value) : name_(name)
    {
        if (qEnvironmentVariableIsSet(name))
            old_ = qgetenv(name);
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        if (old_)
            qputenv(name_, *old_);
        else
            qunsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    const char *name_;
    std::optional<QByteArray> old_;
};

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

void TestSingleInstance::onlyItsUserCanReachIt_data()
{
    // XDG_RUNTIME_DIR: the runtime folder itself, unset, or a folder that
    // is not there.
    QTest::addColumn<QString>("runtimeSetting");
    QTest::addColumn<bool>("sessionFolder");
    QTest::newRow("the session's runtime folder") << "." << true;
    QTest::newRow("the temporary folder, without one") << "" << false;
    QTest::newRow("the temporary folder, when the runtime folder is gone") << "gone" << false;
}

// The socket and the lock are the user's alone from the moment they can be
// reached, and the socket goes with the copy that made it.
void TestSingleInstance::onlyItsUserCanReachIt()
{
    QFETCH(QString, runtimeSetting);
    QFETCH(bool, sessionFolder);
    QTemporaryDir runtime;
    QTemporaryDir temp;
    QTemporaryDir folder;
    const ScopedEnvironment runtimeFolder(
        "XDG_RUNTIME_DIR", runtimeSetting.isEmpty() ? "" : QFile::encodeName(runtime.filePath(runtimeSetting)));
    const ScopedEnvironment tempFolder("TMPDIR", QFile::encodeName(temp.path()));
    const QString place = sessionFolder ? runtime.path() : temp.path();
    {
        SingleInstance first(folder.path());
        QVERIFY(first.claim());
        const QFileInfoList made = QDir(place).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        QStringList sockets;
        for (const QFileInfo &file : made) {
            struct stat status;
            QCOMPARE(::lstat(QFile::encodeName(file.filePath()).constData(), &status), 0);
            QCOMPARE(status.st_mode & 077, mode_t(0)); // nobody else may read, write or enter it
            if (S_ISSOCK(status.st_mode))
                sockets.append(file.fileName());
        }
        // Beside it only its lock: nothing is left of the folder it was made in.
        QCOMPARE(sockets.size(), 1);
        QCOMPARE(made.size(), 2);
        QCOMPARE(entriesOf(sessionFolder ? temp.path() : runtime.path()), QStringList());
        SingleInstance second(folder.path());
        QVERIFY(!second.claim());
    }
    // Its lock file stays for the next copy to lock.
    const QStringList left = entriesOf(place);
    QCOMPARE(left.size(), 1);
    QVERIFY(left.first().endsWith(".lock"));
}

// In a shared temporary folder, another account can put a socket and a held
// lock where this user's would be. The start is not fooled into asking it to
// show a window and ending: it runs.
void TestSingleInstance::anotherUsersSocketIsNotTrusted()
{
    if (qEnvironmentVariableIsSet("TODOLIST_HOLD_AS_OTHER")) {
        // The other account: its own lock and socket under this user's names.
        const QStringList place = qEnvironmentVariable("TODOLIST_HOLD_AS_OTHER").split('\n');
        const QByteArray lockPath = QFile::encodeName(place[0] + '/' + place[2]);
        const int lock = ::open(lockPath.constData(), O_RDWR | O_CREAT, S_IRUSR | S_IWUSR);
        QVERIFY(lock >= 0 && ::flock(lock, LOCK_EX) == 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray socketPath = QFile::encodeName(place[0] + '/' + place[1]);
        std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0);
        QVERIFY(::chmod(socketPath.constData(), 0666) == 0 && ::listen(listener, 8) == 0);
        std::printf("holding\n");
        std::fflush(stdout);
        char wait;
        while (::read(STDIN_FILENO, &wait, 1) > 0) {
        }
        return;
    }
    if (runningUnprivileged())
        QSKIP("acting as another account needs root");
    QTemporaryDir scratch;
    QTemporaryDir shared;
    QTemporaryDir folder;
    QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 01777) == 0);
    const ScopedEnvironment noSessionFolder("XDG_RUNTIME_DIR", "");
    // This user's names for the folder.
    QString socketName;
    QString lockName;
    {
        const ScopedEnvironment tempFolder("TMPDIR", QFile::encodeName(scratch.path()));
        SingleInstance probe(folder.path());
        QVERIFY(probe.claim());
        for (const QString &name : entriesOf(scratch.path()))
            (name.endsWith(".lock") ? lockName : socketName) = name;
    }
    QVERIFY(!socketName.isEmpty() && !lockName.isEmpty());
    QTemporaryDir place;
    const QString copy = copyOfThisProgramForOthers(place);
    QVERIFY(!copy.isEmpty());
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TODOLIST_HOLD_AS_OTHER", shared.path() + '\n' + socketName + '\n' + lockName);
    other.setProcessEnvironment(env);
    other.setProcessChannelMode(QProcess::MergedChannels);
    startAsNobody(other, copy, "anotherUsersSocketIsNotTrusted");
    QVERIFY(other.waitForStarted());
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += other.readAll()).contains("holding") || other.state() != QProcess::Running,
                             30000);
    QVERIFY2(other.state() == QProcess::Running, said.constData());
    {
        const ScopedEnvironment tempFolder("TMPDIR", QFile::encodeName(shared.path()));
        SingleInstance start(folder.path());
        QVERIFY(start.claim());
    }
    other.closeWriteChannel();
    QVERIFY(other.waitForFinished());
}

// The names a start uses for a folder in this runtime folder: its socket's
// and its lock's.
QPair<QString, QString> namesFor(const QString &folder, const QString &runtime)
{
    QTemporaryDir scratch;
    const ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", QFile::encodeName(scratch.path()));
    SingleInstance probe(folder);
    if (!probe.claim())
        return {};
    QPair<QString, QString> names;
    for (const QString &name : entriesOf(scratch.path()))
        (name.endsWith(".lock") ? names.second : names.first) = runtime + '/' + name;
    return names;
}

void TestSingleInstance::aCopyStillStartingIsWaitedFor_data()
{
    QTest::addColumn<int>("listensAfterMs"); // -1: never
    QTest::addColumn<bool>("handedOver");
    QTest::newRow("listening at once") << 0 << true;
    QTest::newRow("listening a moment later") << 400 << true;
    QTest::newRow("listening after most of the patience") << SingleInstance::kPatienceMs * 3 / 4 << true;
    QTest::newRow("never answering") << -1 << false;
}

// A copy holds the folder's lock but is still starting: a second start keeps
// trying to reach it, and hands over once it listens; one that never answers
// leaves the second to run.
void TestSingleInstance::aCopyStillStartingIsWaitedFor()
{
    if (qEnvironmentVariableIsSet("TODOLIST_HOLD_THEN_LISTEN")) {
        // The copy still starting: the lock first, the socket later.
        const QStringList how = qEnvironmentVariable("TODOLIST_HOLD_THEN_LISTEN").split('\n');
        const int lock = ::open(QFile::encodeName(how[1]).constData(), O_RDWR | O_CREAT, S_IRUSR | S_IWUSR);
        QVERIFY(lock >= 0 && ::flock(lock, LOCK_EX) == 0);
        std::printf("locked\n");
        std::fflush(stdout);
        const int after = how[2].toInt();
        if (after < 0) {
            QThread::msleep(SingleInstance::kPatienceMs * 2);
            return;
        }
        QThread::msleep(after);
        QLocalServer server;
        server.setSocketOptions(QLocalServer::UserAccessOption);
        QVERIFY(server.listen(how[0]));
        QVERIFY(server.waitForNewConnection(30000));
        QLocalSocket *request = server.nextPendingConnection();
        while (!request->canReadLine() && request->waitForReadyRead(30000)) {
        }
        std::printf("asked: %s", request->readLine().constData());
        std::fflush(stdout);
        return;
    }
    QFETCH(int, listensAfterMs);
    QFETCH(bool, handedOver);
    QTemporaryDir runtime;
    QTemporaryDir folder;
    const QPair<QString, QString> names = namesFor(folder.path(), runtime.path());
    QVERIFY(!names.first.isEmpty() && !names.second.isEmpty());
    const ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QProcess holder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TODOLIST_HOLD_THEN_LISTEN", names.first + '\n' + names.second + '\n' + QString::number(listensAfterMs));
    holder.setProcessEnvironment(env);
    holder.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("aCopyStillStartingIsWaitedFor:") + QTest::currentDataTag()});
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += holder.readAllStandardOutput()).contains("locked"), 30000);
    SingleInstance second(folder.path());
    QCOMPARE(second.claim("launcher-token"), !handedOver);
    QVERIFY(holder.waitForFinished(30000));
    said += holder.readAllStandardOutput();
    QCOMPARE(said.contains("asked: show launcher-token\n"), handedOver);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
