#pragma once

#include "caldav/SyncedTasks.h"

#include <QString>

#include <optional>

// One change a sync makes to the tasks here, on the engine's thread.
struct LocalWrite {
    enum class Kind { Save, Remove, ConflictCopy };

    Kind kind = Kind::Save;
    // Save: the task as it is to be (no key: a new task); ConflictCopy: the
    // copy, under its own key.
    SyncedTask task;
    // The task the change concerns must still be as the sync read it, or
    // the change waits for the next sync; nothing for a new task.
    std::optional<SyncedTask> expected;
    // The writes of one task: once one fails, the rest of its writes wait.
    int group = 0;
};

// How a LocalWrite went.
struct LocalWriteResult {
    enum class Outcome { Done, ChangedMeanwhile, Failed, Skipped };

    Outcome outcome = Outcome::Skipped;
    // Save: the task's key, and the task as its files read right after.
    QString key;
    std::optional<SyncedTask> written;
    // Failed: why, in words users understand.
    QString error;
};
