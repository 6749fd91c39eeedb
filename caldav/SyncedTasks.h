#pragma once

#include "store/TaskStore.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One task here as the sync sees it: its profile file's record and its
// details (as an editor holds them, lines apart with '\n').
struct SyncedTask {
    TaskRecord record;
    QString details;

    bool operator==(const SyncedTask &) const = default;
};

// The tasks here, as the sync engine reads and changes them. The engine
// writes only through this, so that a change from the server takes the path
// a person's edit takes; the program implements the writes over its one way
// of changing a task, tests over a TaskStore.
//
// Reading goes through the TaskStore and may run on the engine's own
// thread: it only reads files, each of which is replaced whole. Writing is
// called on the thread the engine was made in, one task at a time.
class SyncedTasks {
public:
    // A task's key and what tells whether either of its files changed since:
    // their status, and the later of their change times (nanoseconds since
    // the epoch), for telling a status that a write within the file
    // system's clock tick could leave as it was.
    struct Entry {
        QString key;
        QByteArray stamp;
        qint64 changedNs = 0;
    };

    explicit SyncedTasks(const TaskStore &store);
    virtual ~SyncedTasks();
    SyncedTasks(const SyncedTasks &) = delete;
    SyncedTasks &operator=(const SyncedTasks &) = delete;

    const TaskStore &store() const { return store_; }

    // Every file the list shows as a task, sync tools' conflict copies
    // included (the engine passes over those). Any thread.
    virtual QList<Entry> list() const;
    // One task, or nothing when its profile file cannot be read. Any thread.
    virtual std::optional<SyncedTask> read(const QString &key) const;

    // Writes every field of the record as given, the Uid, Reminded and
    // Snoozed included, with its details, and returns its key; a record
    // without a key is a new task, and gets one. Throws AppError.
    virtual QString save(const TaskRecord &task, const QString &details) = 0;
    // The task goes (to the trash, as a person's delete sends it).
    virtual void remove(const QString &key) = 0;
    // A new file beside the task, under the conflict copy's key the record
    // holds (see SyncEngine::conflictKey), which the list shows as the
    // task's conflict copy. Throws AppError.
    virtual void keepConflictCopy(const TaskRecord &copy, const QString &details) = 0;
    // False while the user may be editing a task: the sync's writes then
    // wait for the next sync, which merges them with the edit.
    virtual bool mayWrite() const { return true; }

private:
    const TaskStore &store_;
};
