#pragma once

#include "store/TaskStore.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <atomic>

// The entries of the Tasks folder's list as last read (tasks, and conflict
// copies of details files listed on their own, see TaskStore), with the
// status (name, size, modification time, inode) of the file each stands on,
// so that a later look re-reads only what changed. It keeps no file's bytes.
class TaskFolderCache {
    struct Entry {
        FileStatus status;
        TaskRecord task;
    };

public:
    explicit TaskFolderCache(const TaskStore &store) : store_(store) {}

    // A read of every file of the folder that several threads may take part
    // in: made on one (it lists the folder), read by any number at once
    // (readShare), and taken in by the cache on one (take).
    class Reload {
    public:
        explicit Reload(const TaskStore &store);
        // Reads files until none is left to begin, then waits until every
        // file has been read, by this thread or another.
        void readShare();

    private:
        friend class TaskFolderCache;
        const TaskStore &store_;
        QList<TaskStore::TaskFile> files_;
        QList<Entry> read_; // beside files_
        std::atomic<qsizetype> next_ = 0;
        std::atomic<qsizetype> done_ = 0;
    };

    // What changed since the last look, in key order.
    struct Changes {
        QList<TaskRecord> changed;  // new entries, and entries whose profile changed
        QStringList removed;        // keys of entries that are gone
        QStringList detailsChanged; // keys of known entries whose details may have changed
    };

    // Every entry in key order; reads every profile file.
    QList<TaskRecord> reload();
    // The same, of a read that is done (Reload::readShare has returned).
    QList<TaskRecord> take(Reload &reload);
    // Every entry in key order; lists the folder, and reads only the profile
    // files whose status changed.
    QList<TaskRecord> rescan();
    // Looks only at the entries these names in the Tasks folder concern.
    Changes refresh(const QSet<QString> &names);

private:
    QList<TaskRecord> read(bool onlyChanged);
    // Every entry, from the files listed and, for a reload, what was read of them.
    QList<TaskRecord> assemble(const QList<TaskStore::TaskFile> &files, const QList<Entry> *read);
    // The conflict copies listed of this task.
    QStringList copiesOf(const QString &taskKey) const;

    const TaskStore &store_;
    QHash<QString, Entry> entries_;
    QSet<QString> copies_; // the keys of entries that are conflict copies
};
