#pragma once

#include "store/TaskStore.h"

#include <QDateTime>

// What completing a task makes of it. A task that repeats (a rule the
// program can step, and a due it can read) moves on instead: it stays
// pending, due at the rule's first occurrence later than both its due and
// now, at the same time of day (the rule's COUNT lowered by the times passed
// over); once the rule has no such occurrence, it is completed. Either way
// the reminder of the old due is done with: Reminded and Snoozed go.
namespace TaskCompletion {

TaskRecord completed(TaskRecord task, const QDateTime &now);

} // namespace TaskCompletion
