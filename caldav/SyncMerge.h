#pragma once

#include "caldav/SyncedTasks.h"
#include "caldav/TaskFields.h"

// A task's fields between the two sides: the task here in its file's terms,
// the server's in TaskFields, and the three-way merge of the two against
// what they last agreed on.
namespace SyncMerge {

// The task's fields as they go to the server.
TaskFields fieldsOf(const SyncedTask &task, const QString &uid);
// A new task here from the server's fields.
SyncedTask taskOf(const TaskFields &fields);
// Whether two tasks hold the same in every field the sync carries (key and
// UID aside).
bool sameFields(const SyncedTask &a, const SyncedTask &b);

// Whether `task` holds `to`'s value in every field (UID included) where
// `to` differs from `from`: a change from one to the other was written.
bool holds(const SyncedTask &task, const SyncedTask &from, const SyncedTask &to);

struct Outcome {
    // The task here after the merge.
    SyncedTask task;
    // Some field changed on both sides to different values: the task holds
    // the server's, and the task as it was here is kept as a conflict copy.
    bool conflict = false;
};

// A field changed on one side only comes from that side; one changed on
// both sides to the same value (`localAsWritten`: the task here as the
// server's text reads once it is written there) is no conflict.
Outcome merge(const TaskFields &base, const SyncedTask &localBase, const TaskFields &server, const SyncedTask &local,
              const TaskFields &localAsWritten);

} // namespace SyncMerge
