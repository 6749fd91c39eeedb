#include "tasklist/StartUpRead.h"

StartUpRead::StartUpRead(const DataFolder &folder)
    : store_(folder), cache_(store_), sentinel_(folder),
      read_(std::async(std::launch::async, [this] { return TaskListSync::readFolder(cache_, store_); }))
{
}

std::optional<TaskListSync::FolderRead> StartUpRead::take(TaskFolderCache *cache)
{
    if (!read_.valid())
        return std::nullopt;
    TaskListSync::FolderRead read = read_.get();
    if (sentinel_.sawChange())
        return std::nullopt;
    cache->adopt(std::move(cache_));
    return read;
}
