#include "store/FileReplacement.h"

#include "store/AppError.h"
#include "store/FileIo.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using FileIo::isInside;
using FileIo::realPath;

constexpr QByteArrayView kTag = ".todolist-";
constexpr QByteArrayView kTemporarySuffix = ".tmp";
constexpr QByteArrayView kRecordSuffix = ".commit";
constexpr QByteArrayView kRecordEnd = "end\n";
constexpr int kRandomLength = 6;
// A commit record names a handful of files; anything longer is not ours.
constexpr qint64 kMaxRecordSize = 64 * 1024;

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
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
    *reason = AppError::systemText(error);
    return false;
}

bool writeAll(int fd, QByteArrayView bytes)
{
    const char *data = bytes.data();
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

// A new file of ours beside `path`: ".<name>.todolist-XXXXXX<suffix>".
int createBeside(const QByteArray &path, QByteArrayView suffix, QByteArray *created)
{
    *created = folderOf(path) + "/." + nameOf(path) + kTag.toByteArray() + QByteArray(kRandomLength, 'X')
        + suffix.toByteArray();
    return ::mkostemps(created->data(), int(suffix.size()), O_CLOEXEC);
}

// The name a temporary file stands in for, when `name` is one of ours.
std::optional<QByteArrayView> replacedName(QByteArrayView name, QByteArrayView suffix)
{
    const qsizetype tail = kTag.size() + kRandomLength + suffix.size();
    if (name.size() <= tail + 1 || !name.startsWith('.') || !name.endsWith(suffix))
        return std::nullopt;
    const QByteArrayView marked = name.sliced(name.size() - tail, kTag.size());
    if (marked != kTag)
        return std::nullopt;
    for (const char c : name.sliced(name.size() - suffix.size() - kRandomLength, kRandomLength)) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return std::nullopt;
    }
    return name.sliced(1, name.size() - tail - 1);
}

// Ours to touch: a regular file (not a link, not a folder) we may read.
bool isOwnRegularFile(const QByteArray &path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.constData(), R_OK) == 0;
}

// The temporary files a commit record names, checked to be ours and inside
// `folder`, and whether the record is whole (written to its end).
struct CommitRecord {
    QList<QByteArray> temporaries;
    bool complete = false;
};

CommitRecord readCommitRecord(const QByteArray &folder, const QByteArray &realFolder, const QByteArray &path)
{
    CommitRecord record;
    QFile file(QFile::decodeName(path));
    if (file.size() > kMaxRecordSize || !file.open(QIODevice::ReadOnly))
        return record;
    const QByteArray content = file.readAll();
    record.complete = content.endsWith(kRecordEnd);
    for (const QByteArray &line : content.split('\n')) {
        if (line.isEmpty() || line.startsWith('/') || line + '\n' == kRecordEnd)
            continue;
        const QList<QByteArray> parts = line.split('/');
        const bool plain = std::none_of(parts.cbegin(), parts.cend(), [](const QByteArray &part) {
            return part.isEmpty() || part == "." || part == "..";
        });
        if (!plain || !replacedName(parts.last(), kTemporarySuffix))
            continue;
        const QByteArray temporary = folder + '/' + line;
        const std::optional<QByteArray> itsFolder = realPath(folderOf(temporary));
        if (itsFolder && (*itsFolder == realFolder || isInside(*itsFolder, realFolder)))
            record.temporaries.append(temporary);
    }
    return record;
}

QList<QByteArray> namesIn(const QByteArray &folder)
{
    QList<QByteArray> names;
    if (DIR *dir = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (FileReplacement::isTemporaryName(name))
                names.append(name);
        }
        ::closedir(dir);
    }
    return names;
}

} // namespace

bool FileReplacement::isTemporaryName(QByteArrayView name)
{
    return replacedName(name, kTemporarySuffix).has_value() || replacedName(name, kRecordSuffix).has_value();
}

FileReplacement::FileReplacement(const QString &path, const QString &confineTo)
    : target_(writeTarget(QFile::encodeName(path), confineTo))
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
    struct stat old {};
    const bool exists = ::stat(target_.constData(), &old) == 0;
    if (exists) {
        if (S_ISDIR(old.st_mode))
            return fail(reason, EISDIR);
        if (!(old.st_mode & S_IWUSR))
            return fail(reason, EACCES);
        if (::access(target_.constData(), W_OK) != 0)
            return fail(reason, errno);
    }

    QByteArray name;
    const int fd = createBeside(target_, kTemporarySuffix, &name);
    if (fd < 0)
        return fail(reason, errno);
    temporary_ = name;
    if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
        (void)::fchown(fd, old.st_uid, old.st_gid); // allowed for root only; a user keeps their own
    const bool written = ::fchmod(fd, exists ? (old.st_mode & 07777) : newFileMode()) == 0
        && writeAll(fd, bytes) && ::fsync(fd) == 0;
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
    if (::rename(temporary_.constData(), target_.constData()) != 0) {
        const int error = errno;
        discard();
        return fail(reason, error);
    }
    temporary_.clear();
    syncFolder(folderOf(target_));
    return true;
}

bool FileReplacement::commitTogether(const QList<FileReplacement *> &replacements, const QString &folder,
                                     QString *reason)
{
    if (replacements.size() == 1)
        return replacements.first()->commit(reason);
    const QByteArray recordFolder = QFile::encodeName(folder);
    const std::optional<QByteArray> realFolder = realPath(recordFolder);
    if (!realFolder || replacements.isEmpty())
        return fail(reason, ENOENT);

    QByteArray content;
    for (const FileReplacement *replacement : replacements) {
        const std::optional<QByteArray> itsFolder = realPath(folderOf(replacement->temporary_));
        if (replacement->temporary_.isEmpty() || !itsFolder)
            return fail(reason, EINVAL);
        if (*itsFolder == *realFolder)
            content += nameOf(replacement->temporary_) + '\n';
        else if (isInside(*itsFolder, *realFolder))
            content += itsFolder->mid(realFolder->size() + 1) + '/' + nameOf(replacement->temporary_) + '\n';
        else
            return fail(reason, EXDEV);
    }
    content += kRecordEnd.toByteArray();

    QByteArray record;
    const int fd = createBeside(recordFolder + '/' + nameOf(replacements.first()->target_), kRecordSuffix, &record);
    if (fd < 0)
        return fail(reason, errno);
    const bool written = writeAll(fd, content) && ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!written) {
        ::unlink(record.constData());
        return fail(reason, error);
    }
    syncFolder(recordFolder);

    // From here on the save happens, now or at the next start.
    QSet<QByteArray> folders;
    for (FileReplacement *replacement : replacements) {
        if (::rename(replacement->temporary_.constData(), replacement->target_.constData()) != 0) {
            // What is renamed stays; the record finishes the rest at the next start.
            const int renameError = errno;
            for (FileReplacement *left : replacements)
                left->temporary_.clear();
            return fail(reason, renameError);
        }
        replacement->temporary_.clear();
        folders.insert(folderOf(replacement->target_));
    }
    for (const QByteArray &changed : std::as_const(folders))
        syncFolder(changed);
    ::unlink(record.constData());
    return true;
}

void FileReplacement::recoverInterrupted(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    const std::optional<QByteArray> realFolder = realPath(path);
    if (!realFolder)
        return;
    const QList<QByteArray> names = namesIn(path);

    QSet<QByteArray> touched;
    for (const QByteArray &name : names) {
        const QByteArray recordPath = path + '/' + name;
        if (!replacedName(name, kRecordSuffix) || !isOwnRegularFile(recordPath))
            continue;
        const CommitRecord record = readCommitRecord(path, *realFolder, recordPath);
        for (const QByteArray &temporary : record.temporaries) {
            if (!isOwnRegularFile(temporary))
                continue;
            const QByteArray target =
                folderOf(temporary) + '/' + replacedName(nameOf(temporary), kTemporarySuffix)->toByteArray();
            if (record.complete)
                ::rename(temporary.constData(), target.constData());
            else
                ::unlink(temporary.constData());
            touched.insert(folderOf(temporary));
        }
        ::unlink(recordPath.constData());
    }
    for (const QByteArray &name : names) {
        const QByteArray temporaryPath = path + '/' + name;
        if (replacedName(name, kTemporarySuffix) && isOwnRegularFile(temporaryPath)) {
            ::unlink(temporaryPath.constData());
            touched.insert(path);
        }
    }
    for (const QByteArray &changed : std::as_const(touched))
        syncFolder(changed);
}
