#include "store/DataFolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestDataFolder : public QObject {
    Q_OBJECT

private slots:
    void writableProgramFolderIsPortable();
    void readOnlyProgramFolderUsesThePerUserFolder();
};

void TestDataFolder::writableProgramFolderIsPortable()
{
    QTemporaryDir beside;
    QTemporaryDir user;
    QCOMPARE(chooseDataFolder(beside.path(), user.path() + "/todolist"), beside.path() + '/');
    // The probe leaves nothing behind, and the per-user folder is not made.
    QVERIFY(QDir(beside.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    QVERIFY(!QFile::exists(user.path() + "/todolist"));
}

void TestDataFolder::readOnlyProgramFolderUsesThePerUserFolder()
{
    QTemporaryDir user;
    // Nobody, root included, can create a file in /proc: a read-only place.
    for (const QString &readOnly : {QString("/proc"), user.path() + "/missing"}) {
        QCOMPARE(chooseDataFolder(readOnly, user.path() + "/data/todolist"), user.path() + "/data/todolist/");
        QVERIFY(QFileInfo(user.path() + "/data/todolist").isDir());
    }
}

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
