#pragma once

#include "store/Priority.h"

#include <QString>

// One task as the program knows it, in the terms a calendar server shares
// with it. Every time is local and to the minute.
struct TaskFields {
    QString uid;
    QString title;
    // Lines apart with '\n'.
    QString details;
    bool completed = false;
    Priority priority = Priorities::kDefault;
    // "YYYY-MM-DD" for a whole day, "YYYY-MM-DD HH:MM" for a time (as
    // DueTime writes them), empty for none.
    QString due;
    // The recurrence rule's text, e.g. "FREQ=WEEKLY;COUNT=3"; empty for none.
    QString repeat;
    // The due whose reminder was acknowledged; it stands for the task's due
    // only while it equals it.
    QString reminded;
    // When a snoozed reminder comes back, "YYYY-MM-DD HH:MM"; empty for none.
    QString snoozed;

    bool operator==(const TaskFields &) const = default;
};
