#include "tasklist/StartUpRead.h"

StartUpRead::StartUpRead(const DataFolder &folder)
    : store_(folder), cache_(store_), sentinel_(std::in_place, folder),
      read_(std::async(std::launch::async, [this] { return TaskListSync::readFolder(cache_, store_); }))
{
}

std::optional<TaskListSync::FolderRead> StartUpRead::take(TaskFolderCache *cache)
{
    if (!read_.valid())
        return std::nullopt;
    TaskListSync::FolderRead read = read_.get();
    const bool changed = sentinel_->sawChange();
    sentinel_.reset(); // the list's own watcher follows the folder from here
    if (changed)
        return std::nullopt;
    cache->adopt(std::move(cache_));
    return read;
}
