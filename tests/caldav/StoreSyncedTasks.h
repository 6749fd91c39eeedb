#pragma once

#include "caldav/SyncedTasks.h"
#include "store/TaskStore.h"

#include <QDateTime>
#include <QHash>

// The tasks of a data folder for the sync engine, written straight through
// the store, as the program's own changes write them.
class StoreSyncedTasks : public SyncedTasks {
public:
    explicit StoreSyncedTasks(const TaskStore &store) : SyncedTasks(store) {}

    // From freezeStamps() on, every task's files show the status they had
    // then, as two writes within one tick of the file system's clock may
    // leave it, and a change time no earlier than the next look at them.
    void freezeStamps()
    {
        frozen_.clear();
        const qint64 soon = (QDateTime::currentMSecsSinceEpoch() + 60'000) * 1'000'000;
        for (Entry entry : SyncedTasks::list()) {
            entry.changedNs = soon;
            frozen_.insert(entry.key, entry);
        }
        stampsFrozen_ = true;
    }
    QList<Entry> list() const override
    {
        QList<Entry> entries = SyncedTasks::list();
        if (stampsFrozen_) {
            for (Entry &entry : entries)
                entry = frozen_.value(entry.key, entry);
        }
        return entries;
    }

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

private:
    QHash<QString, Entry> frozen_;
    bool stampsFrozen_ = false;
};
