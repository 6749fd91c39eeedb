#pragma once

#include "store/TaskStore.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

// The entries of the Tasks folder's list as last read (tasks, and conflict
// copies of details files listed on their own, see TaskStore), with the
// status (name, size, modification time, inode) of the file each stands on,
// so that a later look re-reads only what changed. It keeps no file's bytes.
class TaskFolderCache {
public:
    explicit TaskFolderCache(const TaskStore &store) : store_(store) {}

    // What changed since the last look, in key order.
    struct Changes {
        QList<TaskRecord> changed;  // new entries, and entries whose profile changed
        QStringList removed;        // keys of entries that are gone
        QStringList detailsChanged; // keys of known entries whose details may have changed
    };

    // Every entry in key order; reads every profile file.
    QList<TaskRecord> reload();
    // Every entry in key order; lists the folder, and reads only the profile
    // files whose status changed.
    QList<TaskRecord> rescan();
    // Looks only at the entries these names in the Tasks folder concern.
    Changes refresh(const QSet<QString> &names);

private:
    struct Entry {
        FileStatus status;
        TaskRecord task;
    };

    QList<TaskRecord> read(bool onlyChanged);
    // The conflict copies listed of this task.
    QStringList copiesOf(const QString &taskKey) const;

    const TaskStore &store_;
    QHash<QString, Entry> entries_;
    QSet<QString> copies_; // the keys of entries that are conflict copies
};
