#pragma once

#include "caldav/SyncedTasks.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

class DataFolder;

// One version of a task both sides hold: the server's object and the task
// here.
struct SyncedVersion {
    QUrl href;
    QString etag;
    // The object's text as the server held it: the base of the next merge.
    QByteArray text;
    // The task here, key and all, as it was then.
    SyncedTask local;

    bool operator==(const SyncedVersion &) const = default;
};

// What the two sides last agreed on for one task (no href: nothing yet),
// and while a change from the server is being written here, the version it
// leads to: once the task's files hold it, it is the one agreed on.
struct SyncEntry : SyncedVersion {
    std::optional<SyncedVersion> writing;

    bool operator==(const SyncEntry &) const = default;
};

// The sync's memory of one task list, in the Sync folder beside Tasks: the
// entries by UID, kept in files named by a hash of the UID (so that no
// server's UID ever becomes part of a file name), the collection's sync
// token, and the UIDs given to new tasks here before the server had them.
// Every file is replaced crash-safely; the collection's file goes last, so
// that a token never stands for entries not yet written.
class SyncState {
public:
    static constexpr char kFolderName[] = "Sync";
    static QString folderOf(const DataFolder &folder);

    explicit SyncState(QString folder);

    const QString &folder() const { return folder_; }

    // What the folder holds for this collection. Nothing for another
    // collection's state, or none; an entry file that cannot be read loses
    // the token too, so that the next listing is a full one.
    void load(const QUrl &collection);
    // Writes what changed since the last load or save; false with the
    // system's reason when a file could not be written.
    bool save(QString *reason);

    const QHash<QString, SyncEntry> &entries() const { return entries_; }
    const SyncEntry *find(const QString &uid) const;
    void put(const QString &uid, const SyncEntry &entry);
    void remove(const QString &uid);
    // The UID whose entry has this address (MultiStatus::pathKey), or none.
    QString uidAt(const QString &pathKey) const { return byPath_.value(pathKey); }

    const QString &token() const { return token_; }
    void setToken(const QString &token);

    // Objects on the server that are no task the program reads, by pathKey,
    // with the etag they had: fetched again only once they change.
    const QHash<QString, QString> &skipped() const { return skipped_; }
    void setSkipped(const QString &pathKey, const QString &etag);
    void removeSkipped(const QString &pathKey);

    // UIDs given to new tasks here (by key) that their files do not hold yet.
    const QHash<QString, QString> &pendingUids() const { return pendingUids_; }
    void setPendingUid(const QString &key, const QString &uid);
    void removePendingUid(const QString &key);
    // The UIDs of such tasks deleted here before a sync went through: the
    // server may have taken them meanwhile, and then deletes them too.
    const QSet<QString> &deletedPending() const { return deletedPending_; }
    void addDeletedPending(const QString &uid);
    void clearDeletedPending();

private:
    static int bucketOf(const QString &uid);
    QString bucketPath(int bucket) const;
    QString collectionPath() const;
    bool loadBucket(int bucket);
    void reset();

    QString folder_;
    QUrl collection_;
    QHash<QString, SyncEntry> entries_;
    QHash<QString, QString> byPath_;
    QString token_;
    QHash<QString, QString> skipped_;
    QHash<QString, QString> pendingUids_;
    QSet<QString> deletedPending_;
    QSet<int> dirtyBuckets_;
    bool collectionDirty_ = false;
};
