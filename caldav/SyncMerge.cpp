/*
 * Translates a task between its file's form, where a missing due or repeat is no value at all, and
 * TaskFields, where it is an empty text, and merges the two sides field by field. SyncWorker::plan
 * calls taskOf for a task that is not here and fieldsOf for what it sends up; merge runs when the
 * server's object changed and a base text is at hand. The functions keep no state between calls.
 */
#include "caldav/SyncMerge.h"

#include "store/Priority.h"

namespace SyncMerge {

namespace {

// Undoes the value_or(QString()) of fieldsOf: an empty text from the server becomes no value. A
// value that was set but empty therefore comes back as none.
std::optional<QString> present(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

TaskFields fieldsOf(const SyncedTask &task, const QString &uid)
{
    const TaskRecord &r = task.record;
    TaskFields fields;
    fields.uid = uid;
    fields.title = r.title;
    fields.details = task.details;
    fields.completed = r.completed;
    // A priority of another name is the one a task without the key has.
    fields.priority = Priorities::read(r.priority).value_or(Priorities::kDefault);
    fields.due = r.due.value_or(QString());
    fields.repeat = r.repeat.value_or(QString());
    fields.reminded = r.reminded.value_or(QString());
    fields.snoozed = r.snoozed.value_or(QString());
    return fields;
}

// The record's key stays empty, as the task has no file yet; plan replaces the UID set here with
// fileUidOf's result before the save.
SyncedTask taskOf(const TaskFields &fields)
{
    SyncedTask task;
    TaskRecord &r = task.record;
    r.uid = fields.uid;
    r.title = fields.title;
    task.details = fields.details;
    r.completed = fields.completed;
    r.priority = Priorities::nameOf(fields.priority);
    r.due = present(fields.due);
    r.repeat = present(fields.repeat);
    r.reminded = present(fields.reminded);
    r.snoozed = present(fields.snoozed);
    return task;
}

// Compares the stored forms, so a due of no value and one of empty text count as different, though
// fieldsOf sends both alike.
bool sameFields(const SyncedTask &a, const SyncedTask &b)
{
    const TaskRecord &x = a.record;
    const TaskRecord &y = b.record;
    return x.title == y.title && a.details == b.details && x.completed == y.completed && x.priority == y.priority
        && x.due == y.due && x.repeat == y.repeat && x.reminded == y.reminded && x.snoozed == y.snoozed;
}

bool holds(const SyncedTask &task, const SyncedTask &from, const SyncedTask &to)
{
    // With title A in `from` and B in `to`, a task titled B passes and one titled A fails; a due
    // equal in both passes whatever the task has, so an edit made since does not hide the write.
    const auto same = [&](auto field) { return field(from) == field(to) || field(task) == field(to); };
    return same([](const SyncedTask &t) { return t.record.title; }) && same([](const SyncedTask &t) { return t.details; })
        && same([](const SyncedTask &t) { return t.record.completed; })
        && same([](const SyncedTask &t) { return t.record.priority; })
        && same([](const SyncedTask &t) { return t.record.due; }) && same([](const SyncedTask &t) { return t.record.repeat; })
        && same([](const SyncedTask &t) { return t.record.reminded; })
        && same([](const SyncedTask &t) { return t.record.snoozed; })
        && same([](const SyncedTask &t) { return t.record.uid; });
}

// Each side is compared with its own base in its own form, so a value that only reads differently
// after translation is not taken for an edit. With A in both bases, server B and local A give B;
// server B and local C give B and a conflict.
Outcome merge(const TaskFields &base, const SyncedTask &localBase, const TaskFields &server, const SyncedTask &local,
              const TaskFields &localAsWritten)
{
    Outcome outcome{local, false};
    // One field: what it is here, what it is on the server, and how the
    // server's value is taken into the task here.
    const auto field = [&](auto here, auto there, auto take) {
        if (there(server) == there(base))
            return;
        const bool changedHere = here(local) != here(localBase);
        // Read only when the field changed here, which is why plan can pass empty fields when
        // nothing did.
        if (changedHere && there(localAsWritten) == there(server))
            return;
        // One conflicting field marks the whole task; later fields cannot clear the mark.
        outcome.conflict = outcome.conflict || changedHere;
        take(outcome.task, server);
    };
    field([](const SyncedTask &t) { return t.record.title; }, [](const TaskFields &f) { return f.title; },
          [](SyncedTask &t, const TaskFields &f) { t.record.title = f.title; });
    field([](const SyncedTask &t) { return t.details; }, [](const TaskFields &f) { return f.details; },
          [](SyncedTask &t, const TaskFields &f) { t.details = f.details; });
    field([](const SyncedTask &t) { return t.record.completed; }, [](const TaskFields &f) { return f.completed; },
          [](SyncedTask &t, const TaskFields &f) { t.record.completed = f.completed; });
    field([](const SyncedTask &t) { return t.record.priority; }, [](const TaskFields &f) { return f.priority; },
          [](SyncedTask &t, const TaskFields &f) { t.record.priority = Priorities::nameOf(f.priority); });
    field([](const SyncedTask &t) { return t.record.due; }, [](const TaskFields &f) { return f.due; },
          [](SyncedTask &t, const TaskFields &f) { t.record.due = present(f.due); });
    field([](const SyncedTask &t) { return t.record.repeat; }, [](const TaskFields &f) { return f.repeat; },
          [](SyncedTask &t, const TaskFields &f) { t.record.repeat = present(f.repeat); });
    field([](const SyncedTask &t) { return t.record.reminded; }, [](const TaskFields &f) { return f.reminded; },
          [](SyncedTask &t, const TaskFields &f) { t.record.reminded = present(f.reminded); });
    field([](const SyncedTask &t) { return t.record.snoozed; }, [](const TaskFields &f) { return f.snoozed; },
          [](SyncedTask &t, const TaskFields &f) { t.record.snoozed = present(f.snoozed); });
    return outcome;
}

} // namespace SyncMerge
