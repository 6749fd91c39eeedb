#pragma once

#include "store/DataFolder.h"

struct inotify_event;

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
    // Whether a file of an interrupted save's shape (FileReplacement's
    // temporaries, records, notes) may have been made or moved into the
    // Tasks folder since. True also when it could not watch, when events
    // were lost, when the folder was replaced, and on a file system that
    // others change without this computer's kernel seeing it (a network one).
    bool sawLeftoverMade();

    // Whether every change to `folder` passes through this computer's
    // kernel, which then reports it to a watch.
    static bool seesEveryChangeIn(const QString &folder);

private:
    bool watching() const { return fd_ >= 0 && dataWatch_ >= 0 && tasksWatch_ >= 0; }
    void readEvents();
    void note(const inotify_event &event);

    int fd_ = -1;
    int dataWatch_ = -1;
    int tasksWatch_ = -1;
    bool seesEveryChange_ = false;
    bool changed_ = false;
    bool leftoverMade_ = false;
};
