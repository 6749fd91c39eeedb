/*
 * Checks the snapshot that lets a start reuse task files' bytes without opening them again. A
 * snapshot keeps bytes under a file name together with the file's status, and gives them back only
 * for an equal status. The first tests exercise it alone: the round trip through bytes, damaged
 * input, the limits on what is kept, and saving to disk. The last one runs TaskFolderCache::reload
 * over real files, once to fill a snapshot and again after a change to see which files are read
 * anew.
 */
#include "TestSupport.h"

#include "store/TaskFolderCache.h"
#include "store/TaskFolderSnapshot.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// No change time lies after this limit, so files that a test has only just written can be kept.
constexpr qint64 kTrustAll = std::numeric_limits<qint64>::max();

const QString kKey = QStringLiteral("20240101000000001.tsk");

// Titles of equal length give files of equal size: "One", "Two" and "New" each make 49 bytes,
// which the rewrite cases rely on.
QByteArray profile(const char *title)
{
    return QByteArray("[Task]\r\nTitle=") + title + "\r\nCompleted=0\r\nPriority=Normal\r\n";
}

FileStatus statusOf(const QString &path)
{
    struct stat info {};
    // Ends the run on failure, since a zeroed status would make the later comparisons meaningless.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        qFatal("no status");
    return FileIo::statusOf(info);
}

// Writes into the file itself, as an editor that saves in place does.
void rewriteInPlace(const QString &path, const QByteArray &bytes)
{
    // Without O_CREAT a missing file is an error, and truncating the existing one keeps its inode.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
}

// Sets the file's modification time back: sync tools keep the original's.
void setModified(const QString &path, qint64 ns)
{
    // The access time is left alone. The other entry splits nanoseconds into seconds and a
    // remainder: 1'700'000'000'123'456'789 becomes 1700000000 s and 123456789 ns. The call cannot
    // set the change time, which the system moves to the present, so that field still gives a
    // rewrite away.
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(ns / 1000000000), long(ns % 1000000000)}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

QStringList titles(const QList<TaskRecord> &tasks)
{
    QStringList list;
    for (const TaskRecord &task : tasks)
        list.append(task.title);
    return list;
}

} // namespace

class TestTaskFolderSnapshot : public QObject {
    Q_OBJECT

private slots:
    void readsBackWhatItKept();
    void aDamagedSnapshotIsEmpty_data();
    void aDamagedSnapshotIsEmpty();
    void keepsNoFileChangedTooRecently();
    void replacesOnlyASnapshot();
    void aStartReadsTheFilesThatChanged_data();
    void aStartReadsTheFilesThatChanged();
};

void TestTaskFolderSnapshot::readsBackWhatItKept()
{
    TaskFolderSnapshot snapshot;
    snapshot.trustChangesBefore(kTrustAll);
    // The size of 42 differs from the 49 bytes kept below: the snapshot stores the status it is
    // told and does not check it against the bytes.
    const FileStatus status{42, 1'700'000'000'123'456'789, 77, 1'700'000'000'987'654'321};
    snapshot.keep(kKey, status, profile("One"));
    // A name outside ASCII and bytes that are not text must survive unaltered. The length of 2
    // keeps the array from ending at its leading zero byte.
    snapshot.keep(QStringLiteral("Äpfel.tsk"), {5, 1, 2, 3}, QByteArray("\0\xff", 2));
    const TaskFolderSnapshot read = TaskFolderSnapshot::fromBytes(snapshot.toBytes());
    QCOMPARE(read.size(), 2);
    QVERIFY(read == snapshot);
    QCOMPARE(read.bytesOf(kKey, status), std::optional<QByteArray>(profile("One")));
    QCOMPARE(read.bytesOf(QStringLiteral("Äpfel.tsk"), {5, 1, 2, 3}), std::optional<QByteArray>(QByteArray("\0\xff", 2)));
    // Any part of the status that differs means the file may have changed.
    for (FileStatus other : {FileStatus{43, status.modifiedNs, status.inode, status.changedNs},
                             FileStatus{status.size, status.modifiedNs + 1, status.inode, status.changedNs},
                             FileStatus{status.size, status.modifiedNs, status.inode + 1, status.changedNs},
                             FileStatus{status.size, status.modifiedNs, status.inode, status.changedNs + 1}})
        QCOMPARE(read.bytesOf(kKey, other), std::nullopt);
    QCOMPARE(read.bytesOf(QStringLiteral("other.tsk"), status), std::nullopt);
}

void TestTaskFolderSnapshot::aDamagedSnapshotIsEmpty_data()
{
    TaskFolderSnapshot snapshot;
    snapshot.trustChangesBefore(kTrustAll);
    snapshot.keep(kKey, {10, 1, 2, 3}, profile("One"));
    const QByteArray good = snapshot.toBytes();
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("another file") << profile("One");
    // The bytes are patched in a copy: the version takes four bytes at offset 30 and the number of
    // files the next four. A change to the layout has to move both offsets.
    QTest::newRow("another version") << QByteArray(good).replace(30, 4, QByteArray("\0\0\0\x02", 4));
    QTest::newRow("more files than it holds") << QByteArray(good).replace(34, 4, QByteArray("\x7f\xff\xff\xff", 4));
    QTest::newRow("something after the last file") << good + "x";
    // Cuts off the last file's bytes and the four-byte length before them, then appends a longer
    // entry. 0x1001 is 4097, the true count of bytes that follow, so the entry is consistent and
    // its size is what rules it out.
    QByteArray large = good.first(good.size() - profile("One").size() - 4);
    large += QByteArray("\0\0\x10\x01", 4) + QByteArray(4097, 'x');
    QTest::newRow("a file larger than any kept") << large;
    // Cuts at 1, 8, 15 and so on, always short of the full length, so that breaks fall in
    // different parts of the layout.
    for (qsizetype length = 1; length < good.size(); length += 7)
        QTest::addRow("cut after %lld bytes", qlonglong(length)) << good.first(length);
}

// Damage must give an empty snapshot, not a partial one: even the row with one extra byte, whose
// entry is complete, yields no files.
void TestTaskFolderSnapshot::aDamagedSnapshotIsEmpty()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(TaskFolderSnapshot::fromBytes(bytes).size(), 0);
}

void TestTaskFolderSnapshot::keepsNoFileChangedTooRecently()
{
    TaskFolderSnapshot snapshot;
    // The limit itself is excluded: a change at 999 is kept and one at 1000 is not. A change time
    // of -1 is refused although it is below the limit, and the large file is old enough but one
    // byte too long.
    snapshot.trustChangesBefore(1000);
    snapshot.keep(QStringLiteral("old.tsk"), {1, 1, 1, 999}, "a");
    snapshot.keep(QStringLiteral("now.tsk"), {1, 1, 1, 1000}, "a");
    snapshot.keep(QStringLiteral("unknown.tsk"), {1, 1, 1, -1}, "a");
    snapshot.keep(QStringLiteral("large.tsk"), {1, 1, 1, 1}, QByteArray(TaskFolderSnapshot::kLargestKept + 1, 'x'));
    QCOMPARE(snapshot.size(), 1);
    QVERIFY(snapshot.bytesOf(QStringLiteral("old.tsk"), {1, 1, 1, 999}));
    // By default a file written just now is not kept: its next change could
    // fall within the same step of the file system's clock.
    DataFolderFixture fixture;
    FileIo::writeBytes(fixture.path("just-written"), "a");
    TaskFolderSnapshot fresh;
    fresh.keep(QStringLiteral("just-written"), statusOf(fixture.path("just-written")), "a");
    QCOMPARE(fresh.size(), 0);
}

void TestTaskFolderSnapshot::replacesOnlyASnapshot()
{
    DataFolderFixture fixture;
    TaskFolderSnapshot snapshot;
    snapshot.trustChangesBefore(kTrustAll);
    snapshot.keep(kKey, {10, 1, 2, 3}, profile("One"));
    const QString path = TaskFolderSnapshot::pathFor(testStore().folder().tasksFolder());
    QVERIFY(path.startsWith(fixture.path("xdg-cache/")));
    QVERIFY(snapshot.save(path));
    // In Qt's permission flags these hexadecimal digits cover group and others, so only the user
    // may enter the directory.
    QCOMPARE(QFile::permissions(QFileInfo(path).path()) & 0x0077, QFile::Permissions());
    QVERIFY(TaskFolderSnapshot::load(path) == snapshot);
    snapshot.keep(QStringLiteral("two.tsk"), {10, 1, 2, 3}, profile("Two"));
    // Saving over an earlier snapshot is allowed, unlike saving over the foreign file below.
    QVERIFY(snapshot.save(path));
    QCOMPARE(TaskFolderSnapshot::load(path).size(), 2);
    // A file that is no snapshot stays as it is.
    FileIo::writeBytes(path, "someone else's");
    QVERIFY(!snapshot.save(path));
    QCOMPARE(FileIo::readBytes(path), QByteArray("someone else's"));
    QCOMPARE(TaskFolderSnapshot::load(path).size(), 0);
}

void TestTaskFolderSnapshot::aStartReadsTheFilesThatChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("none") << "" << QStringList{"One", "Two"};
    QTest::newRow("rewritten in place, its size and time kept") << "in place" << QStringList{"New", "Two"};
    QTest::newRow("replaced, its size and time kept") << "replaced" << QStringList{"New", "Two"};
    QTest::newRow("removed") << "removed" << QStringList{"Two"};
    QTest::newRow("added") << "added" << QStringList{"One", "Two", "Three"};
}

// A start shows what the files hold now, however a file changed since the
// last start; a file that did not change is not opened.
void TestTaskFolderSnapshot::aStartReadsTheFilesThatChanged()
{
    QFETCH(QString, change);
    QFETCH(QStringList, shown);
    DataFolderFixture fixture;
    QVERIFY(QDir().mkpath(testStore().folder().tasksFolder()));
    const QString one = testStore().filePath(kKey);
    const QString two = testStore().filePath(QStringLiteral("20240101000000002.tsk"));
    FileIo::writeBytes(one, profile("One"));
    FileIo::writeBytes(two, profile("Two"));
    // This first reload fills the snapshot from both files. They are only moments old, so the
    // limit must be raised beforehand or they would not be kept.
    TaskFolderSnapshot kept;
    kept.trustChangesBefore(kTrustAll);
    QCOMPARE(titles(TaskFolderCache(testStore()).reload(&kept)), (QStringList{"One", "Two"}));
    QCOMPARE(kept.size(), 2);
    // Taken before the change, because the time to restore and the inode to compare come from
    // here.
    const FileStatus before = statusOf(one);
    if (change == "in place") {
        rewriteInPlace(one, profile("New"));
        setModified(one, before.modifiedNs);
        QCOMPARE(statusOf(one).inode, before.inode);
    } else if (change == "replaced") {
        FileIo::writeBytes(one, profile("New"));
        setModified(one, before.modifiedNs);
    } else if (change == "removed") {
        QVERIFY(QFile::remove(one));
    } else if (change == "added") {
        FileIo::writeBytes(testStore().filePath(QStringLiteral("20240101000000003.tsk")), profile("Three"));
    }
    // Makes sure the disguise worked: with size and modification time equal, only the inode or the
    // change time can reveal the new content.
    if (change == "in place" || change == "replaced") {
        const FileStatus after = statusOf(one);
        QCOMPARE(after.size, before.size);
        QCOMPARE(after.modifiedNs, before.modifiedNs);
    }
    // An unchanged file is taken from the snapshot: here the snapshot says
    // "Kept" where the file says "Two", so that the test sees which was read.
    TaskFolderSnapshot snapshot = kept;
    snapshot.keep(QStringLiteral("20240101000000002.tsk"), statusOf(two), profile("Kept"));
    // Each row lists "Two", so the index is always valid.
    shown.replace(shown.indexOf("Two"), "Kept");
    // Passing through bytes stands in for a restart and also gives a snapshot that does not count
    // as changed. The limit is raised again so that reload can keep a file rewritten a moment ago.
    TaskFolderSnapshot seen = TaskFolderSnapshot::fromBytes(snapshot.toBytes());
    seen.trustChangesBefore(kTrustAll);
    QVERIFY(!seen.changed());
    QCOMPARE(titles(TaskFolderCache(testStore()).reload(&seen)), shown);
    // Only a change is written for the next start.
    QCOMPARE(seen.changed(), !change.isEmpty());
    // What it saw is what the next start builds on.
    QCOMPARE(seen.size(), shown.size());
    QCOMPARE(seen.bytesOf(QStringLiteral("20240101000000002.tsk"), statusOf(two)),
             std::optional<QByteArray>(profile("Kept")));
    // The entry for the rewritten file must carry its new status and bytes, or the next start
    // would have to read it again.
    if (change == "in place" || change == "replaced")
        QCOMPARE(seen.bytesOf(kKey, statusOf(one)), std::optional<QByteArray>(profile("New")));
}

QTEST_GUILESS_MAIN(TestTaskFolderSnapshot)
#include "tst_taskfoldersnapshot.moc"
