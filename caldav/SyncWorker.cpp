#include "caldav/SyncWorker.h"

#include "caldav/DavClient.h"
#include "caldav/DavLog.h"
#include "caldav/MultiStatus.h"
#include "caldav/SyncEngine.h"
#include "caldav/SyncMerge.h"
#include "caldav/VtodoText.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <functional>

namespace {

// A server that goes on saying its answer is partial is not followed forever.
constexpr int kMostContinuations = 100;
// A task changed on the server again while this sync put it there is
// looked at this often before the next sync takes it up.
constexpr int kMostAttempts = 3;

SyncEntry entryOf(const QUrl &href, const QString &etag, const QByteArray &text, const SyncedTask &local)
{
    SyncEntry entry;
    entry.href = href;
    entry.etag = etag;
    entry.text = text;
    entry.local = local;
    return entry;
}

QString newUid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool isOffline(DavReply::Error error)
{
    return error == DavReply::Error::NoSuchServer || error == DavReply::Error::ConnectionFailed
        || error == DavReply::Error::Timeout;
}

// A UID that may stand in an object's name as it is.
bool isPlainName(const QString &uid)
{
    static const QRegularExpression plain(QStringLiteral("\\A[A-Za-z0-9][A-Za-z0-9@._-]{0,199}\\z"));
    return plain.match(uid).hasMatch();
}

QString hashName(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

// The UID as a task file holds it: the server's own where a profile value
// keeps it as it is (no control characters, no blanks at either end, and
// short enough not to be cut), a stand-in made of its hash otherwise.
QString fileUidOf(const QString &uid)
{
    constexpr qsizetype kLongestValue = 2047;
    const bool plain = !uid.isEmpty() && uid.size() <= kLongestValue && uid.trimmed() == uid
        && std::none_of(uid.cbegin(), uid.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
    return plain ? uid : QLatin1String("uid-sha256-")
            + QString::fromLatin1(QCryptographicHash::hash(uid.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace

struct SyncWorker::Run {
    SyncRequest request;
    // For the log's account of where a sync's time goes.
    QElapsedTimer clock;
    QHash<QString, QString> keyOfUid;
    QSet<QString> uidNotInFile;
    int waiting = 0;

    bool fullListing = false;
    int continuations = 0;
    QString newToken;
    QHash<QString, DavObject> listed; // by pathKey
    QSet<QString> removed;

    QList<QUrl> toFetch;
    qsizetype fetchPos = 0;
    int inFlight = 0;
    QList<DavObject> objects;

    QList<Item> items;
    qsizetype pushPos = 0;
    QSet<QString> conflictKeys;
    QList<LocalWrite> writes;
};

SyncWorker::SyncWorker(SyncEngine *engine, DavAccount account, QUrl collection, QString stateFolder,
                       SyncedTasks &tasks)
    : engine_(engine), account_(std::move(account)), collection_(std::move(collection)), tasks_(tasks),
      state_(std::move(stateFolder)), clock_([] { return QDateTime::currentDateTime(); })
{
}

SyncWorker::~SyncWorker() = default;

void SyncWorker::setUp()
{
    client_ = new DavClient(account_, this);
    state_.load(collection_);
}

void SyncWorker::setAccount(const DavAccount &account)
{
    // The running sync's requests belong to the client it began with: the
    // next sync takes the new one.
    nextAccount_ = account;
    if (!run_)
        useNextAccount();
}

void SyncWorker::useNextAccount()
{
    if (!nextAccount_)
        return;
    account_ = *std::exchange(nextAccount_, std::nullopt);
    delete client_;
    client_ = new DavClient(account_, this);
}

void SyncWorker::setClock(std::function<QDateTime()> clock)
{
    clock_ = std::move(clock);
}

void SyncWorker::await(DavReply *reply, std::function<void()> then)
{
    const quint64 generation = generation_;
    connect(reply, &DavReply::finished, this, [this, reply, generation, then = std::move(then)] {
        reply->deleteLater();
        if (run_ && generation == generation_)
            then();
    });
}

void SyncWorker::run(const SyncRequest &request)
{
    useNextAccount();
    run_ = std::make_unique<Run>();
    run_->request = request;
    run_->clock.start();
    scan();
    settleWrites();
    assignUids();
    qCDebug(syncLog) << "looked at" << local_.size() << "tasks here in" << run_->clock.elapsed() << "ms";
    const int waiting = run_->waiting;
    QMetaObject::invokeMethod(engine_, [engine = engine_, waiting] { engine->noteWaiting(waiting); },
                              Qt::QueuedConnection);
    // A task here whose UID has no entry may be on the server under any
    // name: only a full listing tells.
    bool orphans = false;
    for (auto it = run_->keyOfUid.constBegin(); it != run_->keyOfUid.constEnd() && !orphans; ++it)
        orphans = !run_->uidNotInFile.contains(it.key()) && !state_.find(it.key());
    if (noSyncCollection_)
        return listEtags(DavClient::EtagListing::CalendarQuery);
    list(orphans ? QString() : state_.token(), false);
}

// File systems keep their times in ticks of the kernel's coarse clock, a few
// milliseconds; a second is more than any of them.
constexpr qint64 kRacyNs = 1'000'000'000;

void SyncWorker::scan()
{
    tasksFolderMissing_ = !QFileInfo(tasks_.store().folder().tasksFolder()).isDir();
    // Before the listing: a file changed after this shows a change time
    // past it.
    const qint64 scanNs = QDateTime::currentMSecsSinceEpoch() * 1'000'000;
    const QList<SyncedTasks::Entry> entries = tasks_.list();
    QHash<QString, Local> fresh;
    fresh.reserve(entries.size());
    allKeys_.clear();
    unreadable_.clear();
    for (const SyncedTasks::Entry &entry : entries) {
        allKeys_.insert(entry.key);
        // Sync tools' and our own conflict copies stay here.
        if (TaskStore::isConflictCopy(entry.key))
            continue;
        const auto known = local_.constFind(entry.key);
        if (known != local_.constEnd() && !known->racy && known->stamp == entry.stamp) {
            fresh.insert(entry.key, *known);
            continue;
        }
        std::optional<SyncedTask> task = tasks_.read(entry.key);
        if (!task) {
            unreadable_.insert(entry.key);
            continue;
        }
        fresh.insert(entry.key, Local{entry.stamp, std::move(*task), entry.changedNs >= scanNs - kRacyNs});
    }
    local_ = std::move(fresh);
}

void SyncWorker::settleWrites()
{
    // What a sync was writing here when it ended without saying how that
    // went: the files tell.
    QHash<QString, QString> keyOfFileUid;
    for (auto it = local_.constBegin(); it != local_.constEnd(); ++it) {
        if (it->task.record.uid && !keyOfFileUid.contains(*it->task.record.uid))
            keyOfFileUid.insert(*it->task.record.uid, it.key());
    }
    QStringList writing;
    for (auto it = state_.entries().constBegin(); it != state_.entries().constEnd(); ++it) {
        if (it->writing)
            writing.append(it.key());
    }
    for (const QString &uid : std::as_const(writing)) {
        SyncEntry entry = *state_.find(uid);
        const SyncedVersion next = *entry.writing;
        entry.writing.reset();
        QString key = next.local.record.key;
        if (key.isEmpty())
            key = keyOfFileUid.value(next.local.record.uid.value_or(QString()));
        const auto local = local_.constFind(key);
        const bool written = local != local_.constEnd()
            && (next.local.record.key.isEmpty() || SyncMerge::holds(local->task, entry.local, next.local));
        if (written) {
            SyncEntry settled;
            static_cast<SyncedVersion &>(settled) = next;
            settled.local.record.key = key;
            state_.put(uid, settled);
        } else if (entry.href.isEmpty()) {
            // Never written: the listing, from the token before it, brings it again.
            state_.remove(uid);
        } else {
            state_.put(uid, entry);
        }
    }
    // Entries of a sync whose token was never kept: a listing by an older
    // token may leave out what became of them (Xandikos lists the changes
    // between two trees, so an object made and deleted between them is
    // not there), so the next listing is a full one.
    if (!writing.isEmpty())
        state_.setToken(QString());
}

void SyncWorker::assignUids()
{
    Run &run = *run_;
    QStringList keys = local_.keys();
    std::sort(keys.begin(), keys.end());
    QHash<QString, QString> uidOfKey;
    const auto claim = [&](const QString &key, const QString &uid) {
        run.keyOfUid.insert(uid, key);
        uidOfKey.insert(key, uid);
    };
    // A UID two files hold belongs to the one the entry names, or the first.
    QHash<QString, QString> entryOfKey;
    QHash<QString, QString> uidOfFileUid;
    for (auto it = state_.entries().constBegin(); it != state_.entries().constEnd(); ++it) {
        entryOfKey.insert(it->local.record.key, it.key());
        const QString fileUid = fileUidOf(it.key());
        if (fileUid != it.key())
            uidOfFileUid.insert(fileUid, it.key());
        const auto local = local_.constFind(it->local.record.key);
        if (local != local_.constEnd() && local->task.record.uid == fileUid && !run.keyOfUid.contains(it.key()))
            claim(it->local.record.key, it.key());
    }
    for (const QString &key : std::as_const(keys)) {
        const std::optional<QString> &fileUid = local_[key].task.record.uid;
        if (uidOfKey.contains(key) || !fileUid || fileUid->isEmpty())
            continue;
        const QString uid = uidOfFileUid.value(*fileUid, *fileUid);
        if (!run.keyOfUid.contains(uid))
            claim(key, uid);
    }
    for (const QString &key : std::as_const(keys)) {
        if (uidOfKey.contains(key))
            continue;
        // The UID given before (the server may have it already), the one
        // the task had when last synced (an editor may have dropped it), or
        // a new one.
        QString uid = state_.pendingUids().value(key);
        if (uid.isEmpty() || run.keyOfUid.contains(uid))
            uid = entryOfKey.value(key);
        if (uid.isEmpty() || run.keyOfUid.contains(uid))
            uid = newUid();
        state_.setPendingUid(key, uid);
        claim(key, uid);
        run.uidNotInFile.insert(uid);
    }
    const QStringList pending = state_.pendingUids().keys();
    for (const QString &key : pending) {
        if (!local_.contains(key) && !unreadable_.contains(key)) {
            state_.addDeletedPending(state_.pendingUids().value(key));
            state_.removePendingUid(key);
        }
    }
    int waiting = 0;
    for (auto it = run.keyOfUid.constBegin(); it != run.keyOfUid.constEnd(); ++it) {
        const SyncEntry *entry = state_.find(it.key());
        if (!entry || run.uidNotInFile.contains(it.key()) || !SyncMerge::sameFields(local_[it.value()].task, entry->local))
            ++waiting;
    }
    if (!tasksFolderMissing_) {
        for (auto it = state_.entries().constBegin(); it != state_.entries().constEnd(); ++it) {
            if (!run.keyOfUid.contains(it.key()) && !unreadable_.contains(it->local.record.key))
                ++waiting;
        }
    }
    run.waiting = waiting;
}

void SyncWorker::list(const QString &token, bool continuation)
{
    DavListingReply *reply = client_->syncCollection(collection_, token);
    await(reply, [this, reply, token, continuation] {
        Run &run = *run_;
        if (reply->error() == DavReply::Error::TokenRefused) {
            if (!token.isEmpty() && !continuation) {
                qCInfo(syncLog) << "The server refused the sync token; listing everything";
                return list(QString(), false);
            }
            // No sync-collection at all: etags, every time.
            noSyncCollection_ = true;
            run.listed.clear();
            run.removed.clear();
            return listEtags(DavClient::EtagListing::CalendarQuery);
        }
        if (reply->error() != DavReply::Error::None)
            return failWith(reply);
        if (!continuation)
            run.fullListing = token.isEmpty();
        for (const DavObject &object : reply->changed()) {
            const QString path = MultiStatus::pathKey(object.url);
            run.removed.remove(path);
            run.listed.insert(path, object);
        }
        for (const QUrl &url : reply->removed()) {
            const QString path = MultiStatus::pathKey(url);
            run.listed.remove(path);
            run.removed.insert(path);
        }
        const bool moved = reply->syncToken() != run.newToken;
        run.newToken = reply->syncToken();
        if (reply->isTruncated() && moved && ++run.continuations < kMostContinuations)
            return list(run.newToken, true);
        fetch();
    });
}

void SyncWorker::listEtags(DavClient::EtagListing how)
{
    DavListingReply *reply = client_->listEtags(collection_, how);
    await(reply, [this, reply, how] {
        Run &run = *run_;
        // A server that takes no calendar-query still lists by PROPFIND.
        if (reply->error() != DavReply::Error::None && how == DavClient::EtagListing::CalendarQuery
            && !isOffline(reply->error()) && reply->error() != DavReply::Error::Authentication)
            return listEtags(DavClient::EtagListing::Propfind);
        if (reply->error() != DavReply::Error::None)
            return failWith(reply);
        run.fullListing = true;
        run.newToken.clear();
        for (const DavObject &object : reply->changed())
            run.listed.insert(MultiStatus::pathKey(object.url), object);
        fetch();
    });
}

void SyncWorker::fetch()
{
    Run &run = *run_;
    qCDebug(syncLog) << "listed" << run.listed.size() << "objects," << run.removed.size() << "removed, at"
                     << run.clock.elapsed() << "ms";
    QSet<QString> wanted;
    for (auto it = run.listed.constBegin(); it != run.listed.constEnd(); ++it) {
        const QString uid = state_.uidAt(it.key());
        if (!uid.isEmpty()) {
            const SyncEntry *entry = state_.find(uid);
            if (!entry->etag.isEmpty() && entry->etag == it->etag)
                continue;
        } else if (state_.skipped().contains(it.key()) && state_.skipped().value(it.key()) == it->etag) {
            continue;
        }
        wanted.insert(it.key());
        run.toFetch.append(it->url);
    }
    // An object whose etag the server did not give when it was put there.
    for (auto it = state_.entries().constBegin(); it != state_.entries().constEnd(); ++it) {
        const QString path = MultiStatus::pathKey(it->href);
        if (it->etag.isEmpty() && !wanted.contains(path) && !run.removed.contains(path)
            && (!run.fullListing || run.listed.contains(path)))
            run.toFetch.append(it->href);
    }
    fetchNext();
}

void SyncWorker::fetchNext()
{
    Run &run = *run_;
    while (run.inFlight < kFetchesInFlight && run.fetchPos < run.toFetch.size()) {
        const QList<QUrl> batch = run.toFetch.mid(run.fetchPos, kFetchBatch);
        run.fetchPos += batch.size();
        ++run.inFlight;
        DavMultigetReply *reply = client_->multiget(collection_, batch);
        await(reply, [this, reply] {
            Run &run = *run_;
            --run.inFlight;
            if (reply->error() != DavReply::Error::None)
                return failWith(reply);
            run.objects += reply->objects();
            for (const QUrl &url : reply->oversized()) {
                const QString path = MultiStatus::pathKey(url);
                state_.setSkipped(path, run.listed.value(path).etag);
            }
            fetchNext();
        });
    }
    if (run.inFlight == 0 && run.fetchPos >= run.toFetch.size())
        fetched();
}

void SyncWorker::fetched()
{
    qCDebug(syncLog) << "fetched" << run_->objects.size() << "objects at" << run_->clock.elapsed() << "ms";
    buildItems();
    planAll();
    Run &run = *run_;
    qCDebug(syncLog) << "merged" << run.items.size() << "tasks at" << run.clock.elapsed() << "ms";

    // Many deletions here at once are more likely a server's mistake than
    // the user's wish: they wait for an answer.
    QSet<QString> removals;
    for (const Item &item : std::as_const(run.items)) {
        if (item.removalHere && !item.deferred)
            removals.insert(item.uid);
    }
    const int here = int(local_.size());
    if (!removals.isEmpty() && qsizetype(removals.size()) * 5 > here) {
        const auto &answer = run.request.deletionAnswer;
        if (!answer || !answer->first.contains(removals)) {
            SyncOutcome outcome;
            outcome.end = SyncOutcome::End::AwaitingAnswer;
            outcome.deletions = removals;
            outcome.tasksHere = here;
            outcome.waiting = run.waiting;
            return end(outcome);
        }
        if (!answer->second) {
            for (Item &item : run.items) {
                if (item.removalHere) {
                    item.keepHere = true;
                    plan(item);
                }
            }
        }
    }
    // The UIDs about to go to the server are kept first, so that after a
    // kill the same task goes up under the same UID.
    QString reason;
    if (!state_.save(&reason))
        return failWith(reason);
    push();
}

void SyncWorker::buildItems()
{
    Run &run = *run_;
    struct ServerInfo {
        ServerSide side;
        DavObject object;
    };
    QHash<QString, ServerInfo> server;
    for (const DavObject &object : std::as_const(run.objects)) {
        const QString path = MultiStatus::pathKey(object.url);
        QString refusal;
        const std::optional<VtodoText> text = VtodoText::read(object.data, &refusal);
        if (!text) {
            qCWarning(syncLog).noquote() << "Passed over" << object.url.toDisplayString() << ":" << refusal;
            state_.setSkipped(path, object.etag);
            continue;
        }
        const QString uid = text->fields().uid;
        // The address now holds another task: the one it held is gone.
        const QString before = state_.uidAt(path);
        if (!before.isEmpty() && before != uid && !server.contains(before))
            server.insert(before, {ServerSide::Gone, {}});
        if (const SyncEntry *entry = state_.find(uid); entry && MultiStatus::pathKey(entry->href) != path) {
            const QString old = MultiStatus::pathKey(entry->href);
            const bool stillThere = run.fullListing ? run.listed.contains(old) : !run.removed.contains(old);
            if (stillThere) {
                qCWarning(syncLog).noquote() << "Passed over" << object.url.toDisplayString()
                                             << ": a second object of the task" << uid;
                state_.setSkipped(path, object.etag);
                continue;
            }
        }
        if (server.contains(uid) && server.value(uid).side == ServerSide::Changed) {
            qCWarning(syncLog).noquote() << "Passed over" << object.url.toDisplayString()
                                         << ": a second object of the task" << uid;
            state_.setSkipped(path, object.etag);
            continue;
        }
        state_.removeSkipped(path);
        server.insert(uid, {ServerSide::Changed, object});
    }
    if (run.fullListing) {
        // An empty listing is more likely the server's mistake than a list
        // emptied: it deletes nothing here.
        if (!run.listed.isEmpty()) {
            for (auto it = state_.entries().constBegin(); it != state_.entries().constEnd(); ++it) {
                if (!run.listed.contains(MultiStatus::pathKey(it->href)) && !server.contains(it.key()))
                    server.insert(it.key(), {ServerSide::Gone, {}});
            }
        } else if (!state_.entries().isEmpty()) {
            qCWarning(syncLog) << "The server listed no tasks; nothing is deleted here";
        }
        const QStringList skipped = state_.skipped().keys();
        for (const QString &path : skipped) {
            if (!run.listed.contains(path))
                state_.removeSkipped(path);
        }
    } else {
        for (const QString &path : std::as_const(run.removed)) {
            const QString uid = state_.uidAt(path);
            if (!uid.isEmpty() && !server.contains(uid))
                server.insert(uid, {ServerSide::Gone, {}});
            state_.removeSkipped(path);
        }
    }
    run.objects.clear();
    // A task here may hold the stand-in of a UID it came down with, before
    // its entry was written.
    for (auto it = server.constBegin(); it != server.constEnd(); ++it) {
        const QString fileUid = fileUidOf(it.key());
        if (it->side == ServerSide::Changed && fileUid != it.key() && !run.keyOfUid.contains(it.key())
            && run.keyOfUid.contains(fileUid) && !run.uidNotInFile.contains(fileUid) && !state_.find(fileUid))
            run.keyOfUid.insert(it.key(), run.keyOfUid.take(fileUid));
    }

    for (auto it = run.keyOfUid.constBegin(); it != run.keyOfUid.constEnd(); ++it) {
        const QString &uid = it.key();
        const SyncedTask &task = local_[it.value()].task;
        const SyncEntry *entry = state_.find(uid);
        const auto info = server.constFind(uid);
        const bool notInFile = run.uidNotInFile.contains(uid);
        const bool changedHere = !entry || notInFile || entry->local.record.key != it.value()
            || !SyncMerge::sameFields(task, entry->local);
        if (!changedHere && info == server.constEnd())
            continue;
        Item item;
        item.uid = uid;
        if (entry)
            item.entry = *entry;
        item.local = task;
        item.uidInFile = !notInFile;
        item.server = info != server.constEnd() ? info->side : entry ? ServerSide::Unchanged : ServerSide::Absent;
        if (info != server.constEnd())
            item.object = info->object;
        run.items.append(std::move(item));
    }
    for (auto it = state_.entries().constBegin(); it != state_.entries().constEnd(); ++it) {
        // A task here that could not be read, or a Tasks folder that is not
        // there (a medium not mounted), is no deletion.
        if (run.keyOfUid.contains(it.key()) || unreadable_.contains(it->local.record.key) || tasksFolderMissing_)
            continue;
        Item item;
        item.uid = it.key();
        item.entry = *it;
        const auto info = server.constFind(it.key());
        item.server = info != server.constEnd() ? info->side : ServerSide::Unchanged;
        if (info != server.constEnd())
            item.object = info->object;
        run.items.append(std::move(item));
    }
    for (auto it = server.constBegin(); it != server.constEnd(); ++it) {
        if (it->side != ServerSide::Changed || run.keyOfUid.contains(it.key()) || state_.find(it.key()))
            continue;
        Item item;
        item.uid = it.key();
        item.server = ServerSide::Changed;
        item.object = it->object;
        item.deleteThere = state_.deletedPending().contains(it.key());
        run.items.append(std::move(item));
    }
}

void SyncWorker::planAll()
{
    for (Item &item : run_->items)
        plan(item);
}

void SyncWorker::plan(Item &item)
{
    item.writes.clear();
    item.removalHere = false;
    item.push = Push::None;
    item.result.reset();
    item.dropEntry = false;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const std::optional<VtodoText> base = item.entry ? VtodoText::read(item.entry->text) : std::nullopt;
    std::optional<VtodoText> server;
    QUrl url;
    QString etag;
    if (item.server == ServerSide::Unchanged) {
        server = base;
        url = item.entry->href;
        etag = item.entry->etag;
    } else if (item.server == ServerSide::Changed) {
        server = VtodoText::read(item.object.data);
        url = item.object.url;
        etag = item.object.etag;
    }
    if ((item.server == ServerSide::Unchanged || item.server == ServerSide::Changed) && !server) {
        qCWarning(syncLog) << "The task" << item.uid << "cannot be read as the server holds it";
        item.deferred = true;
        return;
    }

    if (!item.local) {
        if (item.deleteThere) {
            item.push = Push::Delete;
            item.pushUrl = url;
            item.pushEtag = etag;
        } else if (item.server == ServerSide::Unchanged) {
            // Deleted here.
            item.push = Push::Delete;
            item.pushUrl = url;
            item.pushEtag = etag;
            item.dropEntry = true;
        } else if (item.server == ServerSide::Changed) {
            // New on the server, or changed there after it was deleted here:
            // it comes (back) here.
            SyncedTask task = SyncMerge::taskOf(server->fields());
            task.record.uid = fileUidOf(item.uid);
            item.writes.append({LocalWrite::Kind::Save, task, std::nullopt, 0});
            item.result = entryOf(url, etag, server->bytes(), task);
        } else {
            item.dropEntry = item.entry.has_value();
        }
        return;
    }

    const SyncedTask &local = *item.local;
    SyncedTask here = local;
    here.record.uid = fileUidOf(item.uid);
    const auto saveHere = [&item, &local](const SyncedTask &task) {
        if (task != local)
            item.writes.append({LocalWrite::Kind::Save, task, local, 0});
    };

    if (item.server == ServerSide::Gone) {
        if (item.entry && SyncMerge::sameFields(local, item.entry->local) && !item.keepHere) {
            item.writes.append({LocalWrite::Kind::Remove, {}, local, 0});
            item.removalHere = true;
            item.dropEntry = true;
            return;
        }
        // Changed here after it was deleted there: the change wins, and goes
        // up again where it was, with what other clients kept in it.
        item.push = Push::Create;
        item.pushUrl = item.entry->href;
        item.pushBytes = base ? base->withFields(SyncMerge::fieldsOf(here, item.uid), now).bytes
                              : VtodoText::created(SyncMerge::fieldsOf(here, item.uid), now).bytes;
        saveHere(here);
        item.result = entryOf(item.pushUrl, QString(), item.pushBytes, here);
        return;
    }

    if (item.server == ServerSide::Absent) {
        // New here, or never reached the server.
        const VtodoWrite made = VtodoText::created(SyncMerge::fieldsOf(here, item.uid), now);
        const std::optional<VtodoText> back = VtodoText::read(made.bytes);
        if (back && back->fields().uid != item.uid) {
            // A UID no object can hold: the task gets the one it was given.
            if (!item.uidInFile)
                state_.setPendingUid(local.record.key, back->fields().uid);
            item.uid = back->fields().uid;
            item.uidInFile = false;
            here.record.uid = fileUidOf(item.uid);
        }
        item.push = Push::Create;
        if (item.pushUrl.isEmpty())
            item.pushUrl = newObjectUrl(item.uid);
        item.pushBytes = made.bytes;
        saveHere(here);
        item.result = entryOf(item.pushUrl, QString(), item.pushBytes, here);
        return;
    }

    // Both sides have it.
    SyncedTask merged = here;
    bool conflict = false;
    if (item.server == ServerSide::Changed && item.entry && base) {
        TaskFields written;
        if (!SyncMerge::sameFields(local, item.entry->local)) {
            const std::optional<VtodoText> back =
                VtodoText::read(server->withFields(SyncMerge::fieldsOf(here, item.uid), now).bytes);
            if (back)
                written = back->fields();
        }
        SyncMerge::Outcome outcome = SyncMerge::merge(base->fields(), item.entry->local, server->fields(), here, written);
        merged = std::move(outcome.task);
        conflict = outcome.conflict;
    }
    // Otherwise the server's object is as last agreed, or one of this UID
    // that the task here never synced with: the task here goes up.
    const QByteArray bytes = server->withFields(SyncMerge::fieldsOf(merged, item.uid), now).bytes;
    if (bytes != server->bytes()) {
        item.push = Push::Update;
        item.pushUrl = url;
        item.pushBytes = bytes;
        item.pushEtag = etag;
    }
    if (conflict) {
        // Kept once: a copy of the same version already here is enough.
        bool kept = false;
        for (const QString &key : std::as_const(allKeys_)) {
            if (!kept && TaskStore::isConflictCopy(key) && TaskStore::taskKeyOf(key) == local.record.key) {
                const std::optional<SyncedTask> copy = tasks_.read(key);
                kept = copy && SyncMerge::sameFields(*copy, local);
            }
        }
        if (!kept) {
            SyncedTask copy = here;
            copy.record.key = conflictKeyFor(local.record.key);
            item.writes.append({LocalWrite::Kind::ConflictCopy, copy, local, 0});
        }
    }
    saveHere(merged);
    item.result = entryOf(url, etag, bytes, merged);
}

void SyncWorker::push()
{
    run_->pushPos = 0;
    pushNext();
}

void SyncWorker::pushNext()
{
    Run &run = *run_;
    while (run.inFlight < kPushesInFlight && run.pushPos < run.items.size()) {
        const int index = int(run.pushPos++);
        const Item &item = run.items[index];
        if (!item.deferred && item.push != Push::None)
            send(index);
    }
    if (run.inFlight == 0 && run.pushPos >= run.items.size())
        writeHere();
}

void SyncWorker::send(int index)
{
    Run &run = *run_;
    const Item &item = run.items[index];
    DavObjectReply *reply = nullptr;
    switch (item.push) {
    case Push::Create:
        reply = client_->create(item.pushUrl, item.pushBytes);
        break;
    case Push::Update:
        reply = client_->update(item.pushUrl, item.pushBytes, item.pushEtag);
        break;
    case Push::Delete:
        reply = client_->remove(item.pushUrl, item.pushEtag);
        break;
    case Push::None:
        return;
    }
    ++run.inFlight;
    await(reply, [this, index, reply] {
        --run_->inFlight;
        pushed(index, reply);
    });
}

void SyncWorker::pushed(int index, DavObjectReply *reply)
{
    Item &item = run_->items[index];
    switch (reply->error()) {
    case DavReply::Error::None:
        item.pushed = true;
        item.created = item.created || item.push == Push::Create;
        if (item.result)
            item.result->etag = reply->etag();
        break;
    case DavReply::Error::PreconditionFailed:
    case DavReply::Error::NotFound:
        return recheck(index);
    default:
        return failWith(reply);
    }
    pushNext();
}

void SyncWorker::recheck(int index)
{
    Run &run = *run_;
    ++run.inFlight;
    DavObjectReply *reply = client_->get(run.items[index].pushUrl);
    await(reply, [this, index, reply] {
        Run &run = *run_;
        --run.inFlight;
        Item &item = run.items[index];
        const bool again = ++item.attempts < kMostAttempts;
        const Push was = item.push;
        item.push = Push::None;
        if (reply->error() == DavReply::Error::NotFound) {
            // Deleted there: a change here goes up again; a deletion is done.
            if (was == Push::Update && again) {
                item.server = ServerSide::Gone;
                plan(item);
            } else if (was != Push::Delete) {
                item.deferred = true;
            }
        } else if (reply->error() != DavReply::Error::None) {
            return failWith(reply);
        } else if (was != Push::Delete && reply->data() == item.pushBytes && !reply->etag().isEmpty()) {
            // The request went through and only its answer was lost.
            item.result->etag = reply->etag();
            item.pushed = true;
            item.created = item.created || was == Push::Create;
        } else {
            const std::optional<VtodoText> text = VtodoText::read(reply->data());
            if (!text || !again) {
                item.deferred = true;
            } else if (text->fields().uid != item.uid) {
                // Another task holds the name: a new task goes under another.
                item.deferred = was != Push::Create || item.entry.has_value();
                if (!item.deferred) {
                    item.pushUrl = newObjectUrl(item.uid + QUuid::createUuid().toString());
                    plan(item);
                }
            } else {
                // Changed there meanwhile: merged again with what it holds now.
                item.server = ServerSide::Changed;
                item.object = {reply->objectUrl(), reply->etag(), reply->data()};
                plan(item);
            }
        }
        if (!item.deferred && item.push != Push::None)
            send(index);
        else
            pushNext();
    });
}

void SyncWorker::writeHere()
{
    Run &run = *run_;
    qCDebug(syncLog) << "sent the changes at" << run.clock.elapsed() << "ms";
    run.writes.clear();
    bool journaled = false;
    for (qsizetype i = 0; i < run.items.size(); ++i) {
        Item &item = run.items[i];
        if (item.deferred)
            continue;
        for (LocalWrite write : item.writes) {
            // What a save brings here is noted first: after a kill the
            // next start tells from the files whether it was written.
            if (write.kind == LocalWrite::Kind::Save && item.result) {
                SyncEntry entry = item.entry.value_or(SyncEntry{});
                SyncedVersion next = *item.result;
                next.local = write.task;
                entry.writing = next;
                state_.put(item.uid, entry);
                item.journaled = journaled = true;
            }
            write.group = int(i);
            run.writes.append(std::move(write));
        }
    }
    if (run.writes.isEmpty())
        return conclude({});
    QString reason;
    if (journaled && !state_.save(&reason))
        return failWith(reason);
    qCDebug(syncLog) << "noted what goes here at" << run.clock.elapsed() << "ms";
    QMetaObject::invokeMethod(engine_, [engine = engine_, writes = run.writes] { engine->applyWrites(writes); },
                              Qt::QueuedConnection);
}

void SyncWorker::writesApplied(const QList<LocalWriteResult> &results)
{
    if (run_)
        conclude(results);
}

void SyncWorker::conclude(const QList<LocalWriteResult> &results)
{
    Run &run = *run_;
    qCDebug(syncLog) << "wrote" << results.size() << "changes here at" << run.clock.elapsed() << "ms";
    QSet<int> unfinished;
    QHash<int, SyncedTask> saved;
    QString failure;
    for (qsizetype i = 0; i < run.writes.size(); ++i) {
        const LocalWrite &write = run.writes[i];
        const LocalWriteResult result = results.value(i);
        if (result.outcome != LocalWriteResult::Outcome::Done) {
            unfinished.insert(write.group);
            if (result.outcome == LocalWriteResult::Outcome::Failed && failure.isEmpty())
                failure = result.error;
        } else if (write.kind == LocalWrite::Kind::Save) {
            // As the file reads back: the store may have cut or trimmed a value.
            saved.insert(write.group, result.written.value_or(write.task));
            saved[write.group].record.key = result.key;
        }
    }
    int waiting = 0;
    for (qsizetype i = 0; i < run.items.size(); ++i) {
        const Item &item = run.items[i];
        // What did not go through stays as last agreed: the next sync finds
        // the same differences and merges them again.
        if (item.deferred || unfinished.contains(int(i))) {
            ++waiting;
            if (item.journaled && item.entry)
                state_.put(item.uid, *item.entry);
            else if (item.journaled)
                state_.remove(item.uid);
            continue;
        }
        if (item.dropEntry)
            state_.remove(item.uid);
        if (item.result) {
            SyncEntry entry = *item.result;
            if (saved.contains(int(i)))
                entry.local = saved.value(int(i));
            state_.put(item.uid, entry);
        }
        if (item.local && !item.uidInFile)
            state_.removePendingUid(item.local->record.key);
    }
    if (waiting > 0) {
        // The token stands for every change the listing named, and some are
        // not in: the next sync lists everything again.
        return finishWith(QString(), failure, waiting);
    }
    // An object this sync made is newer than the listing's token, and some
    // servers never tell of one deleted after it (Xandikos lists the changes
    // between two trees, so an object made and deleted between them is not
    // there): the token is taken past them, when they are all it lists.
    const bool made = std::any_of(run.items.cbegin(), run.items.cend(),
                                  [](const Item &item) { return item.created; });
    if (!made || run.newToken.isEmpty())
        return finishWith(run.newToken, failure, waiting);
    DavListingReply *reply = client_->syncCollection(collection_, run.newToken);
    await(reply, [this, reply, failure, waiting] {
        // Without it, the entries this sync made may be newer than the
        // token: the next listing is a full one.
        QString token;
        if (reply->error() == DavReply::Error::None && !reply->isTruncated()) {
            const QList<DavObject> changed = reply->changed();
            const bool onlyOurs = std::all_of(changed.cbegin(), changed.cend(), [this](const DavObject &object) {
                const SyncEntry *entry = state_.find(state_.uidAt(MultiStatus::pathKey(object.url)));
                return entry && !entry->etag.isEmpty() && entry->etag == object.etag;
            });
            if (onlyOurs)
                token = reply->syncToken();
        }
        finishWith(token, failure, waiting);
    });
}

void SyncWorker::finishWith(const QString &token, const QString &failure, int waiting)
{
    state_.setToken(token);
    // This listing came from a token older than any of them.
    if (waiting == 0)
        state_.clearDeletedPending();
    QString reason;
    if (!state_.save(&reason)) {
        qCWarning(syncLog).noquote() << "Cannot write the sync's state:" << reason;
        return failWith(SyncEngine::tr("The sync's state could not be written: %1").arg(reason));
    }
    SyncOutcome outcome;
    outcome.end = failure.isEmpty() ? SyncOutcome::End::Synced : SyncOutcome::End::Failed;
    outcome.failure = failure;
    outcome.waiting = waiting;
    end(outcome);
}

void SyncWorker::failWith(const DavReply *reply)
{
    SyncOutcome outcome;
    outcome.end = isOffline(reply->error()) ? SyncOutcome::End::Offline : SyncOutcome::End::Failed;
    outcome.error = reply->error();
    outcome.failure = reply->errorString();
    outcome.retryAfter = reply->retryAfter();
    outcome.waiting = run_->waiting;
    end(outcome);
}

void SyncWorker::failWith(const QString &failure)
{
    SyncOutcome outcome;
    outcome.end = SyncOutcome::End::Failed;
    outcome.failure = failure;
    outcome.waiting = run_->waiting;
    end(outcome);
}

void SyncWorker::end(SyncOutcome outcome)
{
    qCDebug(syncLog) << "ended at" << run_->clock.elapsed() << "ms";
    // Whatever is still in flight belongs to this sync, and is let go.
    ++generation_;
    run_.reset();
    QMetaObject::invokeMethod(engine_, [engine = engine_, outcome] { engine->finish(outcome); }, Qt::QueuedConnection);
}

QUrl SyncWorker::newObjectUrl(const QString &uid) const
{
    return DavClient::childUrl(collection_, (isPlainName(uid) ? uid : hashName(uid)) + QLatin1String(".ics"));
}

QString SyncWorker::conflictKeyFor(const QString &key)
{
    QDateTime when = clock_();
    for (;;) {
        const QString copy = SyncEngine::conflictKey(key, when);
        if (!allKeys_.contains(copy) && !run_->conflictKeys.contains(copy)) {
            run_->conflictKeys.insert(copy);
            return copy;
        }
        when = when.addSecs(1);
    }
}
