#pragma once

#include "store/TaskStore.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

// The tasks of the Tasks folder as last read, with each profile file's
// status (name, size, modification time, inode), so that a later look
// re-reads only what changed. It keeps no file's bytes.
class TaskFolderCache {
public:
    // What changed since the last look, in key order.
    struct Changes {
        QList<TaskRecord> changed;  // new tasks, and tasks whose profile changed
        QStringList removed;        // keys of tasks that are gone
        QStringList detailsChanged; // keys of known tasks whose details file changed

        bool isEmpty() const { return changed.isEmpty() && removed.isEmpty() && detailsChanged.isEmpty(); }
    };

    // Every task in key order; reads every profile file.
    QList<TaskRecord> reload();
    // Every task in key order; lists the folder, and reads only the profile
    // files whose status changed.
    QList<TaskRecord> rescan();
    // Looks only at the tasks these names in the Tasks folder belong to.
    Changes refresh(const QSet<QString> &names);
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
