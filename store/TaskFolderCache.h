#pragma once

#include "store/TaskFolderSnapshot.h"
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

    // Every entry in key order; reads every profile file. Given a snapshot,
    // takes from it each profile file whose status is the one it kept, and
    // leaves in it what this look saw.
    QList<TaskRecord> reload(TaskFolderSnapshot *snapshot = nullptr);
    // The same, of the files a listing of the folder just found
    // (TaskStore::listTaskFiles without their status).
    QList<TaskRecord> reload(const QList<TaskStore::TaskFile> &listed, TaskFolderSnapshot *snapshot);
    // Every entry in key order; lists the folder, and reads only the profile
    // files whose status changed.
    QList<TaskRecord> rescan();
    // Looks only at the entries these names in the Tasks folder concern.
    Changes refresh(const QSet<QString> &names);
    // Takes what another cache of the same folder read, as if it were this one's.
    void adopt(TaskFolderCache &&other);
    // The program wrote this task's profile file itself: take it as read.
    void noteWritten(const QString &key, bool completed);
    // How many tasks the last look found.
    qsizetype taskCount() const { return entries_.size(); }

private:
    struct Entry {
        FileStatus status;
        TaskRecord task;
    };

    QList<TaskRecord> read(bool onlyChanged, TaskFolderSnapshot *snapshot = nullptr,
                           const QList<TaskStore::TaskFile> *listedFiles = nullptr);
    QList<Entry> readProfiles(const QList<TaskStore::TaskFile> &files, TaskFolderSnapshot *snapshot) const;
    // The conflict copies listed of this task.
    QStringList copiesOf(const QString &taskKey) const;

    const TaskStore &store_;
    QHash<QString, Entry> entries_;
    QSet<QString> copies_; // the keys of entries that are conflict copies
};
