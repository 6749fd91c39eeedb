#include "store/TaskFolderCache.h"

#include "store/FolderHandle.h"

#include <QThread>

#include <algorithm>
#include <future>
#include <vector>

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

// Below this many files, one thread reads them as fast as several.
constexpr qsizetype kFilesPerThread = 500;
constexpr int kMostThreads = 4;

} // namespace

void TaskFolderCache::adopt(TaskFolderCache &&other)
{
    entries_ = std::move(other.entries_);
    copies_ = std::move(other.copies_);
}

// Each profile file stands alone, and reading them is most of a full look:
// a large folder is read by a few threads side by side.
QList<TaskFolderCache::Entry> TaskFolderCache::readProfiles(const QList<TaskStore::TaskFile> &files,
                                                           TaskFolderSnapshot *snapshot) const
{
    QList<Entry> read(files.size());
    // The bytes of the files read from the folder, for the snapshot.
    QList<std::optional<QByteArray>> fresh(snapshot ? files.size() : 0);
    Entry *out = read.data();
    std::optional<QByteArray> *freshOut = fresh.data();
    const FolderHandle tasksFolder(store_.folder().tasksFolder());
    const auto readRange = [this, &files, out, freshOut, snapshot, &tasksFolder](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            if (files[i].isDetailsCopy)
                continue;
            const QString &key = files[i].key;
            out[i].status = files[i].status;
            // A look at the status costs a fraction of a read; it is taken
            // here, by the threads, rather than as the folder is listed.
            const std::optional<FileStatus> status = snapshot ? store_.profileStatus(key, &tasksFolder) : std::nullopt;
            if (status) {
                if (const std::optional<QByteArray> kept = snapshot->bytesOf(key, *status)) {
                    out[i].status = *status;
                    out[i].task = TaskStore::taskFromProfile(key, *kept);
                    continue;
                }
            }
            QByteArray bytes = store_.readProfileBytes(key, &out[i].status);
            out[i].task = TaskStore::taskFromProfile(key, bytes);
            if (snapshot)
                freshOut[i] = std::move(bytes);
        }
    };
    // As many as the processors this thread may run on, which a start-up
    // read or the user's own limit may make fewer than the machine has.
    const int threads = int(std::clamp<qsizetype>(
        std::min<qsizetype>(files.size() / kFilesPerThread, QThread::idealThreadCount()), 1, kMostThreads));
    const qsizetype share = (files.size() + threads - 1) / threads;
    std::vector<std::future<void>> others;
    for (int thread = 1; thread < threads; ++thread)
        others.push_back(std::async(std::launch::async, readRange, thread * share,
                                    std::min(files.size(), (thread + 1) * share)));
    readRange(0, std::min(files.size(), share));
    for (std::future<void> &other : others)
        other.get();
    if (snapshot) {
        // The snapshot becomes what this look saw: the files read afresh
        // replace what it kept of them, and files no longer listed go.
        qsizetype listedAndKept = 0;
        for (qsizetype i = 0; i < files.size(); ++i) {
            if (!files[i].isDetailsCopy && (!fresh[i] || snapshot->keep(files[i].key, read[i].status, *fresh[i])))
                ++listedAndKept;
        }
        if (snapshot->size() > listedAndKept) {
            QSet<QString> listed;
            for (const TaskStore::TaskFile &file : files)
                listed.insert(file.key);
            snapshot->keepOnly(listed);
        }
    }
    return read;
}

QList<TaskRecord> TaskFolderCache::reload(TaskFolderSnapshot *snapshot)
{
    return read(false, snapshot);
}

QList<TaskRecord> TaskFolderCache::reload(const QList<TaskStore::TaskFile> &listed, TaskFolderSnapshot *snapshot)
{
    return read(false, snapshot, &listed);
}

QList<TaskRecord> TaskFolderCache::rescan()
{
    return read(true);
}

QList<TaskRecord> TaskFolderCache::read(bool onlyChanged, TaskFolderSnapshot *snapshot,
                                        const QList<TaskStore::TaskFile> *listedFiles)
{
    QHash<QString, Entry> next;
    QSet<QString> copies;
    QList<TaskRecord> tasks;
    // A rescan takes the files' status before reading any, so that a change
    // during the read is seen again by the next look; a reload takes it from
    // each file as it reads it.
    const QList<TaskStore::TaskFile> files = listedFiles ? *listedFiles : store_.listTaskFiles(onlyChanged);
    next.reserve(files.size());
    tasks.reserve(files.size());
    const QList<Entry> fresh = onlyChanged ? QList<Entry>() : readProfiles(files, snapshot);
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
        if (!onlyChanged) {
            entry = fresh[i];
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

void TaskFolderCache::noteWritten(const QString &key, bool completed)
{
    const auto known = entries_.find(key);
    if (known == entries_.end())
        return;
    if (const std::optional<FileStatus> status = store_.taskFileStatus(key))
        known->status = *status;
    known->task.completed = completed;
}
