#include "tasklist/StartUpRead.h"

StartUpRead::StartUpRead(const DataFolder &folder)
    : store_(folder), cache_(store_), sentinel_(std::make_unique<TasksFolderSentinel>(folder)),
      read_(std::async(std::launch::async, [this] { return TaskListSync::readFolder(cache_, store_); }))
{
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
