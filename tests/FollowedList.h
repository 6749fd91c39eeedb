#pragma once

#include "store/DataFolder.h"
#include "store/FolderWatcher.h"
#include "tasklist/TaskListFilter.h"
#include "tasklist/TaskListModel.h"
#include "tasklist/TaskListSync.h"

// A task list that follows the data folder's Tasks folder, as the main
// window's does: loaded once, then kept in step through the folder watcher,
// and shown through the same filter.
struct FollowedList {
    explicit FollowedList(const TaskStore &store) : model(store), sync(&model, store), watcher(store.folder())
    {
        shown.setSourceModel(&model);
        sync.follow(&watcher);
        sync.reload();
    }

    TaskListModel model;
    TaskListSync sync;
    FolderWatcher watcher;
    TaskListFilter shown;
};
