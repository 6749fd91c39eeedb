#include "store/TaskFolderCache.h"

#include <algorithm>

namespace {

bool byKey(const TaskRecord &a, const TaskRecord &b)
{
    return a.key < b.key;
}

// Only a details file's copy is listed under a name ending in ".des".
bool isDetailsCopy(const QString &key)
{
    return key.endsWith(QLatin1StringView(".des"));
}

} // namespace

TaskFolderCache::Reload::Reload(const TaskStore &store) : store_(store), files_(store.listTaskFiles(false))
{
    read_.resize(files_.size());
}

void TaskFolderCache::Reload::readShare()
{
    const qsizetype count = files_.size();
    for (qsizetype i = next_++; i < count; i = next_++) {
        const TaskStore::TaskFile &file = files_.at(i);
        // A details copy shows its task's profile, taken in later.
        if (!file.isDetailsCopy)
            read_[i].task = store_.readTask(file.key, &read_[i].status);
        if (++done_ == count)
            done_.notify_all();
    }
    for (qsizetype done = done_; done < count; done = done_)
        done_.wait(done);
}

QList<TaskRecord> TaskFolderCache::reload()
{
    return read(false);
}

QList<TaskRecord> TaskFolderCache::take(Reload &reload)
{
    return assemble(reload.files_, &reload.read_);
}

QList<TaskRecord> TaskFolderCache::rescan()
{
    return read(true);
}

QList<TaskRecord> TaskFolderCache::read(bool onlyChanged)
{
    if (!onlyChanged) {
        Reload reload(store_);
        reload.readShare();
        return take(reload);
    }
    // A rescan takes the files' status before reading any, so that a change
    // during the read is seen again by the next look; a reload takes it from
    // each file as it reads it.
    return assemble(store_.listTaskFiles(true), nullptr);
}

QList<TaskRecord> TaskFolderCache::assemble(const QList<TaskStore::TaskFile> &files, const QList<Entry> *read)
{
    QHash<QString, Entry> next;
    QSet<QString> copies;
    QList<TaskRecord> tasks;
    next.reserve(files.size());
    tasks.reserve(files.size());
    QSet<QString> listed;
    for (const TaskStore::TaskFile &file : files) {
        if (file.isDetailsCopy)
            listed.insert(file.key);
    }
    for (qsizetype i = 0; i < files.size(); ++i) {
        const TaskStore::TaskFile &file = files[i];
        if (file.isDetailsCopy)
            continue;
        const auto known = entries_.constFind(file.key);
        Entry entry;
        if (read) {
            entry = read->at(i);
        } else if (known != entries_.cend() && known->status == file.status) {
            entry = *known;
        } else {
            entry.status = file.status;
            entry.task = store_.readTask(file.key);
        }
        if (TaskStore::isConflictCopy(file.key)) {
            copies.insert(file.key);
            for (const QString &details : TaskStore::detailsCopyNames(file.key)) {
                // The first details copy there is belongs to this entry.
                if (listed.remove(details))
                    break;
            }
        }
        tasks.append(entry.task);
        next.insert(file.key, std::move(entry));
    }
    // What is left of the details copies are entries of their own, showing
    // their task's profile.
    for (const TaskStore::TaskFile &file : files) {
        if (!listed.contains(file.key))
            continue;
        const auto task = next.constFind(TaskStore::taskKeyOf(file.key));
        Entry entry{file.status, task != next.cend() ? task->task : store_.readTask(file.key)};
        entry.task.key = file.key;
        copies.insert(file.key);
        tasks.append(entry.task);
        next.insert(file.key, std::move(entry));
    }
    if (!listed.isEmpty())
        std::sort(tasks.begin(), tasks.end(), byKey);
    entries_ = std::move(next);
    copies_ = std::move(copies);
    return tasks;
}

QStringList TaskFolderCache::copiesOf(const QString &taskKey) const
{
    QStringList keys;
    for (const QString &key : copies_) {
        if (TaskStore::taskKeyOf(key) == taskKey)
            keys.append(key);
    }
    return keys;
}

TaskFolderCache::Changes TaskFolderCache::refresh(const QSet<QString> &names)
{
    // The entries to look at, and those whose details to show afresh.
    QSet<QString> keys;
    QSet<QString> details;
    for (const QString &name : names) {
        const std::optional<TaskStore::TaskFileName> file = TaskStore::taskOfFileName(name);
        if (!file)
            continue;
        const bool isCopy = TaskStore::isConflictCopy(name);
        if (file->isDetails)
            details.insert(file->key);
        else
            keys.insert(name);
        if (isCopy) {
            // A details copy pairs with its profile file's copy, or is an
            // entry of its own when there is none or it is outranked.
            for (const QString &copy : TaskStore::detailsCopyNames(file->key))
                keys.insert(copy);
        } else {
            // Copies show their task's details or title.
            for (const QString &copy : copiesOf(file->key))
                (file->isDetails ? details : keys).insert(copy);
        }
    }
    Changes changes;
    for (const QString &key : std::as_const(keys)) {
        const auto known = entries_.find(key);
        const std::optional<FileStatus> status = store_.taskFileStatus(key);
        if (!status) {
            if (known != entries_.end()) {
                entries_.erase(known);
                copies_.remove(key);
                changes.removed.append(key);
            }
            continue;
        }
        // A details copy's title is its task's, which may have changed
        // whatever its own status.
        if (known != entries_.end() && known->status == *status && !isDetailsCopy(key))
            continue;
        // The status is the one taken before the read, so that a change
        // during the read is seen again by the next look.
        Entry entry{*status, store_.readTask(key)};
        if (known != entries_.end() && known->task == entry.task && isDetailsCopy(key)) {
            // Only its own file, its details, changed.
            if (known->status != entry.status)
                details.insert(key);
            known->status = entry.status;
            continue;
        }
        changes.changed.append(entry.task);
        entries_.insert(key, std::move(entry));
        if (TaskStore::isConflictCopy(key))
            copies_.insert(key);
    }
    // An entry that is new or changed shows its details afresh anyway.
    QSet<QString> changedKeys;
    for (const TaskRecord &task : std::as_const(changes.changed))
        changedKeys.insert(task.key);
    for (const QString &key : std::as_const(details)) {
        if (entries_.contains(key) && !changedKeys.contains(key))
            changes.detailsChanged.append(key);
    }
    std::sort(changes.changed.begin(), changes.changed.end(), byKey);
    std::sort(changes.removed.begin(), changes.removed.end());
    std::sort(changes.detailsChanged.begin(), changes.detailsChanged.end());
    return changes;
}
