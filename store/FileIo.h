#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct stat;

// What tells whether a file changed: its size, modification time and inode.
struct FileStatus {
    qint64 size = -1;
    qint64 modifiedNs = -1;
    quint64 inode = 0;
    // The inode's change time, which only the system sets: any write,
    // rename or change of attributes moves it on.
    qint64 changedNs = -1;

    bool operator==(const FileStatus &) const = default;
};

// Reading, writing and locating files. Every write goes through a
// FileReplacement, so it is crash-safe.
namespace FileIo {

// Largest file the program reads as text. Anything bigger is refused with
// "File too large" instead of filling memory.
inline constexpr qint64 kMaxTextFileSize = 64 * 1024 * 1024;

// Reads a whole file, or returns nothing and sets *errorNumber to the errno.
// *status, when asked for, is the file's status as it was read.
std::optional<QByteArray> tryReadBytes(const QString &path, int *errorNumber = nullptr,
                                       qint64 maxSize = kMaxTextFileSize, FileStatus *status = nullptr);

// tryReadBytes for a file of `folder` that may be a symbolic link, but only
// to a file inside that folder: a link that leads out of it, or nowhere,
// reads as a missing file (ENOENT).
std::optional<QByteArray> tryReadBytesInside(const QString &path, const QString &folder, int *errorNumber = nullptr,
                                             FileStatus *status = nullptr);

// Reads a whole file; throws "Cannot open file ..." when it cannot.
QByteArray readBytes(const QString &path, qint64 maxSize = kMaxTextFileSize);

// Replaces a file's content crash-safely through a FileReplacement (see
// there for links, permissions and read-only files). Returns false with the
// system's reason on failure; the old file is then intact.
bool saveAtomically(const QString &path, const QByteArray &bytes, QString *reason,
                    const QString &confineTo = QString());

// saveAtomically that throws "Cannot create file ..." on failure.
void writeBytes(const QString &path, const QByteArray &bytes, const QString &confineTo = QString());

// writeBytes for a file outside the data folder: its temporary file is noted
// in `noteFolder` while it exists, so that what a kill leaves beside the file
// goes at the next start (FileReplacement::recoverInterrupted).
void writeBytesNotedIn(const QString &path, const QByteArray &bytes, const QString &noteFolder);

// True for anything but a folder that exists, following links.
bool isFile(const QString &path);

FileStatus statusOf(const struct stat &info);

// The path with every link resolved, or nothing where it leads nowhere.
std::optional<QByteArray> realPath(const QByteArray &path);

// True when `path` lies inside `folder` (both resolved), not at it.
bool isInside(const QByteArray &path, const QByteArray &folder);

// True when `path` is a symbolic link whose target is missing or lies
// outside `folder`: no file the program may read or write through.
bool leadsOutside(const QByteArray &path, const QString &folder);

} // namespace FileIo
