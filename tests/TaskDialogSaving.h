#pragma once

#include "dialogs/TaskDialog.h"
#include "store/TaskStore.h"
#include "tasklist/TaskChanges.h"
#include "tasklist/TaskListModel.h"

// What a task dialog hands over on OK, written as the main window writes it:
// through the list's one way of changing a task.
struct TaskDialogSaving {
    explicit TaskDialogSaving(const TaskStore &store) : tasks(store), changes(&tasks, store) { changes.load(); }

    TaskDialog::Save save()
    {
        return [this](const TaskRecord &task, const QString &details) { return changes.save(task, details); };
    }

    TaskListModel tasks;
    TaskChanges changes;
};
