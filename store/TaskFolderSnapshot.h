#pragma once

#include "store/FileIo.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

// The bytes of the Tasks folder's profile files as the last start read them,
// each with the status its file had, kept in the user's cache folder. A start
// then opens only the files whose status differs: a look at a file's status
// costs a fraction of reading it. A file changed shortly before it was read
// is not kept, since a second change within the file system's clock step
// could leave its status as it was.
class TaskFolderSnapshot {
public:
    struct File {
        FileStatus status;
        QByteArray bytes;
    };

    // The snapshot kept for this Tasks folder, in the user's cache folder.
    static QString pathFor(const QString &tasksFolder);
    // The snapshot at path; an empty one when there is none, or the file is
    // not one, or is damaged.
    static TaskFolderSnapshot load(const QString &path);
    static TaskFolderSnapshot fromBytes(const QByteArray &bytes);
    QByteArray toBytes() const;
    // Replaces the file at path, unless something that is no snapshot is
    // there. False when it could not be written.
    bool save(const QString &path) const;

    // The profile file's bytes, when its status is the one kept.
    std::optional<QByteArray> bytesOf(const QString &name, const FileStatus &status) const;
    // Keeps a file's bytes in place of what was kept of it, unless it changed
    // too recently to be told apart from a later change by its status (see
    // trustChangesBefore); then nothing is kept of it. True when kept.
    bool keep(const QString &name, const FileStatus &status, const QByteArray &bytes);
    // Drops the files not named.
    void keepOnly(const QSet<QString> &names);
    // Whether keep or keepOnly changed it since it was made or loaded.
    bool changed() const { return changed_; }
    // Files whose status changed at or after this time (ns since the epoch)
    // are not kept: by default a few seconds before the snapshot was made or
    // loaded, which is before the files it takes were looked at.
    void trustChangesBefore(qint64 ns) { trustedBeforeNs_ = ns; }
    // The time to trust changes before, for a snapshot made at this time.
    static qint64 trustedBeforeAt(const QDateTime &time);
    qsizetype size() const { return files_.size(); }
    // The same files with the same status and bytes.
    bool operator==(const TaskFolderSnapshot &other) const;

    // Larger profile files are read from the folder each time.
    static constexpr qsizetype kLargestKept = 4096;

private:
    QHash<QString, File> files_;
    bool changed_ = false;
    qint64 trustedBeforeNs_ = trustedBeforeAt(QDateTime::currentDateTime());
};
