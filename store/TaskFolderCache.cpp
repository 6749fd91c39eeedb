#include "store/TaskFolderCache.h"

QList<TaskRecord> TaskFolderCache::reload()
{
    return read(false);
}

QList<TaskRecord> TaskFolderCache::refresh()
{
    return read(true);
}

QList<TaskRecord> TaskFolderCache::read(bool onlyChanged)
{
    QHash<QString, Entry> next;
    QList<TaskRecord> tasks;
    // A refresh takes the files' status before reading any, so that a change
    // during the read is seen again by the next refresh; a reload takes it
    // from each file as it reads it.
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

void TaskFolderCache::noteWritten(const QString &key, bool completed)
{
    const auto known = entries_.find(key);
    if (known == entries_.end())
        return;
    known->status = TaskStore::profileStatus(key);
    known->task.completed = completed;
}
