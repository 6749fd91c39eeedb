#include "FollowedList.h"
#include "TestSupport.h"
#include "caldav/SystemZone.h"

#include "store/DataFolder.h"
#include "store/FileReplacement.h"
#include "store/FolderWatcher.h"
#include "store/TaskFolderCache.h"
#include "store/AppError.h"
#include "store/TaskStore.h"
#include "tasklist/TaskListModel.h"
#include "tasklist/TaskChanges.h"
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
#include <vector>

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
    TaskChanges changes(&fresh, testStore());
    changes.load();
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

class TestTaskChanges : public QObject {
    Q_OBJECT

private slots:
    void refreshByNameMatchesAFullReload_data();
    void refreshByNameMatchesAFullReload();
    void lostEventsFallBackToARescan();
    void ownWritesChangeNothingElse();
    void restoreInsertsTheRowWhereItWas_data();
    void restoreInsertsTheRowWhereItWas();
    void conflictCopiesFollowTheFolder();
    void syncToolsOwnFilesSendNothing();
    void longWritesHoldNothingBack_data();
    void longWritesHoldNothingBack();
    void hiddenTasksAreCounted();
    void tickedRowsStayUntilHiddenAgain();
    void refusedTickPutsTheRowBack();
    void readAheadShowsWhatALoadShows();
    void aReadSharedByThreadsReadsEveryFileOnce();
    void changesDuringTheReadAheadAreFollowed_data();
    void changesDuringTheReadAheadAreFollowed();
    void duesFollowTheSystemsZone();
};

// Each change another program might make, followed through the folder's
// notifications, one row at a time.
void TestTaskChanges::refreshByNameMatchesAFullReload_data()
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

void TestTaskChanges::refreshByNameMatchesAFullReload()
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
void TestTaskChanges::lostEventsFallBackToARescan()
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
void TestTaskChanges::ownWritesChangeNothingElse()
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

// A deleted task put back is one row inserted where it was, in the key order
// and in the order the list is sorted by; nothing is read afresh, and what
// the folder then reports of the program's own writes adds or takes no row.
void TestTaskChanges::restoreInsertsTheRowWhereItWas_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("sortColumn"); // -1: the key order
    const QString copy = "k.sync-conflict-20240402-101500-ABCDEF2.tsk";
    QTest::newRow("a task") << "k.tsk" << -1;
    QTest::newRow("a task, sorted by title") << "k.tsk" << int(TaskListModel::TitleColumn);
    QTest::newRow("a conflict copy") << copy << -1;
}

void TestTaskChanges::restoreInsertsTheRowWhereItWas()
{
    QFETCH(QString, key);
    QFETCH(int, sortColumn);
    DataFolderFixture folder;
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    writeTask("a.tsk", "Zebra");
    writeTask("k.tsk", "Middle");
    writeTask("z.tsk", "Apple");
    writeTestFile(tasksPath("k.sync-conflict-20240402-101500-ABCDEF2.tsk"), "[Task]\r\nTitle=Theirs\r\n");
    writeTestFile(tasksPath("k.tsk.sync-conflict-20240402-101500-ABCDEF2.des"), "their details");
    FollowedList list(testStore());
    list.shown.sort(sortColumn, Qt::AscendingOrder);
    const QStringList before = shownRows(list.shown);
    const QDir tasks(testFolder().tasksFolder());
    const QStringList files = tasks.entryList(QDir::Files, QDir::Name);

    const DeletedTask deleted = list.changes.remove(key);
    QCOMPARE(list.shown.rowCount(), before.size() - 1);
    ModelSpies spies(&list.model);
    ModelSpies shownSpies(&list.shown);
    list.changes.restore(deleted);
    QCOMPARE(shownRows(list.shown), before);
    QCOMPARE(tasks.entryList(QDir::Files, QDir::Name), files);
    const auto rowsCameAndWent = [&] {
        return QList<qsizetype>{spies.inserted.count(), spies.removed.count(), shownSpies.inserted.count(),
                                shownSpies.removed.count(), spies.resets.count(), shownSpies.resets.count()};
    };
    QCOMPARE(rowsCameAndWent(), (QList<qsizetype>{1, 0, 1, 0, 0, 0}));
    QTest::qWait(2 * FolderWatcher::kSettleMs);
    QCOMPARE(rowsCameAndWent(), (QList<qsizetype>{1, 0, 1, 0, 0, 0}));
    QCOMPARE(shownRows(list.model), reloadedRows());
}

// A sync tool brings the conflict copies of one task in any order, and the
// task and its copies change further: the list follows by name, row by row,
// and always shows what a fresh load would.
void TestTaskChanges::conflictCopiesFollowTheFolder()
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
void TestTaskChanges::syncToolsOwnFilesSendNothing()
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
void TestTaskChanges::longWritesHoldNothingBack_data()
{
    QTest::addColumn<QString>("writtenOnAndOn");
    QTest::newRow("a sync tool's temporary file") << ".syncthing.video.mkv.tmp";
    QTest::newRow("another task") << "busy.tsk";
}

void TestTaskChanges::longWritesHoldNothingBack()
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
void TestTaskChanges::hiddenTasksAreCounted()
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
    QCOMPARE(hidden(), 1);
    QCOMPARE(changed.count(), 1);
    writeTask("c.tsk", "C", true);
    QTRY_COMPARE(hidden(), 2);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(list.shown.rowCount(), 1);
    writeTask("d.tsk", "D", true);
    list.changes.rescan();
    QCOMPARE(hidden(), 3);
    QVERIFY(QFile::remove(tasksPath("a.tsk")));
    list.changes.rescan();
    QCOMPARE(hidden(), 2);
    list.shown.setHideCompleted(false);
    QCOMPARE(hidden(), 0);
    QCOMPARE(list.shown.rowCount(), 3);
}

// A row ticked in the list while Hide Completed is on stays, to be unticked
// on the spot, also when its own write comes back from the folder, until
// Hide Completed is chosen again. A task completed elsewhere goes at once.
void TestTaskChanges::tickedRowsStayUntilHiddenAgain()
{
    DataFolderFixture folder;
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    writeTask("a.tsk", "A");
    writeTask("b.tsk", "B");
    FollowedList list(testStore());
    list.shown.setHideCompleted(true);
    QSignalSpy refreshed(&list.watcher, &FolderWatcher::tasksChanged);
    TaskListModel::toggleCompleted(&list.shown, 0);
    QCOMPARE(testStore().readTask("a.tsk").completed, true);
    QTRY_VERIFY(refreshed.count() > 0);
    QApplication::processEvents();
    QCOMPARE(titles(list.shown), (QStringList{"A", "B"}));
    writeTask("b.tsk", "B", true);
    QTRY_COMPARE(titles(list.shown), QStringList{"A"});
    list.shown.setHideCompleted(false);
    list.shown.setHideCompleted(true);
    QCOMPARE(titles(list.shown), QStringList());
}

// A tick the file refuses puts the row back as it was, and says why.
void TestTaskChanges::refusedTickPutsTheRowBack()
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
// load reads; a look at the folder meanwhile waits for that read and builds
// on it.
void TestTaskChanges::readAheadShowsWhatALoadShows()
{
    DataFolderFixture folder;
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    for (int i = 0; i < 200; ++i)
        writeTask(QString("%1.tsk").arg(i, 3, 10, QChar('0')), QString("Task %1").arg(i), i % 3 == 0);
    writeTestFile(tasksPath("007 (conflict copy).tsk"), "[Task]\r\nTitle=Copy\r\n");
    const QStringList expected = reloadedRows();
    QCOMPARE(expected.size(), 201);

    TaskListModel model(testStore());
    TaskChanges changes(&model, testStore());
    changes.readAhead();
    changes.load();
    QCOMPARE(shownRows(model), expected);

    TaskListModel other(testStore());
    TaskChanges otherChanges(&other, testStore());
    otherChanges.readAhead();
    writeTask("100.tsk", "Changed meanwhile");
    QVERIFY(QFile::remove(tasksPath("101.tsk")));
    otherChanges.refresh({"100.tsk", "101.tsk"});
    QCOMPARE(shownRows(other), reloadedRows());
}

// Several threads read one listing of the folder together, as the read
// ahead and the window's thread do: every task comes once, as a load reads it.
void TestTaskChanges::aReadSharedByThreadsReadsEveryFileOnce()
{
    DataFolderFixture folder;
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    for (int i = 0; i < 2000; ++i)
        writeTask(QString("%1.tsk").arg(i, 4, 10, QChar('0')), QString("Task %1").arg(i), i % 3 == 0);
    writeTestFile(tasksPath("0007.tsk.sync-conflict-20240402-101500-ABCDEF2.des"), "theirs");
    TaskFolderCache alone(testStore());
    const QList<TaskRecord> expected = alone.reload();
    TaskFolderCache::Reload reload(testStore());
    std::vector<std::future<void>> readers;
    for (int thread = 0; thread < 4; ++thread)
        readers.push_back(std::async(std::launch::async, [&reload] { reload.readShare(); }));
    reload.readShare();
    for (std::future<void> &reader : readers)
        reader.get();
    TaskFolderCache together(testStore());
    QCOMPARE(together.take(reload), expected);
    QCOMPARE(expected.size(), 2001);
}

// The folder is watched from before the read begins: whatever changes while
// the window is built shows once the list has its tasks.
void TestTaskChanges::changesDuringTheReadAheadAreFollowed_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("a task rewritten") << "changed";
    QTest::newRow("details rewritten") << "details";
    QTest::newRow("a task added") << "added";
    QTest::newRow("a task removed") << "removed";
    QTest::newRow("a save's rename into place") << "renamed";
    QTest::newRow("the Tasks folder replaced") << "replaced";
    QTest::newRow("the Tasks folder made") << "made";
}

void TestTaskChanges::changesDuringTheReadAheadAreFollowed()
{
    QFETCH(QString, change);
    DataFolderFixture folder;
    if (change != "made") {
        QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
        writeNumberedTasks(300);
    }
    TaskListModel model(testStore());
    TaskChanges changes(&model, testStore());
    FolderWatcher watcher(testFolder());
    changes.follow(&watcher);
    changes.readAhead();
    if (change == "changed") {
        writeTask("007.tsk", "Changed meanwhile");
    } else if (change == "details") {
        writeTestFile(tasksPath("007.tsk.des"), "other details");
    } else if (change == "added") {
        writeTask("900.tsk", "New");
    } else if (change == "removed") {
        QVERIFY(QFile::remove(tasksPath("007.tsk")));
    } else if (change == "renamed") {
        writeTestFile(tasksPath(".007.tsk.saving"), "[Task]\r\nTitle=Saved meanwhile\r\n");
        rename(tasksPath(".007.tsk.saving"), tasksPath("007.tsk"));
    } else if (change == "replaced") {
        replaceTasksFolder();
        writeTask("000.tsk", "In the new folder");
    } else if (change == "made") {
        QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
        writeTask("000.tsk", "In the new folder");
    }
    changes.load();
    QTRY_COMPARE(shownRows(model), reloadedRows());
}

QTEST_MAIN(TestTaskChanges)
// A due is a local time: when the system's zone changes, the same wall
// time is another moment.
void TestTaskChanges::duesFollowTheSystemsZone()
{
    const SystemZone berlin("Europe/Berlin");
    DataFolderFixture folder;
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    writeTestFile(testStore().filePath("a.tsk"),
                  "[Task]\r\nTitle=Call the bank\r\nCompleted=0\r\nPriority=Normal\r\nDue=2027-01-04 09:00\r\n");
    TaskListModel model(testStore());
    TaskChanges changes(&model, testStore());
    changes.load();
    const auto due = [&model] { return *model.rows().at(0).due; };
    QCOMPARE(due().toUTC(), QDateTime(QDate(2027, 1, 4), QTime(8, 0), Qt::UTC));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    changes.followSystemZone();
    QCOMPARE(resets.count(), 0); // the same zone: nothing to do
    const SystemZone newYork("America/New_York");
    changes.followSystemZone();
    QCOMPARE(due().toUTC(), QDateTime(QDate(2027, 1, 4), QTime(14, 0), Qt::UTC));
    QCOMPARE(due().time(), QTime(9, 0));
}

#include "tst_taskchanges.moc"
