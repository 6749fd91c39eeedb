#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Largest file the program reads as text. Anything bigger is refused with
// "File too large" instead of filling memory.
inline constexpr qint64 kMaxTextFileSize = 64 * 1024 * 1024;

// What tells whether a file changed: its size, modification time and inode.
struct FileStatus {
    qint64 size = -1;
    qint64 modifiedNs = -1;
    quint64 inode = 0;

    bool operator==(const FileStatus &) const = default;
};

// Reads a whole file, or returns nothing and sets *errorNumber to the errno.
// *status, when asked for, is the file's status as it was read.
std::optional<QByteArray> tryReadFileBytes(const QString &path, int *errorNumber = nullptr,
                                           qint64 maxSize = kMaxTextFileSize, FileStatus *status = nullptr);

// Reads a whole file; throws "Cannot open file ..." when it cannot.
QByteArray readFileBytes(const QString &path, qint64 maxSize = kMaxTextFileSize);

// Replaces a file's content crash-safely through a FileReplacement (see
// there for links, permissions and read-only files). Returns false with the
// system's reason on failure; the old file is then intact.
bool saveFileAtomically(const QString &path, const QByteArray &bytes, QString *reason,
                        const QString &confineTo = QString());

// saveFileAtomically that throws "Cannot create file ..." on failure.
void writeFileBytes(const QString &path, const QByteArray &bytes, const QString &confineTo = QString());

bool isFile(const QString &path);
