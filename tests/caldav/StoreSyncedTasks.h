#pragma once

#include "caldav/SyncedTasks.h"
#include "store/TaskStore.h"

// The tasks of a data folder for the sync engine, written straight through
// the store, as the program's own changes write them.
class StoreSyncedTasks : public SyncedTasks {
public:
    explicit StoreSyncedTasks(const TaskStore &store) : SyncedTasks(store) {}

    QString save(const TaskRecord &task, const QString &details) override
    {
        TaskRecord written = task;
        if (written.key.isEmpty())
            written.key = store().newKey();
        store().writeTask(written, details);
        ++saves;
        return written.key;
    }
    void remove(const QString &key) override
    {
        store().deleteTask(key);
        ++removals;
    }
    void keepConflictCopy(const TaskRecord &copy, const QString &details) override
    {
        store().writeTask(copy, details);
        ++copies;
    }

    int saves = 0;
    int removals = 0;
    int copies = 0;
};
