#pragma once

#include "store/TaskFolderCache.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

class FolderWatcher;
class TaskListModel;
struct TaskRow;

// Keeps the task list and the Tasks folder in step: loads the list, follows
// the folder's changes one task at a time, and writes a tick back the moment
// it is made. With Hide Completed on, a reload leaves completed tasks out,
// but a row ticked here stays until the next reload, so that a mistaken tick
// can be undone on the spot; conflict copies always show. Nothing is ever
// written in answer to what the folder does.
class TaskListSync : public QObject {
    Q_OBJECT

public:
    explicit TaskListSync(TaskListModel *model, QObject *parent = nullptr);

    // Follows what the watcher reports of the Tasks folder.
    void follow(FolderWatcher *watcher);

    // Reads every task afresh.
    void reload();
    // Takes effect at the next reload.
    void setHideCompleted(bool hide) { hideCompleted_ = hide; }
    bool hidesCompleted() const { return hideCompleted_; }

    // Writes a row's mark; when that is refused the row shows the file's
    // mark again and the error is thrown.
    void writeCompleted(int row);
    // Writes every mark that differs from its file's.
    void saveCompletedMarks();

    // Shows what changed in these files of the Tasks folder, or anywhere in
    // it. Waits while a dialog is open, since the dialog may be working on
    // the list.
    void refresh(const QSet<QString> &names);
    void rescan();

private:
    void storeMark(int row);
    void countHidden();
    bool shows(const TaskRecord &task) const;
    TaskRow rowFor(const TaskRecord &task) const;
    QList<TaskRow> rowsToShow(const QList<TaskRecord> &tasks) const;
    bool deferredForDialog();
    void applyDeferred();

    TaskListModel *model_;
    TaskFolderCache cache_;
    QSet<QString> tickedSinceReload_;
    bool hideCompleted_ = false;
    QTimer deferred_;
    QSet<QString> deferredNames_;
    bool deferredRescan_ = false;
};
