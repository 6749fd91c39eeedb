#pragma once

#include "store/DataFolder.h"

// Tells whether anything that may belong to a task changed in the Tasks
// folder since it was made: a file written, made, removed or renamed there,
// or the folder itself made, removed or replaced. Made before a read that the
// folder's watcher does not cover yet, it says whether the read is still
// what the folder holds.
class TasksFolderSentinel {
public:
    explicit TasksFolderSentinel(const DataFolder &folder);
    ~TasksFolderSentinel();
    TasksFolderSentinel(const TasksFolderSentinel &) = delete;
    TasksFolderSentinel &operator=(const TasksFolderSentinel &) = delete;

    // True also when it could not watch, or when events were lost.
    bool sawChange();

private:
    int fd_ = -1;
    int dataWatch_ = -1;
    int tasksWatch_ = -1;
    bool changed_ = false;
};
