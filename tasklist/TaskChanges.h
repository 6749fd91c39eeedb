#pragma once

#include "store/TaskFolderCache.h"
#include "tasklist/TaskListModel.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <QTimer>

#include <functional>
#include <future>
#include <memory>
#include <optional>

class FolderWatcher;
class QAbstractProxyModel;

// The one way a task changes, whoever asks: a tick in the list, the task
// dialog's save, a delete, a notification's answer, or another program's
// change to the Tasks folder. Each change writes the task's files, then
// updates, inserts or removes only the rows it concerns (TaskListModel);
// nothing the program does reads the whole folder again. What the folder
// watcher then reports of the program's own writes is already known and
// changes nothing. Nothing is ever written in answer to what the folder does.
class TaskChanges : public QObject {
    Q_OBJECT

public:
    TaskChanges(TaskListModel *model, const TaskStore &store, QObject *parent = nullptr);
    ~TaskChanges() override;

    // What the list shows of the model (a filter above it): a tick asked for
    // from elsewhere goes through it, as a tick in the list does.
    void setShownTasks(QAbstractProxyModel *shown) { shown_ = shown; }
    // Follows what the watcher reports of the Tasks folder. The watcher is
    // made before the tasks are read, so that nothing changed meanwhile is
    // missed.
    void follow(FolderWatcher *watcher);

    // Starts reading every task on another thread, so that the window can
    // be built meanwhile: the given one's (a job for it to run), or one of
    // its own. load() takes what it read, and reads with it what is left.
    using Runner = std::function<void(std::function<void()> job)>;
    void readAhead(const Runner &runner = {});
    // Fills the list with every task: what the read ahead found, or read now.
    void load();

    // Ticks or unticks a task as a click on its check box in the list does.
    // Completing a repeating task moves it on to its next due (see
    // TaskCompletion), however it is completed.
    void setCompleted(const QString &key, bool completed);
    // Writes a task as the task dialog edited it, with its details, and
    // returns its key. A task without a key is new and gets one; a sync
    // tool's conflict copy (TaskStore) becomes its task's version, and the
    // copy goes to the trash.
    QString save(TaskRecord task, const QString &details);
    // Moves a task's files (or a conflict copy's own) to the trash, and
    // returns what went, for restore().
    DeletedTask remove(const QString &key);
    // Puts a deleted task's files back (TaskStore::restoreTask), and its row
    // in its old place. Throws where they cannot come back.
    void restore(const DeletedTask &deleted);
    // The user acted on the reminder of a task's due (opened it, dismissed
    // it): it is not announced again, here or on a machine sharing the folder.
    void markReminded(const QString &key);
    // The reminder of a task's due comes again at `until`.
    void snooze(const QString &key, const QDateTime &until);

    // What a sync brings from the server: the task written with every field
    // as given (Uid, Reminded and Snoozed included); a task without a key is
    // new and gets one, which is returned. Unlike the changes above, these
    // do not signal changedHere().
    QString writeFromServer(TaskRecord task, const QString &details);
    void removeFromServer(const QString &key);
    // A conflict copy beside its task, under the key the record holds.
    void keepConflictCopy(const TaskRecord &copy, const QString &details);

    // Shows what changed in these files of the Tasks folder, or anywhere in
    // it. Waits while a dialog is open, since the user may be working on a
    // task the change concerns.
    void refresh(const QSet<QString> &names);
    void rescan();
    // The system's time zone may have changed: the rows' dues follow it.
    void followSystemZone();

Q_SIGNALS:
    // A task changed here: by the user, or by another program in the folder.
    void changedHere();
    // A repeating task was completed and is due again at `due`.
    void movedOn(const QString &key, const QString &title, const QDateTime &due);

private:
    TaskRow rowFor(const TaskRecord &task) const;
    // A due or snooze as the rows hold it: a time in the system's zone, which
    // Qt converts without asking the C library each time.
    std::optional<QDateTime> readDue(const QString &text) const;
    QList<TaskRow> rowsFor(const QList<TaskRecord> &tasks) const;
    // The folder's entries as last read, once the read ahead has filled them.
    TaskFolderCache &cache();
    std::optional<QList<TaskRow>> takeReadAhead();
    // Writes a tick made in the model; when the file refuses it the row gets
    // back the state it had, and the error is thrown.
    void writeCompleted(int row);
    // Brings the rows of the entries these names concern up to date.
    void show(const QSet<QString> &names);
    static QSet<QString> namesOf(const QString &key);
    // Tells of a repeating task that completing moved on.
    void tellMovedOn(const TaskRecord &completed);
    bool deferredForDialog();
    void applyDeferred();

    TaskListModel *model_;
    QAbstractProxyModel *shown_ = nullptr;
    const TaskStore &store_;
    TaskFolderCache cache_;
    // What the read ahead listed, to read the rest of once the window needs it.
    std::shared_future<std::shared_ptr<TaskFolderCache::Reload>> readAhead_;
    std::future<void> ownThread_; // without a runner
    QTimer deferred_;
    QSet<QString> deferredNames_;
    bool deferredRescan_ = false;
    // While a change from the server is shown: it is no change made here.
    bool fromServer_ = false;
    // The zone the rows' dues are read in: the system's, looked up at the
    // first due.
    mutable std::optional<QTimeZone> zone_;
};
