#include "TestSupport.h"

#include "desktop/SingleInstance.h"

#include <csignal>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void secondStartOnAFolderShowsTheFirst();
    void otherFoldersRunOnTheirOwn();
    void lockOfAKilledCopyIsTakenOver();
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

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
