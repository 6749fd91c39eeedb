#pragma once

#include "caldav/DavAccount.h"
#include "caldav/DavClient.h"
#include "caldav/DavObject.h"
#include "caldav/LocalWrite.h"
#include "caldav/SyncOutcome.h"
#include "caldav/SyncState.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

class DavListingReply;
class DavObjectReply;
class DavReply;
class SyncEngine;

// One sync after another, on the engine's own thread: the look at the tasks
// here, the listing and fetching, the merge, the requests that change the
// server, and the state; the writes to the tasks here go to the engine.
//
// A sync lists first and changes nothing until every object it needs has
// come, so that a failing server touches nothing here. The server is
// changed before the tasks here, and the state is written last, so that a
// kill at any point leaves what the next sync's merge puts right: an object
// already changed reads as changed to the same values on both sides.
class SyncWorker : public QObject {
    Q_OBJECT
public:
    // Objects asked for in one calendar-multiget, and requests in flight.
    // Changes go one at a time: servers take writes one after another
    // anyway, and Radicale drops a connection now and then under several.
    static constexpr int kFetchBatch = 1000;
    static constexpr int kFetchesInFlight = 2;
    static constexpr int kPushesInFlight = 1;

    SyncWorker(SyncEngine *engine, DavAccount account, QUrl collection, QString stateFolder, SyncedTasks &tasks);
    ~SyncWorker() override;

    // On the worker's thread.
    void setUp();
    void setAccount(const DavAccount &account);
    void setClock(std::function<QDateTime()> clock);
    void run(const SyncRequest &request);
    void writesApplied(const QList<LocalWriteResult> &results);

private:
    // The task here as last read, with what its files looked like.
    struct Local {
        QByteArray stamp;
        SyncedTask task;
        // Changed so shortly before it was read that another write within
        // the same clock tick would leave the stamp as it is: read again.
        bool racy = false;
    };

    enum class ServerSide {
        Absent,    // no object of this UID is known
        Unchanged, // as the entry has it
        Changed,   // `object` is the server's now (for a UID without entry: one the server has)
        Gone,
    };
    enum class Push { None, Create, Update, Delete };

    struct Item {
        QString uid;
        std::optional<SyncEntry> entry;
        std::optional<SyncedTask> local;
        // The UID is the task file's own (else it goes in with the next save).
        bool uidInFile = true;
        ServerSide server = ServerSide::Unchanged;
        DavObject object;

        // The plan.
        QList<LocalWrite> writes;
        bool removalHere = false;
        // The user kept it here although the server deleted it.
        bool keepHere = false;
        Push push = Push::None;
        QUrl pushUrl;
        QByteArray pushBytes;
        QString pushEtag;
        std::optional<SyncEntry> result;
        bool dropEntry = false;
        // Left for the next sync, which looks again.
        bool deferred = false;
        // The server took this sync's change, and made a new object for it.
        bool pushed = false;
        bool created = false;
        // A task of a UID given here whose task went before the server was
        // known to have it: deleted there too.
        bool deleteThere = false;
        // The entry says what is being written here (SyncEntry::writing).
        bool journaled = false;
        int attempts = 0;
    };

    void useNextAccount();

    // The steps of one sync.
    void scan();
    void settleWrites();
    void assignUids();
    void list(const QString &token, bool continuation);
    void listEtags(DavClient::EtagListing how);
    void fetch();
    void fetchNext();
    void fetched();
    void buildItems();
    void plan(Item &item);
    void planAll();
    void push();
    void pushNext();
    void send(int index);
    void pushed(int index, DavObjectReply *reply);
    void recheck(int index);
    void writeHere();
    void conclude(const QList<LocalWriteResult> &results);
    void finishWith(const QString &token, const QString &failure, int waiting);
    void failWith(const DavReply *reply);
    void failWith(const QString &failure);
    void end(SyncOutcome outcome);
    // Calls `then` when the reply of the running sync has finished.
    void await(DavReply *reply, std::function<void()> then);

    QUrl newObjectUrl(const QString &uid) const;
    QString conflictKeyFor(const QString &key);

    SyncEngine *engine_;
    DavAccount account_;
    std::optional<DavAccount> nextAccount_;
    QUrl collection_;
    SyncedTasks &tasks_;
    SyncState state_;
    DavClient *client_ = nullptr;
    std::function<QDateTime()> clock_;
    // The server answered that it has no sync-collection.
    bool noSyncCollection_ = false;

    // Kept from one sync to the next: only what changed is read again.
    QHash<QString, Local> local_;
    QSet<QString> allKeys_;
    QSet<QString> unreadable_;
    bool tasksFolderMissing_ = false;

    // The running sync.
    struct Run;
    std::unique_ptr<Run> run_;
    // Each sync's replies answer it only.
    quint64 generation_ = 0;
};
