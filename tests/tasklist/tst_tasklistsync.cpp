#include "FollowedList.h"
#include "TestSupport.h"

#include "store/DataFolder.h"
#include "store/FileReplacement.h"
#include "store/FolderWatcher.h"
#include "store/TaskFolderCache.h"
#include "store/TaskFolderSnapshot.h"
#include "store/AppError.h"
#include "store/TaskStore.h"
#include "store/TasksFolderSentinel.h"
#include "tasklist/StartUpRead.h"
#include "tasklist/TaskListModel.h"
#include "tasklist/TaskListSync.h"
#include "widgets/ErrorBox.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>

namespace {

QString tasksPath(const QString &name)
{
    return testFolder().tasksFolder() + '/' + name;
}

void writeTask(const QString &key, const QString &title, bool completed = false)
{
    writeTestFile(tasksPath(key), QStringLiteral("[Task]\r\nTitle=%1\r\nCompleted=%2\r\nPriority=Normal\r\n")
                                      .arg(title, completed ? "1" : "0")
                                      .toUtf8());
    writeTestFile(tasksPath(key + ".des"), "details of " + title.toUtf8());
}

void rename(const QString &from, const QString &to)
{
    QVERIFY(::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0);
}

// Tasks "000.tsk", "001.tsk", ... titled "Task 0", "Task 1", ...
void writeNumberedTasks(int count)
{
    for (int i = 0; i < count; ++i)
        writeTask(QString("%1.tsk").arg(i, 3, 10, QChar('0')), QString("Task %1").arg(i));
}

// Moves the Tasks folder aside and makes a new, empty one in its place.
void replaceTasksFolder()
{
    const QString tasks = testFolder().tasksFolder();
    rename(tasks, tasks + ".old");
    QVERIFY(QDir().mkpath(tasks));
}

// The titles a full reload shows, as the program would show them afresh.
QStringList reloadedTitles(bool hideCompleted)
{
    TaskFolderCache fresh(testStore());
    QStringList titles;
    for (const TaskRecord &task : fresh.reload()) {
        if (!hideCompleted || !task.completed)
            titles.append(task.key + '=' + task.title);
    }
    return titles;
}

QStringList titles(const QAbstractItemModel &model)
{
    QStringList titles;
    for (int row = 0; row < model.rowCount(); ++row)
        titles.append(model.index(row, TaskListModel::TitleColumn).data().toString());
    return titles;
}

QStringList shownTitles(const QAbstractItemModel &model)
{
    QStringList titles;
    for (int row = 0; row < model.rowCount(); ++row)
        titles.append(model.index(row, 0).data(TaskListModel::KeyRole).toString() + '='
                      + model.index(row, TaskListModel::TitleColumn).data().toString());
    return titles;
}

// Each row as the list shows it: title, and details.
QStringList shownRows(const QAbstractItemModel &model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        rows.append(model.index(row, TaskListModel::TitleColumn).data().toString() + " | "
                    + model.index(row, 0).data(TaskListModel::DetailsRole).toString());
    }
    return rows;
}

// The same rows read afresh by a list of their own.
QStringList reloadedRows()
{
    TaskListModel fresh(testStore());
    TaskListSync sync(&fresh, testStore());
    sync.reload();
    return shownRows(fresh);
}

// What a change did to the model.
struct ModelSpies {
    explicit ModelSpies(QAbstractItemModel *model)
        : resets(model, &QAbstractItemModel::modelReset), inserted(model, &QAbstractItemModel::rowsInserted),
          removed(model, &QAbstractItemModel::rowsRemoved), changed(model, &QAbstractItemModel::dataChanged)
    {
    }
    int rowsTouched() const { return int(inserted.count() + removed.count() + changed.count()); }

    QSignalSpy resets;
    QSignalSpy inserted;
    QSignalSpy removed;
    QSignalSpy changed;
};

} // namespace

class TestTaskListSync : public QObject {
    Q_OBJECT

private slots:
    void refreshByNameMatchesAFullReload_data();
    void refreshByNameMatchesAFullReload();
    void lostEventsFallBackToARescan();
    void ownWritesChangeNothingElse();
    void conflictCopiesFollowTheFolder();
    void syncToolsOwnFilesSendNothing();
    void longWritesHoldNothingBack_data();
    void longWritesHoldNothingBack();
    void hiddenTasksAreCounted();
    void tickedRowsStayUntilReadAfresh();
    void refusedTickPutsTheRowBack();
    void readAheadShowsWhatAReloadShows();
    void aStartBuildsOnTheLastStartsSnapshot();
    void aStartUpReadGivesWayToAnyChange_data();
    void aStartUpReadGivesWayToAnyChange();
    void theRecoveryMissesNoLeftoverOfAStartUpRead_data();
    void theRecoveryMissesNoLeftoverOfAStartUpRead();
    void aStartUpReadYieldsOnceListed();
};

// Each change another program might make, followed through the folder's
// notifications, one row at a time.
void TestTaskListSync::refreshByNameMatchesAFullReload_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("hideCompleted");
    QTest::addColumn<int>("rowsTouched");
    QTest::newRow("added") << "added" << false << 1;
    QTest::newRow("changed") << "changed" << false << 1;
    QTest::newRow("removed") << "removed" << false << 1;
    QTest::newRow("renamed into Tasks") << "renamed in" << false << 1;
    QTest::newRow("renamed out of Tasks") << "renamed out" << false << 1;
    QTest::newRow("renamed within Tasks") << "renamed within" << false << 2;
    QTest::newRow("replaced by an editor's rename") << "editor" << false << 1;
    QTest::newRow("details changed alone") << "details" << false << 1;
    QTest::newRow("completed elsewhere, Hide Completed on") << "completed" << true << 1;
    QTest::newRow("reopened elsewhere, Hide Completed on") << "reopened" << true << 1;
}

void TestTaskListSync::refreshByNameMatchesAFullReload()
{
    QFETCH(QString, change);
    QFETCH(bool, hideCompleted);
    QFETCH(int, rowsTouched);
    DataFolderFixture folder;
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    for (int i = 0; i < 20; ++i)
        writeTask(QString("2024%1.tsk").arg(i, 2, 10, QChar('0')), QString("Task %1").arg(i), i == 7);
    FollowedList list(testStore());
    QAbstractItemModel &model = list.shown;
    list.shown.setHideCompleted(hideCompleted);
    list.sync.reload();
    QSignalSpy refreshed(&list.watcher, &FolderWatcher::tasksChanged);
    ModelSpies spies(&model);

    const QString b = tasksPath("202405.tsk");
    if (change == "added") {
        writeTask("202410b.tsk", "New");
    } else if (change == "changed") {
        writeTestFile(b, "[Task]\r\nTitle=Changed\r\n");
    } else if (change == "removed") {
        QVERIFY(QFile::remove(b));
    } else if (change == "renamed in") {
        writeTestFile(folder.path("outside.tsk"), "[Task]\r\nTitle=Came in\r\n");
        rename(folder.path("outside.tsk"), tasksPath("202499.tsk"));
    } else if (change == "renamed out") {
        rename(b, folder.path("gone.tsk"));
    } else if (change == "renamed within") {
        rename(b, tasksPath("209999.tsk"));
    } else if (change == "editor") {
        writeTestFile(tasksPath(".202405.tsk.swp"), "[Task]\r\nTitle=Edited\r\n");
        rename(tasksPath(".202405.tsk.swp"), b);
    } else if (change == "details") {
        writeTestFile(b + ".des", "new details");
    } else if (change == "completed") {
        writeTestFile(b, "[Task]\r\nTitle=Task 5\r\nCompleted=1\r\n");
    } else if (change == "reopened") {
        writeTestFile(tasksPath("202407.tsk"), "[Task]\r\nTitle=Task 7\r\nCompleted=0\r\n");
    }
    QTRY_VERIFY(refreshed.count() > 0);
    QApplication::processEvents();
    QCOMPARE(shownTitles(model), reloadedTitles(hideCompleted));
    QCOMPARE(spies.resets.count(), 0);
    QCOMPARE(spies.rowsTouched(), rowsTouched);
    if (change == "details") {
        const QModelIndex row = list.shown.mapFromSource(list.model.index(list.model.rowOf("202405.tsk"), 0));
        QCOMPARE(spies.changed.first().at(0).toModelIndex().row(), row.row());
        QCOMPARE(row.data(TaskListModel::DetailsRole).toString(), QString("new details"));
    }
}

// More events than the system queues: the watcher cannot tell what changed,
// and the whole folder is looked at again.
void TestTaskListSync::lostEventsFallBackToARescan()
{
    DataFolderFixture folder;
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    writeTask("a.tsk", "A");
    FollowedList list(testStore());
    const TaskListModel &model = list.model;
    QSignalSpy rescans(&list.watcher, &FolderWatcher::tasksNeedRescan);

    QFile limit("/proc/sys/fs/inotify/max_queued_events");
    QVERIFY(limit.open(QIODevice::ReadOnly));
    const int queued = limit.readAll().trimmed().toInt();
    // Each new file is at least a creation and a close.
    for (int i = 0; i < queued / 2 + 100; ++i)
        writeTestFile(tasksPath(QString("b%1.tsk").arg(i, 6, 10, QChar('0'))), "[Task]\r\nTitle=b\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(rescans.count() > 0, 20000);
    QTRY_COMPARE(model.rowCount(), queued / 2 + 101);
    QCOMPARE(shownTitles(model), reloadedTitles(false));
}

// The program's own tick comes back from the folder as a change, but shows
// nothing new: no row but the ticked one is touched.
void TestTaskListSync::ownWritesChangeNothingElse()
{
    DataFolderFixture folder;
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    writeTask("a.tsk", "A");
    writeTask("b.tsk", "B");
    FollowedList list(testStore());
    QSignalSpy refreshed(&list.watcher, &FolderWatcher::tasksChanged);
    ModelSpies spies(&list.shown);
    TaskListModel::toggleCompleted(&list.shown, 1);
    QCOMPARE(testStore().readTask("b.tsk").completed, true);
    QTRY_VERIFY(refreshed.count() > 0);
    QApplication::processEvents();
    QCOMPARE(spies.rowsTouched(), 1);
    QCOMPARE(spies.resets.count(), 0);
    // No temporary file of ours was ever reported.
    for (const QList<QVariant> &signal : refreshed) {
        const QSet<QString> names = signal.at(0).value<QSet<QString>>();
        QCOMPARE(names, QSet<QString>{"b.tsk"});
    }
}

// A sync tool brings the conflict copies of one task in any order, and the
// task and its copies change further: the list follows by name, row by row,
// and always shows what a fresh load would.
void TestTaskListSync::conflictCopiesFollowTheFolder()
{
    DataFolderFixture folder;
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    writeTask("a.tsk", "A");
    writeTask("k.tsk", "Mine");
    writeTask("z.tsk", "Z");
    FollowedList list(testStore());
    const QString mark = ".sync-conflict-20240402-101500-ABCDEF2";
    const QString profileCopy = tasksPath("k" + mark + ".tsk");
    const QString detailsCopy = tasksPath("k.tsk" + mark + ".des");
    struct Step {
        const char *what;
        std::function<void()> change;
        QStringList rows; // title | details
    };
    const QList<Step> steps{
        {"a details copy alone", [&] { writeTestFile(detailsCopy, "theirs"); },
         {"A | details of A", "Mine | details of Mine", "Mine (conflict) | theirs", "Z | details of Z"}},
        {"its task's title changes", [&] { writeTestFile(tasksPath("k.tsk"), "[Task]\r\nTitle=Mine 2\r\n"); },
         {"A | details of A", "Mine 2 | details of Mine", "Mine 2 (conflict) | theirs", "Z | details of Z"}},
        {"the copy changes", [&] { writeTestFile(detailsCopy, "theirs 2"); },
         {"A | details of A", "Mine 2 | details of Mine", "Mine 2 (conflict) | theirs 2", "Z | details of Z"}},
        {"its profile copy comes later: one entry of the two",
         [&] { writeTestFile(profileCopy, "[Task]\r\nTitle=Theirs\r\n"); },
         {"A | details of A", "Theirs (conflict) | theirs 2", "Mine 2 | details of Mine", "Z | details of Z"}},
        {"the details copy goes", [&] { QVERIFY(QFile::remove(detailsCopy)); },
         {"A | details of A", "Theirs (conflict) | details of Mine", "Mine 2 | details of Mine",
          "Z | details of Z"}},
        {"the task's details change", [&] { writeTestFile(tasksPath("k.tsk.des"), "mine 2"); },
         {"A | details of A", "Theirs (conflict) | mine 2", "Mine 2 | mine 2", "Z | details of Z"}},
        {"the details copy comes back", [&] { writeTestFile(detailsCopy, "theirs"); },
         {"A | details of A", "Theirs (conflict) | theirs", "Mine 2 | mine 2", "Z | details of Z"}},
        {"the profile copy goes", [&] { QVERIFY(QFile::remove(profileCopy)); },
         {"A | details of A", "Mine 2 | mine 2", "Mine 2 (conflict) | theirs", "Z | details of Z"}},
        {"Syncthing renames a file to its copy and writes the winner beside it",
         [&] {
             rename(tasksPath("z.tsk"), tasksPath("z" + mark + ".tsk"));
             writeTestFile(tasksPath(".syncthing.z.tsk.tmp"), "[Task]\r\nTitle=Z there\r\n");
             rename(tasksPath(".syncthing.z.tsk.tmp"), tasksPath("z.tsk"));
         },
         {"A | details of A", "Mine 2 | mine 2", "Mine 2 (conflict) | theirs", "Z (conflict) | details of Z",
          "Z there | details of Z"}},
        {"a copy is deleted", [&] { QVERIFY(QFile::remove(detailsCopy)); },
         {"A | details of A", "Mine 2 | mine 2", "Z (conflict) | details of Z", "Z there | details of Z"}},
    };
    for (const Step &step : steps) {
        ModelSpies spies(&list.shown);
        step.change();
        QTRY_COMPARE(shownRows(list.shown), step.rows);
        QVERIFY2(shownRows(list.shown) == reloadedRows(), step.what);
        QVERIFY2(spies.resets.count() == 0, step.what);
    }
}

// A sync tool's temporary, partial and lock files and its folders are no
// change to look at; only the task file it renames into place is.
void TestTaskListSync::syncToolsOwnFilesSendNothing()
{
    DataFolderFixture folder;
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    writeTask("a.tsk", "A");
    FollowedList list(testStore());
    QSignalSpy refreshed(&list.watcher, &FolderWatcher::tasksChanged);
    QSignalSpy rescans(&list.watcher, &FolderWatcher::tasksNeedRescan);
    QVERIFY(QDir().mkpath(tasksPath(".stversions")));
    QVERIFY(QDir().mkpath(tasksPath(".stfolder")));
    for (const char *name : {".syncthing.b.tsk.tmp", ".syncthing.b.tsk.des.tmp", "b.tsk.part", "~b.tsk",
                             ".~lock.b.tsk#", ".b.tsk.~1b2c3d", ".stversions/b.tsk"})
        writeTestFile(tasksPath(name), "[Task]\r\nTitle=B\r\n");
    rename(tasksPath(".syncthing.b.tsk.tmp"), tasksPath("b.tsk"));
    rename(tasksPath(".syncthing.b.tsk.des.tmp"), tasksPath("b.tsk.des"));
    QTRY_COMPARE(titles(list.model), (QStringList{"A", "B"}));
    QTest::qWait(2 * FolderWatcher::kSettleMs);
    QCOMPARE(rescans.count(), 0);
    QSet<QString> reported;
    for (const QList<QVariant> &signal : std::as_const(refreshed))
        reported += signal.at(0).value<QSet<QString>>();
    QCOMPARE(reported, (QSet<QString>{"b.tsk", "b.tsk.des"}));
}

// Changes that go on and on, a sync tool writing a large file or task
// after task: a task that came meanwhile shows all the same.
void TestTaskListSync::longWritesHoldNothingBack_data()
{
    QTest::addColumn<QString>("writtenOnAndOn");
    QTest::newRow("a sync tool's temporary file") << ".syncthing.video.mkv.tmp";
    QTest::newRow("another task") << "busy.tsk";
}

void TestTaskListSync::longWritesHoldNothingBack()
{
    QFETCH(QString, writtenOnAndOn);
    DataFolderFixture folder;
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    writeTask("a.tsk", "A");
    FollowedList list(testStore());
    QFile busy(tasksPath(writtenOnAndOn));
    QVERIFY(busy.open(QIODevice::WriteOnly));
    QTimer writer;
    writer.setInterval(FolderWatcher::kSettleMs / 5);
    QObject::connect(&writer, &QTimer::timeout, &busy, [&busy] {
        busy.write(QByteArray(4096, 'x'));
        busy.flush();
    });
    writer.start();
    QTest::qWait(FolderWatcher::kSettleMs);
    writeTask("b.tsk", "B");
    QTRY_VERIFY(titles(list.model).contains("B"));
    QVERIFY(writer.isActive());
}

// With Hide Completed on, the list knows how many tasks it leaves out, after
// a reload, a change followed by name, and a rescan alike, and says so when
// the count changes.
void TestTaskListSync::hiddenTasksAreCounted()
{
    DataFolderFixture folder;
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    writeTask("a.tsk", "A", true);
    writeTask("b.tsk", "B");
    FollowedList list(testStore());
    const auto hidden = [&list] {
        return list.shown.headerData(0, Qt::Horizontal, TaskListModel::HiddenCountRole).toInt();
    };
    QCOMPARE(hidden(), 0);
    QSignalSpy changed(&list.shown, &QAbstractItemModel::headerDataChanged);
    list.shown.setHideCompleted(true);
    list.sync.reload();
    QCOMPARE(hidden(), 1);
    QCOMPARE(changed.count(), 1);
    writeTask("c.tsk", "C", true);
    QTRY_COMPARE(hidden(), 2);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(list.shown.rowCount(), 1);
    writeTask("d.tsk", "D", true);
    list.sync.rescan();
    QCOMPARE(hidden(), 3);
    QVERIFY(QFile::remove(tasksPath("a.tsk")));
    list.sync.rescan();
    QCOMPARE(hidden(), 2);
    list.shown.setHideCompleted(false);
    list.sync.reload();
    QCOMPARE(hidden(), 0);
    QCOMPARE(list.shown.rowCount(), 3);
}

// A row ticked in the list while Hide Completed is on stays, to be unticked
// on the spot, also when its own write comes back from the folder, until the
// tasks are read afresh. A task completed elsewhere goes at once.
void TestTaskListSync::tickedRowsStayUntilReadAfresh()
{
    DataFolderFixture folder;
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    writeTask("a.tsk", "A");
    writeTask("b.tsk", "B");
    FollowedList list(testStore());
    list.shown.setHideCompleted(true);
    list.sync.reload();
    QSignalSpy refreshed(&list.watcher, &FolderWatcher::tasksChanged);
    TaskListModel::toggleCompleted(&list.shown, 0);
    QCOMPARE(testStore().readTask("a.tsk").completed, true);
    QTRY_VERIFY(refreshed.count() > 0);
    QApplication::processEvents();
    QCOMPARE(titles(list.shown), (QStringList{"A", "B"}));
    writeTask("b.tsk", "B", true);
    QTRY_COMPARE(titles(list.shown), QStringList{"A"});
    list.sync.reload();
    QCOMPARE(titles(list.shown), QStringList());
}

// A tick the file refuses puts the row back as it was, and says why.
void TestTaskListSync::refusedTickPutsTheRowBack()
{
    if (ranAsUnprivilegedChild())
        return;
    DataFolderFixture folder;
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    writeTask("a.tsk", "A");
    writeTask("b.tsk", "B", true);
    FollowedList list(testStore());
    for (const char *name : {"a.tsk", "b.tsk"})
        QVERIFY(QFile::setPermissions(tasksPath(name), QFileDevice::ReadOwner));
    MessageBox::setAnswerForTesting(true);
    for (int row : {0, 1}) {
        const bool before = list.shown.index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
        TaskListModel::toggleCompleted(&list.shown, row);
        QCOMPARE(list.shown.index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked, before);
        const QList<MessageBox::Record> shown = MessageBox::takeShownForTesting();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, errorBoxText(AppError::unableToWrite(tasksPath(row == 0 ? "a.tsk" : "b.tsk")).message()));
    }
    MessageBox::setAnswerForTesting(false);
    QCOMPARE(testStore().readTask("a.tsk").completed, false);
    QCOMPARE(testStore().readTask("b.tsk").completed, true);
}

// The tasks read on a thread while the window is built are the tasks a
// reload reads; a look at the folder meanwhile waits for that read and
// builds on it, and a later reload reads afresh.
void TestTaskListSync::readAheadShowsWhatAReloadShows()
{
    DataFolderFixture folder;
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    for (int i = 0; i < 200; ++i)
        writeTask(QString("%1.tsk").arg(i, 3, 10, QChar('0')), QString("Task %1").arg(i), i % 3 == 0);
    writeTestFile(tasksPath("007 (conflict copy).tsk"), "[Task]\r\nTitle=Copy\r\n");
    const QStringList expected = reloadedRows();
    QCOMPARE(expected.size(), 201);

    TaskListModel model(testStore());
    TaskListSync sync(&model, testStore());
    sync.readAhead();
    sync.reload();
    QCOMPARE(shownRows(model), expected);

    TaskListModel other(testStore());
    TaskListSync otherSync(&other, testStore());
    otherSync.readAhead();
    writeTask("100.tsk", "Changed meanwhile");
    QVERIFY(QFile::remove(tasksPath("101.tsk")));
    otherSync.refresh({"100.tsk", "101.tsk"});
    QCOMPARE(shownRows(other), reloadedRows());
    // What the read-ahead found is not taken for the folder later.
    writeTask("102.tsk", "Changed later");
    otherSync.reload();
    QCOMPARE(shownRows(other), reloadedRows());
    QVERIFY(shownRows(other).contains("Changed later | details of Changed later"));
}

// A start keeps what it read for the next, which shows the folder as it is
// then; a file in the snapshot's place that is not one stays untouched.
void TestTaskListSync::aStartBuildsOnTheLastStartsSnapshot()
{
    DataFolderFixture folder;
    // Files written a moment ago are trusted only by a clock an hour ahead.
    folder.setClock([] { return QDateTime::currentDateTime().addSecs(3600); });
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    for (int i = 0; i < 50; ++i)
        writeTask(QString("%1.tsk").arg(i, 3, 10, QChar('0')), QString("Task %1").arg(i, 2, 10, QChar('0')));
    const QString snapshotPath = TaskFolderSnapshot::pathFor(testFolder().tasksFolder());
    const auto start = [](TaskListModel &model) {
        TaskListSync sync(&model, testStore());
        sync.readAhead();
        sync.reload();
        sync.keepSnapshot();
    };
    TaskListModel first(testStore());
    start(first);
    QCOMPARE(shownRows(first), reloadedRows());
    QCOMPARE(TaskFolderSnapshot::load(snapshotPath).size(), 50);

    // Rewritten in place with its size and time kept, as a sync tool may.
    const QByteArray path = QFile::encodeName(tasksPath("007.tsk"));
    struct stat before {};
    QCOMPARE(::stat(path.constData(), &before), 0);
    const QByteArray changed = FileIo::readBytes(tasksPath("007.tsk")).replace("Task 07", "Task XX");
    QFile rewritten(tasksPath("007.tsk"));
    QVERIFY(rewritten.open(QIODevice::ReadWrite | QIODevice::Truncate));
    QCOMPARE(rewritten.write(changed), changed.size());
    rewritten.close();
    const timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
    QCOMPARE(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
    TaskListModel second(testStore());
    start(second);
    QCOMPARE(shownRows(second), reloadedRows());
    QVERIFY(shownRows(second).join('\n').contains("Task XX"));

    FileIo::writeBytes(snapshotPath, "not a snapshot");
    TaskListModel third(testStore());
    start(third);
    QCOMPARE(shownRows(third), reloadedRows());
    QCOMPARE(FileIo::readBytes(snapshotPath), QByteArray("not a snapshot"));
}

// The read begun before the window exists is taken only while the folder
// is as it was when the read began; otherwise the list reads for itself.
void TestTaskListSync::aStartUpReadGivesWayToAnyChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("taken");
    QTest::newRow("nothing") << "nothing" << true;
    QTest::newRow("a sync tool's temporary file") << "temporary" << true;
    QTest::newRow("a task rewritten") << "changed" << false;
    QTest::newRow("details rewritten") << "details" << false;
    QTest::newRow("a task added") << "added" << false;
    QTest::newRow("a task removed") << "removed" << false;
    QTest::newRow("a save's rename into place") << "renamed" << false;
    QTest::newRow("the Tasks folder replaced") << "replaced" << false;
    QTest::newRow("no Tasks folder to watch") << "no folder" << false;
}

void TestTaskListSync::aStartUpReadGivesWayToAnyChange()
{
    QFETCH(QString, change);
    QFETCH(bool, taken);
    DataFolderFixture folder;
    if (change != "no folder") {
        QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
        writeNumberedTasks(30);
    }
    // One read to look at, one for a list to take.
    StartUpRead looked(testFolder());
    StartUpRead begun(testFolder());
    if (change == "temporary") {
        writeTestFile(tasksPath(".syncthing.007.tsk.tmp"), "half");
        writeTestFile(tasksPath("~$007.tsk"), "lock");
    } else if (change == "changed") {
        writeTask("007.tsk", "Changed meanwhile");
    } else if (change == "details") {
        writeTestFile(tasksPath("007.tsk.des"), "other details");
    } else if (change == "added") {
        writeTask("100.tsk", "New");
    } else if (change == "removed") {
        QVERIFY(QFile::remove(tasksPath("007.tsk")));
    } else if (change == "renamed") {
        writeTestFile(tasksPath(".007.tsk.saving"), "[Task]\r\nTitle=Saved meanwhile\r\n");
        rename(tasksPath(".007.tsk.saving"), tasksPath("007.tsk"));
    } else if (change == "replaced") {
        replaceTasksFolder();
        writeTask("000.tsk", "In the new folder");
    }

    TaskFolderCache cache(testStore());
    const std::optional<TaskListSync::FolderRead> read = looked.take(&cache);
    QCOMPARE(read.has_value(), taken);
    TaskListModel model(testStore());
    TaskListSync sync(&model, testStore());
    sync.readAhead(&begun);
    sync.reload();
    QCOMPARE(shownRows(model), reloadedRows());
    if (read)
        QCOMPARE(read->rows.size(), 30);
}

void TestTaskListSync::theRecoveryMissesNoLeftoverOfAStartUpRead_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("listed"); // the recovery is spared its own listing
    QTest::newRow("nothing") << "nothing" << true;
    QTest::newRow("a leftover from before the start") << "before" << true;
    QTest::newRow("a task rewritten since") << "task" << true;
    QTest::newRow("a leftover made since") << "made" << false;
    QTest::newRow("a leftover moved in since") << "moved in" << false;
    QTest::newRow("the Tasks folder replaced since") << "replaced" << false;
}

// Whatever the start-up read listed, the recovery that follows it finds
// every interrupted save's file in the Tasks folder.
void TestTaskListSync::theRecoveryMissesNoLeftoverOfAStartUpRead()
{
    QFETCH(QString, change);
    QFETCH(bool, listed);
    DataFolderFixture folder;
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    if (listed && !TasksFolderSentinel::seesEveryChangeIn(testFolder().tasksFolder()))
        QSKIP("the test folder's file system may change unseen, so the recovery always lists it");
    writeNumberedTasks(10);
    const QString leftover = ".007.tsk.todolist-Ab12cd.tmp";
    if (change == "before")
        writeTestFile(tasksPath(leftover), "half a save");

    StartUpRead begun(testFolder());
    if (change == "task") {
        writeTask("007.tsk", "Changed meanwhile");
    } else if (change == "made") {
        writeTestFile(tasksPath(leftover), "half a save");
    } else if (change == "moved in") {
        writeTestFile(testFolder().path() + leftover, "half a save");
        rename(testFolder().path() + leftover, tasksPath(leftover));
    } else if (change == "replaced") {
        replaceTasksFolder();
        writeTestFile(tasksPath(leftover), "half a save");
    }

    const std::optional<QList<QByteArray>> leftovers = begun.leftoversInTasksFolder();
    QCOMPARE(leftovers.has_value(), listed);
    testStore().recoverInterruptedSaves(leftovers);
    QCOMPARE(FileReplacement::leftoversIn(testFolder().tasksFolder()), QList<QByteArray>());
}

void TestTaskListSync::aStartUpReadYieldsOnceListed()
{
    DataFolderFixture folder;
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    writeNumberedTasks(10);
    const QByteArray leftover = ".007.tsk.todolist-Ab12cd.tmp";
    writeTestFile(tasksPath(leftover), "half a save");

    std::promise<void> resume;
    const std::shared_future<void> resumed = resume.get_future().share();
    std::atomic<int> yielded = 0;
    StartUpRead begun(testFolder(), [&] {
        ++yielded;
        resumed.wait();
    });
    // The recovery's part of the listing comes before the read yields, as
    // the recovery needs it before the window is built.
    std::future<std::optional<QList<QByteArray>>> listed =
        std::async(std::launch::async, [&begun] { return begun.leftoversInTasksFolder(); });
    auto resumeRead = qScopeGuard([&resume] { resume.set_value(); }); // a failed check leaves no thread stuck
    QCOMPARE(listed.wait_for(std::chrono::minutes(1)), std::future_status::ready); // not stuck behind the yield
    const std::optional<QList<QByteArray>> leftovers = listed.get();
    if (TasksFolderSentinel::seesEveryChangeIn(testFolder().tasksFolder()))
        QCOMPARE(leftovers, std::optional(QList<QByteArray>{leftover}));
    else
        QVERIFY(!leftovers);

    resumeRead.dismiss();
    resume.set_value();
    TaskFolderCache cache(testStore());
    const std::optional<TaskListSync::FolderRead> read = begun.take(&cache);
    QVERIFY(read);
    QCOMPARE(read->rows.size(), 10);
    QCOMPARE(yielded.load(), 1);
}

QTEST_MAIN(TestTaskListSync)
#include "tst_tasklistsync.moc"
