#include "TestSupport.h"

#include "desktop/SingleInstance.h"

#include <csignal>
#include <optional>
#include <sys/stat.h>

#include <QDir>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void secondStartOnAFolderShowsTheFirst();
    void otherFoldersRunOnTheirOwn();
    void lockOfAKilledCopyIsTakenOver();
    void onlyItsUserCanReachIt();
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

// The socket and the lock are the user's alone from the moment they can be
// reached, and the socket goes with the copy that made it.
void TestSingleInstance::onlyItsUserCanReachIt()
{
    QTemporaryDir temp;
    QTemporaryDir folder;
    const std::optional<QByteArray> oldTemp =
        qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt;
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    {
        SingleInstance first(folder.path());
        QVERIFY(first.claim());
        const QFileInfoList made = QDir(temp.path()).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        QStringList sockets;
        for (const QFileInfo &file : made) {
            struct stat status;
            QCOMPARE(::lstat(QFile::encodeName(file.filePath()).constData(), &status), 0);
            QCOMPARE(status.st_mode & 0777, mode_t(0600));
            if (S_ISSOCK(status.st_mode))
                sockets.append(file.fileName());
        }
        // Beside it only its lock: nothing is left of the folder it was made in.
        QCOMPARE(sockets.size(), 1);
        QCOMPARE(made.size(), 2);
        SingleInstance second(folder.path());
        QVERIFY(!second.claim());
    }
    // Its lock file stays for the next copy to lock.
    const QStringList left = QDir(temp.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    QCOMPARE(left.size(), 1);
    QVERIFY(left.first().endsWith(".lock"));
    if (oldTemp)
        qputenv("TMPDIR", *oldTemp);
    else
        qunsetenv("TMPDIR");
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
