#include "app/TaskDeletion.h"

#include "tasklist/TaskChanges.h"

TaskDeletion::TaskDeletion(TaskChanges *changes, DeletedTask deleted)
    : changes_(changes), deleted_(std::move(deleted))
{
}

void TaskDeletion::undo()
{
    changes_->restore(deleted_);
    done_ = false;
}

void TaskDeletion::redo()
{
    // The stack asks for the first time as it takes the command, which
    // comes after the delete.
    if (done_)
        return;
    deleted_ = changes_->remove(deleted_.key);
    done_ = true;
}
