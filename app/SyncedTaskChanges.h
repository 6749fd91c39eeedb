#pragma once

#include "caldav/SyncedTasks.h"

class TaskChanges;

// The tasks here for the sync engine: what it writes goes through the one
// way a task changes, so the list shows a change from the server as it
// shows any other.
class SyncedTaskChanges : public SyncedTasks {
public:
    SyncedTaskChanges(const TaskStore &store, TaskChanges &changes);

    QString save(const TaskRecord &task, const QString &details) override;
    void remove(const QString &key) override;
    void keepConflictCopy(const TaskRecord &copy, const QString &details) override;
    // Not while a dialog is open, where the user may be editing the task.
    bool mayWrite() const override;

    // Whether a sync has had to wait for a dialog since the last look.
    bool takeWaited() { return std::exchange(waited_, false); }

private:
    TaskChanges &changes_;
    mutable bool waited_ = false;
};
