#include "store/TaskFolderCache.h"

#include <QFile>

#include <sys/stat.h>

TaskFolderCache::Signature TaskFolderCache::signatureOf(const QString &key)
{
    struct stat info {};
    if (::stat(QFile::encodeName(TaskStore::profilePath(key)).constData(), &info) != 0)
        return {};
    return {qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            quint64(info.st_ino)};
}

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
    const QStringList keys = TaskStore::enumerateTasks();
    next.reserve(keys.size());
    tasks.reserve(keys.size());
    for (const QString &key : keys) {
        // Taken before the read, so that a change during the read is seen
        // again by the next refresh.
        const Signature signature = signatureOf(key);
        const auto known = entries_.constFind(key);
        Entry entry;
        if (onlyChanged && known != entries_.cend() && known->signature == signature)
            entry = *known;
        else
            entry = {signature, TaskStore::readTask(key)};
        tasks.append(entry.task);
        next.insert(key, std::move(entry));
    }
    entries_ = std::move(next);
    return tasks;
}

void TaskFolderCache::noteWritten(const QString &key, bool completed)
{
    const auto known = entries_.find(key);
    if (known == entries_.end())
        return;
    known->signature = signatureOf(key);
    known->task.completed = completed;
}
