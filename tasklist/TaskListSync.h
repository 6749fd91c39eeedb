#pragma once

#include "store/TaskFolderCache.h"
#include "tasklist/TaskListModel.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <future>
#include <optional>

class FolderWatcher;
class StartUpRead;

// Keeps the tasks (TaskListModel) and the Tasks folder in step: loads every
// task, follows the folder's changes one task at a time, and writes a tick
// the moment it is made. Nothing is ever written in answer to what the
// folder does.
class TaskListSync : public QObject {
    Q_OBJECT

public:
    TaskListSync(TaskListModel *model, const TaskStore &store, QObject *parent = nullptr);

    // Follows what the watcher reports of the Tasks folder.
    void follow(FolderWatcher *watcher);

    // Reads every task afresh.
    void reload();
    // Starts reading every task on a thread of its own, so that the window
    // can be built meanwhile; the next reload() takes what it read. It reads
    // again only the files that changed since the snapshot of the folder
    // that the last start kept (see TaskFolderSnapshot). A read begun at the
    // process's start is taken instead, when the folder is as it found it.
    void readAhead(StartUpRead *begun = nullptr);

    struct NewSnapshot {
        QString path;
        TaskFolderSnapshot snapshot;
    };
    // What a read-ahead finds: every row, and the snapshot for the next start.
    struct FolderRead {
        QList<TaskRow> rows;
        NewSnapshot snapshot;
    };
    // Reads every task into the cache, from the last start's snapshot where
    // a file is as it kept it; of the files listed, when the folder was just
    // listed (TaskStore::listTaskFiles without their status).
    static FolderRead readFolder(TaskFolderCache &cache, const TaskStore &store,
                                 const QList<TaskStore::TaskFile> *listed = nullptr);
    // Keeps the snapshot of what the read-ahead saw for the next start, when
    // it differs from the one it found; written on a thread of its own,
    // where an unchanged one is let go of too.
    void keepSnapshot();

    // Writes a tick; when the file refuses it the row gets back the state
    // it had, and the error is thrown.
    void writeCompleted(int row);

    // Shows what changed in these files of the Tasks folder, or anywhere in
    // it. Waits while a dialog is open, since the dialog may be working on
    // the list.
    void refresh(const QSet<QString> &names);
    void rescan();

private:
    static TaskRow rowFor(const TaskRecord &task);
    static QList<TaskRow> rowsFor(const QList<TaskRecord> &tasks);
    // The folder's entries as last read, once a read-ahead has filled them.
    TaskFolderCache &cache();
    bool deferredForDialog();
    void applyDeferred();

    TaskListModel *model_;
    const TaskStore &store_;
    TaskFolderCache cache_;
    std::optional<NewSnapshot> snapshot_;   // what the read-ahead saw
    std::future<QList<TaskRow>> readAhead_; // after cache_, so that it ends first
    std::future<void> keepingSnapshot_;
    QTimer deferred_;
    QSet<QString> deferredNames_;
    bool deferredRescan_ = false;
};
