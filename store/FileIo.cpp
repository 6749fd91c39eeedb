#include "store/FileIo.h"

#include "store/AppError.h"
#include "store/FileReplacement.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileIo {

namespace {

// Reads the whole of an open file and closes it. Only a regular file is
// read: a FIFO, socket or device in a file's place (opened without waiting,
// see openToRead) could block the read for ever or never end.
std::optional<QByteArray> readAndClose(int fd, int &error, qint64 maxSize, FileStatus *status)
{
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        error = !known ? errno : S_ISDIR(info.st_mode) ? EISDIR : AppError::kNotARegularFile;
        ::close(fd);
        return std::nullopt;
    }
    if (status)
        *status = statusOf(info);
    if (info.st_size > maxSize) {
        error = EFBIG;
        ::close(fd);
        return std::nullopt;
    }
    // The size is a hint only: some files report 0 and others change while read.
    QByteArray bytes;
    bytes.resize(qMax<qint64>(info.st_size, 0) + 1);
    qint64 used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (bytes.size() > maxSize) {
                error = EFBIG;
                ::close(fd);
                return std::nullopt;
            }
            bytes.resize(qMin<qint64>(bytes.size() * 2, maxSize + 1));
        }
        const qint64 wanted = bytes.size() - used;
        const ssize_t n = ::read(fd, bytes.data() + used, size_t(wanted));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        used += n;
        // All of a regular file's size, and not the byte beyond asked for:
        // its end, so the usual small file takes one read, not a second one
        // that finds nothing.
        if (S_ISREG(info.st_mode) && n < wanted && used == info.st_size)
            break;
    }
    ::close(fd);
    if (used > maxSize) {
        error = EFBIG;
        return std::nullopt;
    }
    bytes.truncate(used);
    return bytes;
}

// Opening a FIFO for reading waits for a writer: it is opened without
// waiting, and then passed over as no regular file.
int openToRead(const QByteArray &path, int flags = 0)
{
    return ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | flags);
}

} // namespace

std::optional<QByteArray> tryReadBytes(const QString &path, int *errorNumber, qint64 maxSize, FileStatus *status)
{
    int unused = 0;
    int &error = errorNumber ? *errorNumber : unused;
    const int fd = openToRead(QFile::encodeName(path));
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    return readAndClose(fd, error, maxSize, status);
}

std::optional<QByteArray> tryReadBytesInside(const QString &path, const QString &folder, int *errorNumber,
                                             FileStatus *status)
{
    int unused = 0;
    int &error = errorNumber ? *errorNumber : unused;
    const QByteArray native = QFile::encodeName(path);
    // Plain files open at once; only a link is looked at further.
    int fd = openToRead(native, O_NOFOLLOW);
    if (fd < 0 && errno == ELOOP) {
        if (leadsOutside(native, folder)) {
            error = ENOENT;
            return std::nullopt;
        }
        fd = openToRead(native);
    }
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    return readAndClose(fd, error, kMaxTextFileSize, status);
}

QByteArray readBytes(const QString &path, qint64 maxSize)
{
    int error = 0;
    if (auto bytes = tryReadBytes(path, &error, maxSize))
        return *std::move(bytes);
    throw AppError::cannotOpenFile(path, AppError::systemText(error));
}

bool saveAtomically(const QString &path, const QByteArray &bytes, QString *reason, const QString &confineTo)
{
    FileReplacement replacement(path, confineTo);
    // The commit runs only after a successful prepare. Otherwise prepare has set the reason and
    // the old file was not touched.
    return replacement.prepare(bytes, reason) && replacement.commit(reason);
}

void writeBytes(const QString &path, const QByteArray &bytes, const QString &confineTo)
{
    QString reason;
    if (!saveAtomically(path, bytes, &reason, confineTo))
        throw AppError::cannotCreateFile(path, reason);
}

void writeBytesNotedIn(const QString &path, const QByteArray &bytes, const QString &noteFolder)
{
    FileReplacement replacement(path);
    // Must come before prepare, which creates the temporary file and writes its note first.
    replacement.noteTemporaryIn(noteFolder);
    QString reason;
    if (!replacement.prepare(bytes, &reason) || !replacement.commit(&reason))
        throw AppError::cannotCreateFile(path, reason);
}

bool isFile(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISDIR(info.st_mode);
}

FileStatus statusOf(const struct stat &info)
{
    // Times become one count of nanoseconds: 2 s and 5 ns give 2000000005.
    return {qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            quint64(info.st_ino), qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
}

std::optional<QByteArray> realPath(const QByteArray &path)
{
    char resolved[PATH_MAX];
    if (!::realpath(path.constData(), resolved))
        return std::nullopt;
    return QByteArray(resolved);
}

bool isInside(const QByteArray &path, const QByteArray &folder)
{
    // The closing slash keeps "/data/notes2" from counting as inside "/data/notes". A folder that
    // already ends in one, such as "/", gets no second.
    return path.startsWith(folder.endsWith('/') ? folder : folder + '/');
}

bool leadsOutside(const QByteArray &path, const QString &folder)
{
    struct stat info {};
    // Anything but a link, a missing path included, is not outside; the caller's own open then
    // reports what is wrong.
    if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return false;
    const std::optional<QByteArray> target = realPath(path);
    const std::optional<QByteArray> inside = realPath(QFile::encodeName(folder));
    // Both sides are resolved before they are compared, since the folder itself may be reached
    // through a link. A link to the folder itself counts as outside, and so does every link when
    // the folder cannot be resolved.
    return !target || !inside || !isInside(*target, *inside);
}

} // namespace FileIo

