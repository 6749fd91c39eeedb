#pragma once

#include "store/TaskFolderCache.h"
#include "store/TaskStore.h"
#include "store/TasksFolderSentinel.h"
#include "tasklist/TaskListSync.h"

#include <functional>
#include <future>
#include <memory>
#include <optional>

// The tasks, read on a thread from the process's first moments, while Qt
// connects to the display, for the window's list to take once it is built.
// Whatever may change a task in the Tasks folder after the read began (a
// sync tool, another program, the recovery of an interrupted save) leaves
// it unused, and the list reads for itself.
class StartUpRead {
public:
    // The read's thread shares its processor with the other start-up
    // threads (StartUpAffinity). It lists the folder first, and then calls
    // yield before it reads the files: the window needs what the others
    // prepare (its fonts) before it needs the tasks, which it takes once its
    // widgets are made.
    explicit StartUpRead(const DataFolder &folder, std::function<void()> yield = {});
    // Waits for the read, and for its watch to end.
    ~StartUpRead() = default;
    StartUpRead(const StartUpRead &) = delete;
    StartUpRead &operator=(const StartUpRead &) = delete;

    // What it read, its entries moved into the cache, unless the folder
    // changed since it began. Once only.
    std::optional<TaskListSync::FolderRead> take(TaskFolderCache *cache);

    // The interrupted saves' files that the read found in the Tasks folder
    // as it began, unless one can have been made there since: the recovery
    // then need not list the folder again. Once only, and before take().
    std::optional<QList<QByteArray>> leftoversInTasksFolder();

private:
    TaskStore store_;
    TaskFolderCache cache_;
    std::unique_ptr<TasksFolderSentinel> sentinel_; // watching before the read begins, until taken
    std::promise<QList<QByteArray>> leftoversListed_;
    std::future<QList<QByteArray>> leftovers_;
    std::future<TaskListSync::FolderRead> read_;
    std::future<void> sentinelEnded_;
};
