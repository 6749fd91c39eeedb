#pragma once

#include "store/DataFolder.h"
#include "store/FolderWatcher.h"
#include "tasklist/TaskListFilter.h"
#include "tasklist/TaskListModel.h"
#include "tasklist/TaskChanges.h"

// A task list that follows the data folder's Tasks folder, as the main
// window's does: loaded once, then kept in step through the folder watcher,
// and shown through the same filter.
struct FollowedList {
    explicit FollowedList(const TaskStore &store) : model(store), changes(&model, store), watcher(store.folder())
    {
        shown.setSourceModel(&model);
        changes.setShownTasks(&shown);
        changes.follow(&watcher);
        changes.load();
    }

    TaskListModel model;
    TaskChanges changes;
    FolderWatcher watcher;
    TaskListFilter shown;
};
