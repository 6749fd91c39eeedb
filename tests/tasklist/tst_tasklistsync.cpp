#include "TestSupport.h"

#include "store/DataFolder.h"
#include "store/FolderWatcher.h"
#include "store/TaskFolderCache.h"
#include "store/TaskStore.h"
#include "tasklist/TaskListModel.h"
#include "tasklist/TaskListSync.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

QString tasksPath(const QString &name)
{
    return DataFolder::tasksFolder() + '/' + name;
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

// The titles a full reload shows, as the program would show them afresh.
QStringList reloadedTitles(bool hideCompleted)
{
    TaskFolderCache fresh;
    QStringList titles;
    for (const TaskRecord &task : fresh.reload()) {
        if (!hideCompleted || !task.completed)
            titles.append(task.key + '=' + task.title);
    }
    return titles;
}

QStringList shownTitles(const TaskListModel &model)
{
    QStringList titles;
    for (const TaskRow &row : model.rows())
        titles.append(row.key + '=' + row.title);
    return titles;
}

// What a change did to the model.
struct ModelSpies {
    explicit ModelSpies(TaskListModel *model)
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

// A list that follows the data folder's Tasks folder, as the main window's does.
struct FollowedList {
    FollowedList() : sync(&model), watcher(DataFolder::path())
    {
        sync.follow(&watcher);
        sync.reload();
    }

    TaskListModel model;
    TaskListSync sync;
    FolderWatcher watcher;
};

} // namespace

class TestTaskListSync : public QObject {
    Q_OBJECT

private slots:
    void refreshByNameMatchesAFullReload_data();
    void refreshByNameMatchesAFullReload();
    void lostEventsFallBackToARescan();
    void ownWritesChangeNothingElse();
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
    QVERIFY(QDir().mkpath(DataFolder::tasksFolder()));
    for (int i = 0; i < 20; ++i)
        writeTask(QString("2024%1.tsk").arg(i, 2, 10, QChar('0')), QString("Task %1").arg(i), i == 7);
    FollowedList list;
    TaskListModel &model = list.model;
    list.sync.setHideCompleted(hideCompleted);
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
        const QModelIndex row = model.index(model.rowOf("202405.tsk"), 0);
        QCOMPARE(spies.changed.first().at(0).toModelIndex().row(), row.row());
        QCOMPARE(row.data(TaskListModel::DetailsRole).toString(), QString("new details"));
    }
}

// More events than the system queues: the watcher cannot tell what changed,
// and the whole folder is looked at again.
void TestTaskListSync::lostEventsFallBackToARescan()
{
    DataFolderFixture folder;
    QVERIFY(QDir().mkpath(DataFolder::tasksFolder()));
    writeTask("a.tsk", "A");
    FollowedList list;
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
    QVERIFY(QDir().mkpath(DataFolder::tasksFolder()));
    writeTask("a.tsk", "A");
    writeTask("b.tsk", "B");
    FollowedList list;
    QSignalSpy refreshed(&list.watcher, &FolderWatcher::tasksChanged);
    ModelSpies spies(&list.model);
    list.model.toggleCompleted(1);
    QCOMPARE(TaskStore::readTask("b.tsk").completed, true);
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

QTEST_MAIN(TestTaskListSync)
#include "tst_tasklistsync.moc"
