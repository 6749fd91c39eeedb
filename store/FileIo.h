#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Largest file the program reads as text. Anything bigger is refused with
// "File too large" instead of filling memory.
inline constexpr qint64 kMaxTextFileSize = 64 * 1024 * 1024;

// Reads a whole file, or returns nothing and sets *errorNumber to the errno.
std::optional<QByteArray> tryReadFileBytes(const QString &path, int *errorNumber = nullptr,
                                           qint64 maxSize = kMaxTextFileSize);

// Reads a whole file; throws "Cannot open file ..." when it cannot.
QByteArray readFileBytes(const QString &path, qint64 maxSize = kMaxTextFileSize);

// Replaces a file's content so that a crash leaves either the old or the new
// content: the bytes go to a temporary file beside it, which is then renamed
// over the old one (keeping the old file's permissions). A file the user may
// not write is refused even where the folder would allow the rename.
// Returns false with the system's reason on failure; the old file is intact.
bool saveFileAtomically(const QString &path, const QByteArray &bytes, QString *reason);

// saveFileAtomically that throws "Cannot create file ..." on failure.
void writeFileBytes(const QString &path, const QByteArray &bytes);

bool isFile(const QString &path);
