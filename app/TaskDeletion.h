#pragma once

#include "store/TaskStore.h"

#include <QUndoCommand>

class TaskChanges;

// A delete the user can take back: undo() puts the task's files back as
// they were, and its row in its old place. Pushed once the delete is done;
// redo() does it again after an undo.
class TaskDeletion : public QUndoCommand {
public:
    TaskDeletion(TaskChanges *changes, DeletedTask deleted);

    const QString &key() const { return deleted_.key; }

    // Throws where the files cannot come back, before the stack has moved:
    // the delete can then be undone later, once the way is clear.
    void undo() override;
    void redo() override;

private:
    TaskChanges *changes_;
    DeletedTask deleted_;
    bool done_ = true;
};
