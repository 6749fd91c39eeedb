/*
 * Checks what ObsoleteCache::removeFrom deletes from a cache folder and what it leaves. Each data
 * row puts one entry into a fresh temporary folder, runs the removal and looks at what remains: an
 * entry goes only if its name, its bytes and its kind all fit. The second test makes the cache
 * folder itself a link and expects both the link and its target untouched.
 */
#include "store/ObsoleteCache.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The literal macro takes the size from the array, so the zero bytes stay in; a plain C string
// would end at the first of them.
const QByteArray kCopy = QByteArrayLiteral("todolist task folder snapshot\n\0\0\0\1\0\0\0\0");
const QString kName = QStringLiteral("0123456789abcdef0123456789abcdef01234567.snapshot");

// The file closes when the helper returns, so the bytes are written out before the removal reads
// them.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// System lists the FIFO and Hidden the name with a leading dot; without them a kept entry could
// look deleted.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestObsoleteCache : public QObject {
    Q_OBJECT

private slots:
    void onlyOldCopiesGo_data();
    void onlyOldCopiesGo();
    void aLinkedFolderIsNotLookedInto();
};

void TestObsoleteCache::onlyOldCopiesGo_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind"); // what is there by that name
    QTest::addColumn<bool>("removed");
    QTest::newRow("a copy an earlier version kept") << kName << "copy" << true;
    QTest::newRow("its interrupted write") << "." + kName + ".todolist-Ab12Cd.tmp" << "copy" << true;
    QTest::newRow("the same name, other bytes") << kName << "other" << false;
    QTest::newRow("the same name, too short") << kName << "short" << false;
    QTest::newRow("the same bytes, another name") << "notes.snapshot" << "copy" << false;
    // The suffix is put back to lower case, so the row differs from kName in its digits alone.
    QTest::newRow("upper-case digits") << kName.toUpper().replace(".SNAPSHOT", ".snapshot") << "copy" << false;
    QTest::newRow("a link to a copy") << kName << "link" << false;
    QTest::newRow("a folder") << kName << "folder" << false;
    QTest::newRow("a FIFO") << kName << "fifo" << false;
}

// Each kind of entry beside nothing else: the folder goes with the last copy.
void TestObsoleteCache::onlyOldCopiesGo()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, removed);
    QTemporaryDir cache;
    const QString folder = cache.filePath("todolist");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + '/' + name;
    if (kind == "copy") {
        write(path, kCopy);
    } else if (kind == "other") {
        write(path, "my own notes\n");
    } else if (kind == "short") {
        write(path, kCopy.left(10));
    } else if (kind == "link") {
        write(cache.filePath("elsewhere"), kCopy);
        QVERIFY(QFile::link(cache.filePath("elsewhere"), path));
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == "fifo") {
        // A plain blocking open of a FIFO waits for a writer, so a removal that opened it before
        // checking its kind would hang here.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    ObsoleteCache::removeFrom(folder);
    QCOMPARE(QFileInfo::exists(folder), !removed);
    if (!removed)
        QCOMPARE(entries(folder), QStringList{name});
    // The link's target must keep its full length, too.
    if (kind == "link")
        QCOMPARE(QFileInfo(cache.filePath("elsewhere")).size(), kCopy.size());
}

// The cache folder itself may be a link somewhere else: nothing there is
// the program's to remove.
void TestObsoleteCache::aLinkedFolderIsNotLookedInto()
{
    QTemporaryDir cache;
    QTemporaryDir elsewhere;
    write(elsewhere.filePath(kName), kCopy);
    QVERIFY(QFile::link(elsewhere.path(), cache.filePath("todolist")));
    ObsoleteCache::removeFrom(cache.filePath("todolist"));
    QCOMPARE(entries(elsewhere.path()), QStringList{kName});
    QVERIFY(QFileInfo(cache.filePath("todolist")).isSymLink());
}

QTEST_GUILESS_MAIN(TestObsoleteCache)
#include "tst_obsoletecache.moc"
