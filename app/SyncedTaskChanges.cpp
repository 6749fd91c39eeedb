/*
 * Passes the sync engine's writes to TaskChanges, and answers no to mayWrite() while a modal
 * dialog is open.
 */
#include "app/SyncedTaskChanges.h"

#include "tasklist/TaskChanges.h"

#include <QApplication>

SyncedTaskChanges::SyncedTaskChanges(const TaskStore &store, TaskChanges &changes)
    : SyncedTasks(store), changes_(changes)
{
}

QString SyncedTaskChanges::save(const TaskRecord &task, const QString &details)
{
    return changes_.writeFromServer(task, details);
}

void SyncedTaskChanges::remove(const QString &key)
{
    changes_.removeFromServer(key);
}

void SyncedTaskChanges::keepConflictCopy(const TaskRecord &copy, const QString &details)
{
    changes_.keepConflictCopy(copy, details);
}

bool SyncedTaskChanges::mayWrite() const
{
    if (!QApplication::activeModalWidget())
        return true;
    // Stays set until takeWaited() clears it, which lets TaskSync::dialogClosed() sync again after
    // a refusal.
    waited_ = true;
    return false;
}
