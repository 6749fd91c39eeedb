#pragma once

#include "store/TaskStore.h"

#include <QHash>
#include <QList>

// The tasks of the Tasks folder as last read, so that a refresh after a
// change re-reads only the profile files whose name, size, modification time
// or inode changed since.
class TaskFolderCache {
public:
    // Every task in key order; reads every profile file.
    QList<TaskRecord> reload();
    // Every task in key order; reads only the profile files that changed.
    QList<TaskRecord> refresh();
    // The program wrote this task's profile file itself: take it as read.
    void noteWritten(const QString &key, bool completed);

private:
    struct Entry {
        FileStatus status;
        TaskRecord task;
    };

    QList<TaskRecord> read(bool onlyChanged);

    QHash<QString, Entry> entries_;
};
