/*
 * Holds the sync's memory in hashes and mirrors it to CBOR files: one for the collection and up to
 * 256 for the entries, spread by a hash of the UID. load comes first, as it sets the collection
 * that save writes down and fills the hashes. After that the setters, put and remove change memory
 * only and mark what they touched as dirty, and save writes the dirty buckets, then the
 * collection's file. byPath_ is not stored: load rebuilds it from the entries, and put and remove
 * keep it in step.
 */
#include "caldav/SyncState.h"

#include "caldav/DavLog.h"
#include "caldav/MultiStatus.h"
#include "store/DataFolder.h"
#include "store/FileIo.h"
#include "store/FileReplacement.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cerrno>

namespace {

// Files of another layout are not read as this one.
constexpr qint64 kFormat = 1;
// One bucket for each value of the single byte bucketOf returns, 0 to 255. The two change
// together, as does the two-digit file name in bucketPath.
constexpr int kBuckets = 256;
// An entry file holds a few hundred objects' texts of at most a megabyte.
constexpr qint64 kMaxFileSize = 1024 * 1024 * 1024;

const QString kFormatKey = QStringLiteral("format");

// No value is written as undefined, not as empty text, so that the two stay apart after a reload;
// sameFields would otherwise see a change nobody made.
QCborValue optionalText(const std::optional<QString> &text)
{
    return text ? QCborValue(*text) : QCborValue(QCborSimpleType::Undefined);
}

// A key the map lacks also reads as undefined and so gives no value, while an empty string stays
// an empty string.
std::optional<QString> optionalText(const QCborValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

QCborMap encodeTask(const SyncedTask &task)
{
    const TaskRecord &r = task.record;
    QCborMap map;
    map[QStringLiteral("key")] = r.key;
    map[QStringLiteral("title")] = r.title;
    map[QStringLiteral("completed")] = r.completed;
    map[QStringLiteral("priority")] = r.priority;
    map[QStringLiteral("due")] = optionalText(r.due);
    map[QStringLiteral("repeat")] = optionalText(r.repeat);
    map[QStringLiteral("reminded")] = optionalText(r.reminded);
    map[QStringLiteral("snoozed")] = optionalText(r.snoozed);
    map[QStringLiteral("uid")] = optionalText(r.uid);
    map[QStringLiteral("details")] = task.details;
    return map;
}

// The keys must match those of encodeTask letter for letter: one that is missing gives an empty
// text or false here, without an error.
SyncedTask decodeTask(const QCborMap &map)
{
    SyncedTask task;
    TaskRecord &r = task.record;
    r.key = map.value(QStringLiteral("key")).toString();
    r.title = map.value(QStringLiteral("title")).toString();
    r.completed = map.value(QStringLiteral("completed")).toBool();
    r.priority = map.value(QStringLiteral("priority")).toString();
    r.due = optionalText(map.value(QStringLiteral("due")));
    r.repeat = optionalText(map.value(QStringLiteral("repeat")));
    r.reminded = optionalText(map.value(QStringLiteral("reminded")));
    r.snoozed = optionalText(map.value(QStringLiteral("snoozed")));
    r.uid = optionalText(map.value(QStringLiteral("uid")));
    task.details = map.value(QStringLiteral("details")).toString();
    return task;
}

// Covers only what a SyncedVersion has. The `writing` part of a SyncEntry is added by save and
// read by loadBucket, each with a second call for the nested version.
QCborMap encodeVersion(const SyncedVersion &version)
{
    QCborMap value;
    value[QStringLiteral("href")] = version.href.toString(QUrl::FullyEncoded);
    value[QStringLiteral("etag")] = version.etag;
    value[QStringLiteral("text")] = version.text;
    value[QStringLiteral("local")] = encodeTask(version.local);
    return value;
}

SyncedVersion decodeVersion(const QCborMap &value)
{
    SyncedVersion version;
    version.href = QUrl(value.value(QStringLiteral("href")).toString(), QUrl::StrictMode);
    version.etag = value.value(QStringLiteral("etag")).toString();
    version.text = value.value(QStringLiteral("text")).toByteArray();
    version.local = decodeTask(value.value(QStringLiteral("local")).toMap());
    return version;
}

QCborMap textMap(const QHash<QString, QString> &hash)
{
    QCborMap map;
    for (auto it = hash.constBegin(); it != hash.constEnd(); ++it)
        map[it.key()] = it.value();
    return map;
}

// A value that is no map gives an empty hash, and pairs that are not text on both sides are
// dropped, so a damaged part costs only itself.
QHash<QString, QString> textHash(const QCborValue &value)
{
    QHash<QString, QString> hash;
    const QCborMap map = value.toMap();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (it.key().isString() && it.value().isString())
            hash.insert(it.key().toString(), it.value().toString());
    }
    return hash;
}

// The file's map, or nothing when it is missing (*missing set) or unreadable.
std::optional<QCborMap> readMap(const QString &path, bool *missing)
{
    int error = 0;
    const std::optional<QByteArray> bytes = FileIo::tryReadBytes(path, &error, kMaxFileSize);
    *missing = !bytes && error == ENOENT;
    if (!bytes) {
        if (!*missing)
            qCWarning(syncLog).noquote() << "Cannot read" << path << qt_error_string(error);
        return std::nullopt;
    }
    QCborParserError parsed;
    const QCborValue value = QCborValue::fromCbor(*bytes, &parsed);
    // A map without the format key gives 0 here, which is not 1, so it is passed over as well.
    // *missing stays false then, which is how loadBucket tells damage from a file that was never
    // there.
    if (parsed.error != QCborError::NoError || !value.isMap()
        || value.toMap().value(kFormatKey).toInteger() != kFormat) {
        qCWarning(syncLog).noquote() << "Passed over" << path << "of another layout or damaged";
        return std::nullopt;
    }
    return value.toMap();
}

} // namespace

QString SyncState::folderOf(const DataFolder &folder)
{
    return folder.path() + QLatin1String(kFolderName);
}

SyncState::SyncState(QString folder)
    : folder_(std::move(folder))
{
}

// The hash must give the same byte in every run, as it decides which file an entry is in; qHash,
// which may be seeded per process, would not do. The cast keeps the byte positive where char is
// signed: 0xc3 is bucket 195, not -61.
int SyncState::bucketOf(const QString &uid)
{
    return uchar(QCryptographicHash::hash(uid.toUtf8(), QCryptographicHash::Sha256).at(0));
}

// Two hex digits padded with a zero: bucket 10 is tasks-0a.cbor, bucket 195 is tasks-c3.cbor.
QString SyncState::bucketPath(int bucket) const
{
    return folder_ + QStringLiteral("/tasks-%1.cbor").arg(bucket, 2, 16, QLatin1Char('0'));
}

QString SyncState::collectionPath() const
{
    return folder_ + QStringLiteral("/collection.cbor");
}

// Leaves collection_ alone, so load sets it before calling this. The empty token makes the next
// listing a full one.
void SyncState::reset()
{
    entries_.clear();
    byPath_.clear();
    token_.clear();
    skipped_.clear();
    pendingUids_.clear();
    deletedPending_.clear();
    // Whatever another collection left goes at the next save.
    for (int bucket = 0; bucket < kBuckets; ++bucket)
        dirtyBuckets_.insert(bucket);
    collectionDirty_ = true;
}

void SyncState::load(const QUrl &collection)
{
    collection_ = collection;
    entries_.clear();
    byPath_.clear();
    dirtyBuckets_.clear();
    collectionDirty_ = false;
    // What a kill left of a write; only the engine writes here.
    FileReplacement::recoverInterrupted(folder_);
    bool missing = false;
    const std::optional<QCborMap> map = readMap(collectionPath(), &missing);
    // Both sides of the comparison are the fully encoded URL, as save writes it. Without a
    // matching collection file the entry files are not even read, however sound they are.
    if (!map || map->value(QStringLiteral("collection")).toString() != collection.toString(QUrl::FullyEncoded)) {
        if (map)
            qCInfo(syncLog).noquote() << "The sync state is for another task list; starting afresh";
        reset();
        return;
    }
    token_ = map->value(QStringLiteral("token")).toString();
    skipped_ = textHash(map->value(QStringLiteral("skipped")));
    pendingUids_ = textHash(map->value(QStringLiteral("pendingUids")));
    for (const QCborValue uid : map->value(QStringLiteral("deletedPending")).toArray())
        deletedPending_.insert(uid.toString());
    for (int bucket = 0; bucket < kBuckets; ++bucket) {
        // Entries read before the bad one stay in memory. Being dirty, the bucket is written anew
        // at the next save with those and whatever the sync adds.
        if (!loadBucket(bucket)) {
            // Its tasks are matched by UID again through a full listing.
            token_.clear();
            collectionDirty_ = true;
            dirtyBuckets_.insert(bucket);
        }
    }
}

bool SyncState::loadBucket(int bucket)
{
    bool missing = false;
    const std::optional<QCborMap> map = readMap(bucketPath(bucket), &missing);
    // A missing file is no failure: save removes the file of a bucket that has no entries.
    if (!map)
        return missing;
    const QCborMap entries = map->value(QStringLiteral("entries")).toMap();
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        const QCborMap value = it.value().toMap();
        const QString uid = it.key().toString();
        SyncEntry entry;
        static_cast<SyncedVersion &>(entry) = decodeVersion(value);
        if (value.contains(QStringLiteral("writing")))
            entry.writing = decodeVersion(value.value(QStringLiteral("writing")).toMap());
        // save files each entry by bucketOf, so one found in the wrong file would be written to
        // another bucket, and only if that one is dirty. An entry without an address is valid only
        // while its first version is being written here.
        if (uid.isEmpty() || bucketOf(uid) != bucket || (entry.href.isEmpty() && !entry.writing))
            return false;
        if (!entry.href.isEmpty())
            byPath_.insert(MultiStatus::pathKey(entry.href), uid);
        // Comes after the byPath_ insert, which still needs the href that the move takes away.
        entries_.insert(uid, std::move(entry));
    }
    return true;
}

bool SyncState::save(QString *reason)
{
    // Any dirty bucket leads to writing the collection's file too, even if collectionDirty_ is
    // false.
    if (dirtyBuckets_.isEmpty() && !collectionDirty_)
        return true;
    if (!QDir().mkpath(folder_)) {
        *reason = QStringLiteral("cannot make the folder %1").arg(folder_);
        return false;
    }
    // Sorts the entries into their buckets in one pass over entries_, skipping those whose file is
    // not to be written.
    QList<QCborMap> buckets(kBuckets);
    for (auto it = entries_.constBegin(); it != entries_.constEnd(); ++it) {
        const int bucket = bucketOf(it.key());
        if (!dirtyBuckets_.contains(bucket))
            continue;
        QCborMap value = encodeVersion(*it);
        if (it->writing)
            value[QStringLiteral("writing")] = encodeVersion(*it->writing);
        buckets[bucket][it.key()] = value;
    }
    for (const int bucket : std::as_const(dirtyBuckets_)) {
        const QString path = bucketPath(bucket);
        if (buckets[bucket].isEmpty()) {
            QFile file(path);
            // remove also returns false when there was no file, as for most buckets after a reset;
            // only a file still there is an error.
            if (!file.remove() && file.exists()) {
                *reason = file.errorString();
                return false;
            }
            continue;
        }
        QCborMap map;
        map[kFormatKey] = kFormat;
        map[QStringLiteral("entries")] = buckets[bucket];
        if (!FileIo::saveAtomically(path, map.toCborValue().toCbor(), reason))
            return false;
    }
    // Cleared only once every bucket is written: after a failure midway the next save does them
    // all again.
    dirtyBuckets_.clear();
    QCborMap map;
    map[kFormatKey] = kFormat;
    map[QStringLiteral("collection")] = collection_.toString(QUrl::FullyEncoded);
    map[QStringLiteral("token")] = token_;
    map[QStringLiteral("skipped")] = textMap(skipped_);
    map[QStringLiteral("pendingUids")] = textMap(pendingUids_);
    QCborArray deleted;
    for (const QString &uid : std::as_const(deletedPending_))
        deleted.append(uid);
    map[QStringLiteral("deletedPending")] = deleted;
    if (!FileIo::saveAtomically(collectionPath(), map.toCborValue().toCbor(), reason)) {
        // The buckets are no longer dirty at this point, so without this mark the next save could
        // return early and leave the old collection file in place.
        collectionDirty_ = true;
        return false;
    }
    collectionDirty_ = false;
    return true;
}

// The pointer leads into entries_ and is good only until the next put or remove; settleWrites
// copies the entry for that reason.
const SyncEntry *SyncState::find(const QString &uid) const
{
    const auto found = entries_.constFind(uid);
    return found == entries_.constEnd() ? nullptr : &*found;
}

void SyncState::put(const QString &uid, const SyncEntry &entry)
{
    if (const SyncEntry *old = find(uid)) {
        // An equal entry leaves its bucket clean, so a sync that changed nothing rewrites no file.
        if (*old == entry)
            return;
        // The old address is dropped only while it still leads to this UID. If task B was put at
        // A's address first, moving A elsewhere must not take B out of the index.
        if (!old->href.isEmpty() && byPath_.value(MultiStatus::pathKey(old->href)) == uid)
            byPath_.remove(MultiStatus::pathKey(old->href));
    }
    entries_.insert(uid, entry);
    if (!entry.href.isEmpty())
        byPath_.insert(MultiStatus::pathKey(entry.href), uid);
    dirtyBuckets_.insert(bucketOf(uid));
}

void SyncState::remove(const QString &uid)
{
    const auto found = entries_.constFind(uid);
    if (found == entries_.constEnd())
        return;
    // Taken before the erase, which makes `found` invalid.
    const QString path = MultiStatus::pathKey(found->href);
    if (!found->href.isEmpty() && byPath_.value(path) == uid)
        byPath_.remove(path);
    entries_.erase(found);
    dirtyBuckets_.insert(bucketOf(uid));
}

void SyncState::setToken(const QString &token)
{
    if (token_ == token)
        return;
    token_ = token;
    collectionDirty_ = true;
}

void SyncState::setSkipped(const QString &pathKey, const QString &etag)
{
    // value gives an empty text for an unknown path too, so without the contains check an object
    // with an empty etag would never be noted.
    if (skipped_.value(pathKey) == etag && skipped_.contains(pathKey))
        return;
    skipped_.insert(pathKey, etag);
    collectionDirty_ = true;
}

void SyncState::removeSkipped(const QString &pathKey)
{
    if (skipped_.remove(pathKey))
        collectionDirty_ = true;
}

void SyncState::setPendingUid(const QString &key, const QString &uid)
{
    // assignUids calls this at each sync for every task whose file lacks a UID; the same UID again
    // costs no write.
    if (pendingUids_.value(key) == uid)
        return;
    pendingUids_.insert(key, uid);
    collectionDirty_ = true;
}

void SyncState::removePendingUid(const QString &key)
{
    if (pendingUids_.remove(key))
        collectionDirty_ = true;
}

void SyncState::addDeletedPending(const QString &uid)
{
    if (deletedPending_.contains(uid))
        return;
    deletedPending_.insert(uid);
    collectionDirty_ = true;
}

void SyncState::clearDeletedPending()
{
    // finishWith calls this whenever nothing is left waiting, so without this check each such sync
    // would rewrite the collection's file.
    if (deletedPending_.isEmpty())
        return;
    deletedPending_.clear();
    collectionDirty_ = true;
}
