/*
 * Checks which folder DataFolder::choose picks from two candidates: the program's own folder where
 * that is writable and not an installed place, and otherwise the per-user folder passed second.
 * The tests pass temporary folders wherever they can and compare the returned path, then look at
 * the disk, because the choice itself has side effects: the per-user folder is made when chosen,
 * and the program folder must be left as it was found.
 */
#include "store/DataFolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class TestDataFolder : public QObject {
    Q_OBJECT

private slots:
    void writableProgramFolderIsPortable();
    void readOnlyProgramFolderUsesThePerUserFolder();
    void installedCopiesUseThePerUserFolder_data();
    void installedCopiesUseThePerUserFolder();
};

void TestDataFolder::writableProgramFolderIsPortable()
{
    QTemporaryDir beside;
    QTemporaryDir user;
    // Neither argument ends in a slash but the result does, so a file name can be appended to it
    // directly.
    QCOMPARE(DataFolder::choose(beside.path(), user.path() + "/todolist"), beside.path() + '/');
    // The probe leaves nothing behind, and the per-user folder is not made.
    QVERIFY(QDir(beside.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    QVERIFY(!QFile::exists(user.path() + "/todolist"));
}

void TestDataFolder::readOnlyProgramFolderUsesThePerUserFolder()
{
    QTemporaryDir user;
    // Nobody, root included, can create a file in /proc: a read-only place.
    for (const QString &readOnly : {QString("/proc"), user.path() + "/missing"}) {
        // In the first pass even the parent "data" is missing, so choosing has to create the whole
        // path. In the second pass the folder already exists, which must work just as well.
        QCOMPARE(DataFolder::choose(readOnly, user.path() + "/data/todolist"), user.path() + "/data/todolist/");
        QVERIFY(QFileInfo(user.path() + "/data/todolist").isDir());
    }
}

// Root can write an installed copy's folder too: where the program is
// decides, and nothing is ever created there.
void TestDataFolder::installedCopiesUseThePerUserFolder_data()
{
    QTest::addColumn<QString>("executableFolder"); // relative to a scratch folder, or absolute
    QTest::addColumn<QString>("desktopEntry");     // made inside the scratch folder, if any
    QTest::addColumn<bool>("installed");
    const QString entry = QStringLiteral("prefix/share/applications/" TODOLIST_APP_ID ".desktop");
    QTest::newRow("a prefix with the desktop entry") << "prefix/bin" << entry << true;
    // No desktop entry is made for this row: the path alone is enough to count as installed.
    QTest::newRow("under /usr") << "/usr/local/bin" << QString() << true;
    QTest::newRow("a lone folder") << "portable" << QString() << false;
    QTest::newRow("a bin folder without the entry") << "prefix/bin" << QString() << false;
    QTest::newRow("another program's entry")
        << "prefix/bin" << QStringLiteral("prefix/share/applications/other.desktop") << false;
    QTest::newRow("the entry, but not in a bin folder") << "prefix/app" << entry << false;
}

void TestDataFolder::installedCopiesUseThePerUserFolder()
{
    QFETCH(QString, executableFolder);
    QFETCH(QString, desktopEntry);
    QFETCH(bool, installed);
    QTemporaryDir scratch;
    const QString folder = QDir::isAbsolutePath(executableFolder) ? executableFolder
                                                                   : scratch.filePath(executableFolder);
    // mkpath also succeeds on a folder that already exists, which is what the absolute row relies
    // on.
    QVERIFY(QDir().mkpath(folder));
    if (!desktopEntry.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(scratch.filePath(desktopEntry)).path()));
        QFile file(scratch.filePath(desktopEntry));
        // Opening for writing creates an empty file, so only the entry's presence and name can
        // matter, not its content.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Hidden entries are listed too, so a dot file left by a write probe would show up in the
    // later comparison.
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const QString user = scratch.filePath("user/todolist");
    const QString chosen = DataFolder::choose(folder, user);
    if (installed) {
        QCOMPARE(chosen, user + '/');
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    } else if (::access(QFile::encodeName(folder).constData(), W_OK) == 0) {
        // Expected only where this process may really write, since an unwritable folder falls back
        // to the per-user one.
        QCOMPARE(chosen, folder + '/');
    }
}

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
