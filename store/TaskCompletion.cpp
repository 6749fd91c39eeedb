/*
 * Completing marks the record done first, and takes that back only when its repeat rule gives a
 * next occurrence; the record is returned, and nothing is written here.
 */
#include "store/TaskCompletion.h"

#include "store/DueTime.h"
#include "store/Logging.h"
#include "store/Recurrence.h"

namespace TaskCompletion {

TaskRecord completed(TaskRecord task, const QDateTime &now)
{
    task.reminded.reset();
    task.snoozed.reset();
    task.completed = true;
    const std::optional<Recurrence> rule = task.repeat ? Recurrence::read(*task.repeat) : std::nullopt;
    if (!rule || !task.due)
        return task;
    const QString due = task.due->trimmed();
    // A due that reads as a bare day is stepped as a day and written back without a time. Only a
    // text that is no day is tried as a date with a time.
    if (const std::optional<QDate> day = DueTime::readDay(due)) {
        const Recurrence::Step<QDate> step = rule->next(*day, now);
        // An outcome other than Moved leaves due and rule as they were, on a completed task.
        if (step.outcome == Recurrence::Outcome::Moved) {
            task.due = DueTime::dayText(step.due);
            task.repeat = step.rule;
            task.completed = false;
        } else if (step.outcome == Recurrence::Outcome::CannotStep) {
            qCWarning(storeLog, "%s repeats by a rule that gives no next day: completed", qPrintable(task.key));
        }
    } else if (const std::optional<QDateTime> time = DueTime::read(due)) {
        const Recurrence::Step<QDateTime> step = rule->next(*time, now);
        if (step.outcome == Recurrence::Outcome::Moved) {
            task.due = DueTime::text(step.due);
            task.repeat = step.rule;
            task.completed = false;
        } else if (step.outcome == Recurrence::Outcome::CannotStep) {
            qCWarning(storeLog, "%s repeats by a rule that gives no next due: completed", qPrintable(task.key));
        }
    }
    return task;
}

} // namespace TaskCompletion
