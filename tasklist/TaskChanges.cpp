/*
 * Carries each change of a task to its files and on to the list's rows. The program's own changes
 * write through the store first; show() then has the cache look at the named files again and
 * passes on only the differences. The watcher's reports reach the same show() through refresh(),
 * or go to rescan(), which compares the whole folder with the rows; both wait while a modal dialog
 * is open. A read ahead not yet taken goes into the model before the cache serves any other look
 * at the folder.
 */
#include "tasklist/TaskChanges.h"

#include "store/AppError.h"
#include "store/DueTime.h"
#include "store/TaskCompletion.h"
#include "store/FolderWatcher.h"
#include "tasklist/TaskListModel.h"
#include "widgets/ErrorBox.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QScopedValueRollback>

namespace {

constexpr int kDialogRetryMs = 500;
// Past this many changed rows a rescan rebuilds the list instead of
// changing it row by row.
constexpr qsizetype kMostRowChanges = 200;
const QString kDetailsSuffix = QStringLiteral(".des");

} // namespace

TaskChanges::TaskChanges(TaskListModel *model, const TaskStore &store, QObject *parent)
    : QObject(parent), model_(model), store_(store), cache_(store)
{
    deferred_.setSingleShot(true);
    deferred_.setInterval(kDialogRetryMs);
    connect(&deferred_, &QTimer::timeout, this, [this] { runReportingErrors([this] { applyDeferred(); }); });
    connect(model_, &TaskListModel::completedToggled, this,
            [this](int row) { runReportingErrors([this, row] { writeCompleted(row); }); });
}

void TaskChanges::follow(FolderWatcher *watcher)
{
    connect(watcher, &FolderWatcher::tasksChanged, this,
            [this](const QSet<QString> &names) { runReportingErrors([this, &names] { refresh(names); }); });
    connect(watcher, &FolderWatcher::tasksNeedRescan, this, reportingErrors(this, &TaskChanges::rescan));
}

std::optional<QDateTime> TaskChanges::readDue(const QString &text) const
{
    // Looked up once and kept, so that all rows are read in one zone; followSystemZone() replaces
    // it when the system's zone differs.
    if (!zone_)
        zone_ = QTimeZone::systemTimeZone();
    // Where Qt cannot tell the system's zone, local time as the C library has it.
    return zone_->isValid() ? DueTime::read(text, *zone_) : DueTime::read(text);
}

TaskRow TaskChanges::rowFor(const TaskRecord &task) const
{
    TaskRow row{task.completed, task.priority, task.title, task.key, TaskStore::isConflictCopy(task.key),
                task.due ? readDue(*task.due) : std::nullopt};
    // A reminder counts only for the due it was given for: once the due is edited the two texts
    // differ, and the row counts as not yet reminded.
    row.reminded = row.due && task.reminded && task.reminded->trimmed() == task.due->trimmed();
    row.snoozedUntil = row.due && task.snoozed ? readDue(*task.snoozed) : std::nullopt;
    row.repeat = task.repeat;
    return row;
}

QList<TaskRow> TaskChanges::rowsFor(const QList<TaskRecord> &tasks) const
{
    QList<TaskRow> rows;
    rows.reserve(tasks.size());
    for (const TaskRecord &task : tasks)
        rows.append(rowFor(task));
    return rows;
}

void TaskChanges::readAhead(const Runner &runner)
{
    // The promise is kept as soon as the Reload is made, before its files are read, so whoever
    // takes it waits only for that and then shares in the reading.
    auto listed = std::make_shared<std::promise<std::shared_ptr<TaskFolderCache::Reload>>>();
    readAhead_ = listed->get_future().share();
    const auto job = [listed, &store = store_] {
        auto reload = std::make_shared<TaskFolderCache::Reload>(store);
        listed->set_value(reload);
        reload->readShare();
    };
    if (runner)
        runner(job);
    else
        ownThread_ = std::async(std::launch::async, job);
}

TaskChanges::~TaskChanges()
{
    // Not taken: every file is read before the store may go.
    if (readAhead_.valid())
        readAhead_.get()->readShare();
}

void TaskChanges::load()
{
    // The whole folder is about to be shown, which covers any names or rescan still waiting for a
    // dialog to close.
    deferred_.stop();
    deferredNames_.clear();
    deferredRescan_ = false;
    std::optional<QList<TaskRow>> rows = takeReadAhead();
    model_->setRows(rows ? *std::move(rows) : rowsFor(cache_.reload()));
}

// Taking empties readAhead_, so its rows come out once; later calls find no valid future and
// return nothing.
std::optional<QList<TaskRow>> TaskChanges::takeReadAhead()
{
    if (!readAhead_.valid())
        return std::nullopt;
    // The window's thread reads what is left rather than wait for it.
    const std::shared_ptr<TaskFolderCache::Reload> reload = std::exchange(readAhead_, {}).get();
    reload->readShare();
    return rowsFor(cache_.take(*reload));
}

TaskFolderCache &TaskChanges::cache()
{
    // Any other look at the folder builds on what the read ahead found, so
    // the list shows that first.
    if (std::optional<QList<TaskRow>> rows = takeReadAhead())
        model_->setRows(*std::move(rows));
    return cache_;
}

QSet<QString> TaskChanges::namesOf(const QString &key)
{
    // A task "K" has its profile in "K" and its details in "K.des"; naming both lets the cache
    // notice a change in either.
    return {key, key + kDetailsSuffix};
}

void TaskChanges::setCompleted(const QString &key, bool completed)
{
    const int row = model_->rowOf(key);
    if (row < 0)
        return;
    const QModelIndex check = model_->index(row, TaskListModel::CompletedColumn);
    const QVariant state = completed ? Qt::Checked : Qt::Unchecked;
    // A row that the filter hides has no valid index in the proxy; the tick then goes to the model
    // itself.
    const QModelIndex shownCheck = shown_ ? shown_->mapFromSource(check) : QModelIndex();
    if (shownCheck.isValid())
        shown_->setData(shownCheck, state, Qt::CheckStateRole);
    else
        model_->setData(check, state, Qt::CheckStateRole);
}

// The row already holds the new state when this runs, so task.completed is what was asked for, and
// its opposite is what the row gets back on failure.
void TaskChanges::writeCompleted(int row)
{
    const TaskRow task = model_->rows().at(row);
    std::optional<TaskRecord> movedOn;
    try {
        if (task.completed) {
            // A repeating task moves on; the old due's reminder is done with.
            const TaskRecord stored = store_.readTask(task.key);
            const TaskRecord completed = TaskCompletion::completed(stored, store_.now());
            // Tells a plain completion from one that moves on: where TaskCompletion changed
            // nothing but the tick, setting the flag is enough; otherwise the whole record it
            // returned is written.
            TaskRecord justTicked = stored;
            justTicked.completed = true;
            if (completed == justTicked) {
                store_.setCompleted(task.key, true);
            } else {
                store_.writeProfile(completed);
                movedOn = completed;
            }
        } else {
            store_.setCompleted(task.key, false);
        }
    } catch (const AppError &) {
        model_->setCompleted(row, !task.completed);
        throw;
    }
    show(namesOf(task.key));
    if (movedOn)
        tellMovedOn(*movedOn);
}

void TaskChanges::markReminded(const QString &key)
{
    TaskRecord task = store_.readTask(key);
    // Nothing to write without a due, for a completed task, or where this very due is marked
    // already. A snooze still set goes on to be cleared even then, as the row would otherwise keep
    // its snoozedUntil.
    if (!task.due || task.completed || (task.reminded == task.due && !task.snoozed))
        return;
    task.reminded = task.due;
    task.snoozed.reset();
    store_.writeProfile(task);
    show(namesOf(key));
}

void TaskChanges::snooze(const QString &key, const QDateTime &until)
{
    TaskRecord task = store_.readTask(key);
    if (!task.due || task.completed)
        return;
    // Kept as text, like the due, and read back through readDue() when the row is made.
    task.snoozed = DueTime::text(until);
    store_.writeProfile(task);
    show(namesOf(key));
}

void TaskChanges::tellMovedOn(const TaskRecord &completed)
{
    if (completed.completed || !completed.due)
        return;
    if (const std::optional<QDateTime> due = DueTime::read(*completed.due))
        emit movedOn(completed.key, completed.title, *due);
}

QString TaskChanges::save(TaskRecord task, const QString &details)
{
    // Empty for a new task, otherwise the task's own key or a conflict copy's. For a copy,
    // taskKeyOf() gives the key of the task it belongs to, so the write below lands on that task.
    const QString opened = task.key;
    bool movedOn = false;
    task.key = opened.isEmpty() ? store_.newKey() : TaskStore::taskKeyOf(opened);
    // What the dialog does not edit stays as the task's file holds it; a
    // reminder acted on or snoozed holds only while its due does.
    if (!opened.isEmpty()) {
        const TaskRecord stored = store_.readTask(opened);
        task.uid = stored.uid;
        if (stored.due == task.due && !task.completed) {
            task.reminded = stored.reminded;
            task.snoozed = stored.snoozed;
        }
        // Completed in the dialog: a repeating task moves on.
        if (task.completed && !stored.completed) {
            task = TaskCompletion::completed(task, store_.now());
            // Still unticked after completing means that the task went on to another due rather
            // than ended.
            movedOn = !task.completed;
        }
    }
    // Written before the copy is deleted, so that a write that throws leaves the copy where it
    // was.
    store_.writeTask(task, details);
    QSet<QString> changed = namesOf(task.key);
    // A conflict copy's version is now its task's; the copy has done its job.
    if (!opened.isEmpty() && opened != task.key) {
        store_.deleteTask(opened);
        changed += namesOf(opened);
    }
    show(changed);
    if (movedOn)
        tellMovedOn(task);
    return task.key;
}

DeletedTask TaskChanges::remove(const QString &key)
{
    DeletedTask deleted = store_.deleteTask(key);
    show(namesOf(key));
    return deleted;
}

void TaskChanges::restore(const DeletedTask &deleted)
{
    store_.restoreTask(deleted);
    // The names of the files that came back are added to the usual two, so that whatever else went
    // with the task is looked at as well.
    QSet<QString> names = namesOf(deleted.key);
    for (const DeletedTask::File &file : deleted.files)
        names.insert(file.name);
    show(names);
}

QString TaskChanges::writeFromServer(TaskRecord task, const QString &details)
{
    if (task.key.isEmpty())
        task.key = store_.newKey();
    store_.writeTask(task, details);
    // Set around show() alone, to keep changedHere() silent, and put back even if show() throws.
    const QScopedValueRollback fromServer(fromServer_, true);
    show(namesOf(task.key));
    return task.key;
}

void TaskChanges::removeFromServer(const QString &key)
{
    store_.deleteTask(key);
    const QScopedValueRollback fromServer(fromServer_, true);
    show(namesOf(key));
}

void TaskChanges::keepConflictCopy(const TaskRecord &copy, const QString &details)
{
    store_.writeTask(copy, details);
    const QScopedValueRollback fromServer(fromServer_, true);
    show(namesOf(copy.key));
}

void TaskChanges::show(const QSet<QString> &names)
{
    // cache() may first fill the model from the read ahead, so these changes apply on top of those
    // rows. Where the cache finds nothing new, all three lists are empty: no signal goes out and
    // no row is touched.
    const TaskFolderCache::Changes changes = cache().refresh(names);
    if (!fromServer_ && !(changes.removed.isEmpty() && changes.changed.isEmpty() && changes.detailsChanged.isEmpty()))
        emit changedHere();
    for (const QString &key : changes.removed)
        model_->removeTask(key);
    for (const TaskRecord &task : changes.changed)
        model_->putRow(rowFor(task));
    for (const QString &key : changes.detailsChanged)
        model_->announceDetailsChanged(key);
}

bool TaskChanges::deferredForDialog()
{
    if (!QApplication::activeModalWidget())
        return false;
    // Each call starts the 500 ms over. If the dialog is still open when they run out,
    // applyDeferred() leads back here and the wait begins again.
    deferred_.start();
    return true;
}

void TaskChanges::applyDeferred()
{
    // A rescan covers the waiting names too, and clears them. Otherwise the names are taken out
    // before refresh() runs, which adds them again if a dialog is still open.
    if (deferredRescan_)
        rescan();
    else if (!deferredNames_.isEmpty())
        refresh(std::exchange(deferredNames_, {}));
}

void TaskChanges::refresh(const QSet<QString> &names)
{
    if (deferredForDialog()) {
        deferredNames_ += names;
        return;
    }
    show(names);
}

void TaskChanges::followSystemZone()
{
    const QTimeZone system = QTimeZone::systemTimeZone();
    if (!zone_ || system == *zone_)
        return; // no due read yet, or the same zone
    zone_ = system;
    // The same files now give other times, so all rows are made anew.
    model_->setRows(rowsFor(cache().rescan()));
}

void TaskChanges::rescan()
{
    if (deferredForDialog()) {
        deferredRescan_ = true;
        return;
    }
    deferredRescan_ = false;
    deferredNames_.clear();
    QList<TaskRow> rows = rowsFor(cache().rescan());
    // Equal rows mean that nothing the list shows has changed, so neither the signal nor the model
    // is stirred.
    if (rows == model_->rows())
        return;
    emit changedHere();
    // Row by row where few changed, so that the other rows stay as they are.
    QSet<QString> keys;
    for (const TaskRow &row : rows)
        keys.insert(row.key);
    // Collected first and removed further down, since removing rows while going through
    // model_->rows() could upset the loop.
    QStringList gone;
    for (const TaskRow &row : model_->rows()) {
        if (!keys.contains(row.key))
            gone.append(row.key);
    }
    QList<TaskRow> changed;
    for (const TaskRow &row : rows) {
        // A negative row means a task the list does not have yet; putRow() takes both new and
        // altered ones.
        const int at = model_->rowOf(row.key);
        if (at < 0 || model_->rows().at(at) != row)
            changed.append(row);
    }
    // With 150 gone and 50 changed the sum is 200 and the rows are still changed singly; one more
    // and the list is set as a whole.
    if (gone.size() + changed.size() > kMostRowChanges) {
        model_->setRows(std::move(rows));
        return;
    }
    for (const QString &key : gone)
        model_->removeTask(key);
    for (const TaskRow &row : changed)
        model_->putRow(row);
}
