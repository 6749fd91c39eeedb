#include "store/TaskFolderCache.h"

#include <algorithm>

QList<TaskRecord> TaskFolderCache::reload()
{
    return read(false);
}

QList<TaskRecord> TaskFolderCache::rescan()
{
    return read(true);
}

QList<TaskRecord> TaskFolderCache::read(bool onlyChanged)
{
    QHash<QString, Entry> next;
    QList<TaskRecord> tasks;
    // A rescan takes the files' status before reading any, so that a change
    // during the read is seen again by the next look; a reload takes it from
    // each file as it reads it.
    const QList<TaskStore::TaskFile> files = TaskStore::listTaskFiles(onlyChanged);
    next.reserve(files.size());
    tasks.reserve(files.size());
    for (const TaskStore::TaskFile &file : files) {
        const auto known = entries_.constFind(file.key);
        Entry entry;
        if (onlyChanged && known != entries_.cend() && known->status == file.status) {
            entry = *known;
        } else {
            entry.status = file.status;
            entry.task = TaskStore::readTask(file.key, onlyChanged ? nullptr : &entry.status);
        }
        tasks.append(entry.task);
        next.insert(file.key, std::move(entry));
    }
    entries_ = std::move(next);
    return tasks;
}

TaskFolderCache::Changes TaskFolderCache::refresh(const QSet<QString> &names)
{
    QSet<QString> profiles;
    QSet<QString> details;
    for (const QString &name : names) {
        if (const std::optional<TaskStore::TaskFileName> file = TaskStore::taskOfFileName(name))
            (file->isDetails ? details : profiles).insert(file->key);
    }
    Changes changes;
    for (const QString &key : std::as_const(profiles)) {
        const auto known = entries_.find(key);
        const std::optional<FileStatus> status = TaskStore::taskFileStatus(key);
        if (!status) {
            if (known != entries_.end()) {
                entries_.erase(known);
                changes.removed.append(key);
            }
            continue;
        }
        if (known != entries_.end() && known->status == *status)
            continue;
        // The status is the one taken before the read, so that a change
        // during the read is seen again by the next look.
        Entry entry{*status, TaskStore::readTask(key)};
        changes.changed.append(entry.task);
        entries_.insert(key, std::move(entry));
    }
    // A task whose row is new or changed shows its details afresh anyway.
    QSet<QString> changedKeys;
    for (const TaskRecord &task : std::as_const(changes.changed))
        changedKeys.insert(task.key);
    for (const QString &key : std::as_const(details)) {
        if (entries_.contains(key) && !changedKeys.contains(key))
            changes.detailsChanged.append(key);
    }
    std::sort(changes.changed.begin(), changes.changed.end(),
              [](const TaskRecord &a, const TaskRecord &b) { return a.key < b.key; });
    std::sort(changes.removed.begin(), changes.removed.end());
    std::sort(changes.detailsChanged.begin(), changes.detailsChanged.end());
    return changes;
}

void TaskFolderCache::noteWritten(const QString &key, bool completed)
{
    const auto known = entries_.find(key);
    if (known == entries_.end())
        return;
    if (const std::optional<FileStatus> status = TaskStore::taskFileStatus(key))
        known->status = *status;
    known->task.completed = completed;
}
