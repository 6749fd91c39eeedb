/*
 * Carries tasks from the folder into the model, and ticks from the model into the store. At the
 * start readAhead() leaves a future holding the rows, which reload() or the first call of cache()
 * takes; until then the cache may belong to another thread, so other methods reach it through
 * cache(). Afterwards refresh() and rescan() turn folder changes into row changes, or note them
 * for a timer while a modal dialog is open.
 */
#include "tasklist/TaskListSync.h"

#include "store/AppError.h"
#include "store/DueTime.h"
#include "store/FolderWatcher.h"
#include "tasklist/StartUpRead.h"
#include "tasklist/TaskListModel.h"
#include "widgets/ErrorBox.h"

#include <QApplication>

namespace {

constexpr int kDialogRetryMs = 500;
// Past this many changed rows a rescan rebuilds the list instead of
// changing it row by row.
constexpr qsizetype kMostRowChanges = 200;

} // namespace

TaskListSync::TaskListSync(TaskListModel *model, const TaskStore &store, QObject *parent)
    : QObject(parent), model_(model), store_(store), cache_(store)
{
    deferred_.setSingleShot(true);
    deferred_.setInterval(kDialogRetryMs);
    connect(&deferred_, &QTimer::timeout, this, [this] { runReportingErrors([this] { applyDeferred(); }); });
    connect(model_, &TaskListModel::completedToggled, this,
            [this](int row) { runReportingErrors([this, row] { writeCompleted(row); }); });
}

void TaskListSync::follow(FolderWatcher *watcher)
{
    connect(watcher, &FolderWatcher::tasksChanged, this,
            [this](const QSet<QString> &names) { runReportingErrors([this, &names] { refresh(names); }); });
    connect(watcher, &FolderWatcher::tasksNeedRescan, this, reportingErrors(this, &TaskListSync::rescan));
}

TaskRow TaskListSync::rowFor(const TaskRecord &task)
{
    return {task.completed, task.priority, task.title, task.key, TaskStore::isConflictCopy(task.key),
            task.due ? DueTime::read(*task.due) : std::nullopt};
}

QList<TaskRow> TaskListSync::rowsFor(const QList<TaskRecord> &tasks)
{
    QList<TaskRow> rows;
    rows.reserve(tasks.size());
    for (const TaskRecord &task : tasks)
        rows.append(rowFor(task));
    return rows;
}

// Names and rescans put off for a dialog are dropped, since every row is replaced. get() waits for
// a read-ahead still running, and the exchange leaves no future behind, so a later reload() reads
// the folder.
void TaskListSync::reload()
{
    deferred_.stop();
    deferredNames_.clear();
    deferredRescan_ = false;
    model_->setRows(readAhead_.valid() ? std::exchange(readAhead_, {}).get() : rowsFor(cache_.reload()));
}

TaskListSync::FolderRead TaskListSync::readFolder(TaskFolderCache &cache, const TaskStore &store,
                                                  const QList<TaskStore::TaskFile> *listed)
{
    const QString path = TaskFolderSnapshot::pathFor(store.folder().tasksFolder());
    TaskFolderSnapshot kept = TaskFolderSnapshot::load(path);
    kept.trustChangesBefore(TaskFolderSnapshot::trustedBeforeAt(store.now()));
    QList<TaskRow> rows = rowsFor(listed ? cache.reload(*listed, &kept) : cache.reload(&kept));
    return {std::move(rows), {path, std::move(kept)}};
}

void TaskListSync::readAhead(StartUpRead *begun)
{
    // The snapshot is freed after the first frame, by keepSnapshot()'s
    // thread: freeing a thousand files' bytes takes a while.
    if (std::optional<FolderRead> read = begun ? begun->take(&cache_) : std::nullopt) {
        snapshot_ = std::move(read->snapshot);
        // A finished read goes into a future that is already fulfilled, so reload() and cache()
        // take both kinds of read the same way.
        std::promise<QList<TaskRow>> rows;
        rows.set_value(std::move(read->rows));
        readAhead_ = rows.get_future();
        return;
    }
    // This thread works on cache_ and snapshot_, so neither may be touched until get() has
    // returned.
    readAhead_ = std::async(std::launch::async, [this] {
        FolderRead read = readFolder(cache_, store_);
        snapshot_ = std::move(read.snapshot);
        return std::move(read.rows);
    });
}

void TaskListSync::keepSnapshot()
{
    // What the read-ahead saw is known once its rows are taken.
    cache();
    // keepingSnapshot_ stays valid once set, as nothing takes its result, so one snapshot at most
    // is kept in the life of this object.
    if (!snapshot_ || keepingSnapshot_.valid())
        return;
    keepingSnapshot_ = std::async(std::launch::async, [kept = *std::exchange(snapshot_, std::nullopt)]() mutable {
        const NewSnapshot snapshot = std::move(kept); // freed here, not where the future goes
        if (snapshot.snapshot.changed())
            snapshot.snapshot.save(snapshot.path);
    });
}

TaskFolderCache &TaskListSync::cache()
{
    // Any other look at the folder builds on what the read-ahead found, so
    // the list shows that first.
    if (readAhead_.valid())
        model_->setRows(std::exchange(readAhead_, {}).get());
    return cache_;
}

void TaskListSync::writeCompleted(int row)
{
    // Copied, because cache() below can replace all the model's rows while the key and state are
    // still needed.
    const TaskRow task = model_->rows().at(row);
    try {
        store_.setCompleted(task.key, task.completed);
    } catch (const AppError &) {
        // Goes through setCompleted(), as setData() would signal another write.
        model_->setCompleted(row, !task.completed);
        throw;
    }
    // Its own write comes back from the folder as nothing new.
    cache().noteWritten(task.key, task.completed);
}

// Each put-off change starts the wait again. If the dialog is still open when the timer fires,
// refresh() or rescan() comes back here and waits another 500 ms.
bool TaskListSync::deferredForDialog()
{
    if (!QApplication::activeModalWidget())
        return false;
    deferred_.start();
    return true;
}

// A rescan covers any names waiting, so it goes first and clears them. The names are moved out
// before refresh(), which adds them back if it has to wait again.
void TaskListSync::applyDeferred()
{
    if (deferredRescan_)
        rescan();
    else if (!deferredNames_.isEmpty())
        refresh(std::exchange(deferredNames_, {}));
}

void TaskListSync::refresh(const QSet<QString> &names)
{
    if (deferredForDialog()) {
        deferredNames_ += names;
        return;
    }
    const TaskFolderCache::Changes changes = cache().refresh(names);
    for (const QString &key : changes.removed)
        model_->removeTask(key);
    for (const TaskRecord &task : changes.changed)
        model_->putRow(rowFor(task));
    for (const QString &key : changes.detailsChanged)
        model_->announceDetailsChanged(key);
}

void TaskListSync::rescan()
{
    if (deferredForDialog()) {
        deferredRescan_ = true;
        return;
    }
    deferredRescan_ = false;
    deferredNames_.clear();
    QList<TaskRow> rows = rowsFor(cache().rescan());
    // Both lists are in key order, so equal lists mean nothing changed, and the views keep their
    // selection and place.
    if (rows == model_->rows())
        return;
    // Row by row where few changed, so that the other rows stay as they are.
    QSet<QString> keys;
    for (const TaskRow &row : rows)
        keys.insert(row.key);
    QStringList gone;
    for (const TaskRow &row : model_->rows()) {
        if (!keys.contains(row.key))
            gone.append(row.key);
    }
    QList<TaskRow> changed;
    for (const TaskRow &row : rows) {
        const int at = model_->rowOf(row.key);
        // Below 0 the task is new; otherwise any differing field counts as a change.
        if (at < 0 || model_->rows().at(at) != row)
            changed.append(row);
    }
    // 120 gone and 80 changed make 200 and still go row by row; one more rebuilds the list.
    if (gone.size() + changed.size() > kMostRowChanges) {
        model_->setRows(std::move(rows));
        return;
    }
    // Both lists were gathered beforehand, so rows() is not walked while it changes.
    for (const QString &key : gone)
        model_->removeTask(key);
    for (const TaskRow &row : changed)
        model_->putRow(row);
}
