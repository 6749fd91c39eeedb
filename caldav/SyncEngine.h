#pragma once

#include "caldav/DavAccount.h"
#include "caldav/DavReply.h"
#include "caldav/LocalWrite.h"
#include "caldav/SyncOutcome.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>

class DataFolder;
class QThread;
class SyncWorker;
class SyncedTasks;

// Keeps the tasks here and one task list on a CalDAV server in step, both
// ways. Everything it does is asynchronous: the talking to the server, the
// reading of the tasks here, the merging and the sync's own files happen on
// a thread of its own; only the writes to the tasks (through SyncedTasks)
// come to this object's thread, in slices short enough never to hold it up.
//
// It syncs on syncNow(), shortly after taskChangedHere(), every five
// minutes, and when the system says the network is back (where it can
// tell). A failed sync is tried again, waiting longer each time up to a
// minute, or as long as a busy server asks (up to five minutes); a wrong
// password waits for syncNow() or new credentials. What the sync remembers
// lives in the Sync folder beside Tasks (see SyncState).
class SyncEngine : public QObject {
    Q_OBJECT
public:
    enum class State {
        NotSynced,      // no sync has ended yet
        Syncing,
        Synced,         // the last sync went through; see lastSynced()
        Offline,        // the server could not be reached; see waitingChanges()
        Failed,         // see failure()
        AwaitingAnswer, // see deletionsNeedConfirmation()
    };
    Q_ENUM(State)

    static constexpr std::chrono::milliseconds kAfterChange{1000};
    static constexpr std::chrono::milliseconds kPeriod{5 * 60 * 1000};
    static constexpr std::chrono::seconds kFirstRetry{2};
    static constexpr std::chrono::seconds kLongestRetry{60};

    // `taskList`: the collection on the account's server. The engine reads
    // and writes the tasks through `tasks`, which must outlive it.
    SyncEngine(DavAccount account, QUrl taskList, const DataFolder &folder, SyncedTasks &tasks,
               QObject *parent = nullptr);
    ~SyncEngine() override;

    // Begins: reads what the last run left, and syncs.
    void start();
    void syncNow();
    // The program calls this after each change it makes to a task (and to
    // what it learns another program changed): a sync follows within two
    // seconds.
    void taskChangedHere();
    // New credentials (a password typed again): the next sync uses them.
    void setAccount(const DavAccount &account);
    // The answer to deletionsNeedConfirmation(): true deletes those tasks
    // here, false keeps them and puts them back on the server.
    void confirmDeletions(bool deleteHere);

    State state() const { return state_; }
    bool isSyncing() const { return running_; }
    // The status line's text: "Synced at 14:02", "Syncing…", "Offline: 3
    // changes wait", "Sync failed: <reason>".
    QString statusText() const;
    QDateTime lastSynced() const { return lastSynced_; }
    // Changes here that have not reached the server, as the last look found.
    int waitingChanges() const { return waiting_; }
    // Why the last sync failed, in words users understand.
    QString failure() const { return failure_; }
    // What the last failed request's error was.
    DavReply::Error lastError() const { return lastError_; }

    // The key of a conflict copy of the task `key`, made at local time `when`:
    // "<key stem>_conflict-YYYYMMDD-HHMMSS.tsk".
    static QString conflictKey(const QString &key, const QDateTime &when);

    // Test seam: the local time conflict copies are named by.
    void setClockForTesting(std::function<QDateTime()> clock);

Q_SIGNALS:
    void stateChanged();
    // A sync found that it would delete `count` of the `total` tasks here,
    // more than a fifth of them, and stopped; confirmDeletions() answers.
    void deletionsNeedConfirmation(int count, int total);
    // Each sync's end, whether it went through.
    void syncFinished(bool succeeded);

private:
    friend class SyncWorker;

    void begin();
    void scheduleRetry(const SyncOutcome &outcome);
    void setState(State state);
    void networkReachabilityChanged();
    // From the worker.
    void applyWrites(QList<LocalWrite> writes);
    void applySlice();
    void askDeletions(int count, int total, QSet<QString> uids);
    void finish(const SyncOutcome &outcome);
    void noteWaiting(int waiting);

    SyncedTasks &tasks_;
    QThread *thread_;
    SyncWorker *worker_;
    std::function<QDateTime()> clock_;

    bool started_ = false;
    bool running_ = false;
    bool again_ = false;
    State state_ = State::NotSynced;
    QDateTime lastSynced_;
    int waiting_ = 0;
    QString failure_;
    DavReply::Error lastError_ = DavReply::Error::None;

    QTimer afterChange_;
    QTimer periodic_;
    QTimer retry_;
    std::chrono::seconds backoff_{0};
    bool waitForCredentials_ = false;

    // The deletions asked about, and the answer once given.
    QSet<QString> askedDeletions_;
    std::optional<std::pair<QSet<QString>, bool>> deletionAnswer_;

    // The writes of the running sync, applied a slice at a time.
    QList<LocalWrite> writes_;
    QList<LocalWriteResult> results_;
    QSet<int> failedGroups_;
    QTimer slice_;
};
