#include "tasklist/StartUpRead.h"

#include "tasklist/StartUpAffinity.h"

StartUpRead::StartUpRead(const DataFolder &folder, std::function<void()> yield)
    : store_(folder), cache_(store_), sentinel_(std::make_unique<TasksFolderSentinel>(folder)),
      leftovers_(leftoversListed_.get_future()),
      read_(std::async(std::launch::async, [this, affinity = StartUpAffinity(), yield = std::move(yield)] {
          affinity.keepToOneOtherProcessor();
          // One listing serves both; the recovery's part is handed over
          // first, as the recovery asks for it before the window is built.
          QList<QByteArray> leftovers;
          const QList<TaskStore::TaskFile> files = store_.listTaskFiles(false, &leftovers);
          leftoversListed_.set_value(std::move(leftovers));
          if (yield)
              yield();
          return TaskListSync::readFolder(cache_, store_, &files);
      }))
{
}

std::optional<QList<QByteArray>> StartUpRead::leftoversInTasksFolder()
{
    if (!sentinel_ || !leftovers_.valid())
        return std::nullopt;
    QList<QByteArray> leftovers = leftovers_.get(); // long listed by the time the folder's lock is held
    // The watch began before the listing, so it tells of any made since.
    if (sentinel_->sawLeftoverMade())
        return std::nullopt;
    return leftovers;
}

std::optional<TaskListSync::FolderRead> StartUpRead::take(TaskFolderCache *cache)
{
    if (!read_.valid())
        return std::nullopt;
    TaskListSync::FolderRead read = read_.get();
    const bool changed = sentinel_->sawChange();
    // The list's own watcher follows the folder from here. Ending a watch
    // waits for the kernel to retire it, milliseconds that the first frame
    // need not wait for.
    sentinelEnded_ = std::async(std::launch::async, [sentinel = std::move(sentinel_)]() mutable { sentinel.reset(); });
    if (changed)
        return std::nullopt;
    cache->adopt(std::move(cache_));
    return read;
}
