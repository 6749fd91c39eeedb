#include "store/FileIo.h"

#include "store/AppError.h"
#include "store/FileReplacement.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool statPath(const QString &path, struct stat *info)
{
    return ::stat(QFile::encodeName(path).constData(), info) == 0;
}

} // namespace

std::optional<QByteArray> tryReadFileBytes(const QString &path, int *errorNumber, qint64 maxSize, FileStatus *status)
{
    int unused = 0;
    int &error = errorNumber ? *errorNumber : unused;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        return std::nullopt;
    }
    if (status)
        *status = {qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                   quint64(info.st_ino)};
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
        const ssize_t n = ::read(fd, bytes.data() + used, size_t(bytes.size() - used));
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
    }
    ::close(fd);
    if (used > maxSize) {
        error = EFBIG;
        return std::nullopt;
    }
    bytes.truncate(used);
    return bytes;
}

QByteArray readFileBytes(const QString &path, qint64 maxSize)
{
    int error = 0;
    if (auto bytes = tryReadFileBytes(path, &error, maxSize))
        return *std::move(bytes);
    throw cannotOpenFileError(path, systemErrorText(error));
}

bool saveFileAtomically(const QString &path, const QByteArray &bytes, QString *reason, const QString &confineTo)
{
    FileReplacement replacement(path, confineTo);
    return replacement.prepare(bytes, reason) && replacement.commit(reason);
}

void writeFileBytes(const QString &path, const QByteArray &bytes, const QString &confineTo)
{
    QString reason;
    if (!saveFileAtomically(path, bytes, &reason, confineTo))
        throw cannotCreateFileError(path, reason);
}

bool isFile(const QString &path)
{
    struct stat info {};
    return statPath(path, &info) && !S_ISDIR(info.st_mode);
}

