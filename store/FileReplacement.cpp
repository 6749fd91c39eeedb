#include "store/FileReplacement.h"

#include "store/AppError.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kStaleAfterSeconds = 60;

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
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
    return path.startsWith(folder.endsWith('/') ? folder : folder + '/');
}

// Where a write to `path` lands, as the class comment describes.
QByteArray writeTarget(const QByteArray &path, const QString &confineTo)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    const std::optional<QByteArray> target = realPath(path);
    if (!target)
        return path;
    if (!confineTo.isEmpty()) {
        const std::optional<QByteArray> folder = realPath(QFile::encodeName(confineTo));
        if (!folder || !isInside(*target, *folder))
            return path;
    }
    return *target;
}

mode_t newFileMode()
{
    static const mode_t mode = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mode_t(0666 & ~mask);
    }();
    return mode;
}

bool fail(QString *reason, int error)
{
    *reason = systemErrorText(error);
    return false;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool isDataFileName(const QString &name)
{
    return name.endsWith(QLatin1String(".tsk"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".tsk.des"), Qt::CaseInsensitive)
        || name.compare(QLatin1String("Config.cfg"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("i.ini"), Qt::CaseInsensitive) == 0;
}

} // namespace

FileReplacement::FileReplacement(const QString &path, const QString &confineTo)
    : target_(QFile::decodeName(writeTarget(QFile::encodeName(path), confineTo)))
{
}

FileReplacement::~FileReplacement()
{
    discard();
}

void FileReplacement::discard()
{
    if (!temporary_.isEmpty())
        ::unlink(temporary_.constData());
    temporary_.clear();
}

bool FileReplacement::prepare(const QByteArray &bytes, QString *reason)
{
    discard();
    const QByteArray path = QFile::encodeName(target_);
    struct stat old {};
    const bool exists = ::stat(path.constData(), &old) == 0;
    if (exists) {
        if (S_ISDIR(old.st_mode))
            return fail(reason, EISDIR);
        if (!(old.st_mode & S_IWUSR))
            return fail(reason, EACCES);
        if (::access(path.constData(), W_OK) != 0)
            return fail(reason, errno);
    }

    QByteArray name = path + ".XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(reason, errno);
    temporary_ = name;
    bool written = true;
    if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
        (void)::fchown(fd, old.st_uid, old.st_gid); // allowed for root only; a user keeps their own
    written = ::fchmod(fd, exists ? (old.st_mode & 07777) : newFileMode()) == 0 && writeAll(fd, bytes)
        && ::fsync(fd) == 0;
    const int error = errno;
    if (::close(fd) != 0 && written) {
        const int closeError = errno;
        discard();
        return fail(reason, closeError);
    }
    if (!written) {
        discard();
        return fail(reason, error);
    }
    return true;
}

bool FileReplacement::commit(QString *reason)
{
    if (temporary_.isEmpty())
        return fail(reason, EINVAL);
    const QByteArray path = QFile::encodeName(target_);
    if (::rename(temporary_.constData(), path.constData()) != 0) {
        const int error = errno;
        discard();
        return fail(reason, error);
    }
    temporary_.clear();
    syncFolder(folderOf(path));
    removeStaleTemporaryFiles(QFile::decodeName(folderOf(path)));
    return true;
}

void removeStaleTemporaryFiles(const QString &folder)
{
    static QHash<QString, QDeadlineTimer> nextLook;
    const auto next = nextLook.constFind(folder);
    if (next != nextLook.cend() && !next->hasExpired())
        return;
    nextLook.insert(folder, QDeadlineTimer(kStaleAfterSeconds * 1000));

    static const QRegularExpression temporaryName(QStringLiteral("^(.+)\\.[A-Za-z0-9]{6}$"));
    const QDateTime staleBefore = QDateTime::currentDateTimeUtc().addSecs(-kStaleAfterSeconds);
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*.??????")},
                                            QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = temporaryName.match(name);
        if (!match.hasMatch() || !isDataFileName(match.captured(1)))
            continue;
        const QFileInfo info(dir.filePath(name));
        if (info.lastModified().toUTC() < staleBefore)
            QFile::remove(info.filePath());
    }
}
