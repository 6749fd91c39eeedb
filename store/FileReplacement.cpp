#include "store/FileReplacement.h"

#include "store/Logging.h"
#include "store/AppError.h"
#include "store/FileIo.h"

#include <QFile>
#include <QRandomGenerator>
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
constexpr QByteArrayView kNoteSuffix = ".note";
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
    if (fd < 0 || ::fsync(fd) != 0)
        qCWarning(storeLog, "Cannot sync the folder %s: %s", folder.constData(), std::strerror(errno));
    if (fd >= 0)
        ::close(fd);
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

// What a commit record says of one file: the temporary that replaces it, as
// it was written, and the file it replaces, as it was when the save began.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = -1;

    bool operator==(const FileIdentity &) const = default;
};

std::optional<FileIdentity> identityOf(const QByteArray &path)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return std::nullopt;
    return FileIdentity{quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
                        qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

QByteArray identityText(const std::optional<FileIdentity> &identity)
{
    if (!identity)
        return QByteArrayLiteral("none");
    return QByteArray::number(identity->device) + ':' + QByteArray::number(identity->inode) + ':'
        + QByteArray::number(identity->size) + ':' + QByteArray::number(identity->modifiedNs);
}

// "none", or four numbers; false for anything else.
bool parseIdentity(QByteArrayView text, std::optional<FileIdentity> *identity)
{
    if (text == "none") {
        *identity = std::nullopt;
        return true;
    }
    const QList<QByteArray> parts = text.toByteArray().split(':');
    if (parts.size() != 4)
        return false;
    bool ok[4] = {};
    const FileIdentity parsed{parts[0].toULongLong(&ok[0]), parts[1].toULongLong(&ok[1]),
                              parts[2].toLongLong(&ok[2]), parts[3].toLongLong(&ok[3])};
    if (!(ok[0] && ok[1] && ok[2] && ok[3]))
        return false;
    *identity = parsed;
    return true;
}

// Records of this shape start with this line; older ones name only the
// temporary files, one a line.
constexpr QByteArrayView kRecordHeader = "todolist commit 2\n";

struct RecordEntry {
    QByteArray temporary;                // native path
    std::optional<FileIdentity> written; // the temporary, whole
    std::optional<FileIdentity> replaced; // the file it replaces, none when it did not exist
};

// The entries a commit record names, checked to be ours and inside
// `folder`, and whether the record is whole (written to its end).
struct CommitRecord {
    QList<RecordEntry> entries;
    bool complete = false;
    bool withIdentities = false;
};

// A relative path of plain parts whose last one has our temporary shape.
bool isOurRelativeTemporary(const QByteArray &line)
{
    if (line.isEmpty() || line.startsWith('/'))
        return false;
    const QList<QByteArray> parts = line.split('/');
    const bool plain = std::none_of(parts.cbegin(), parts.cend(), [](const QByteArray &part) {
        return part.isEmpty() || part == "." || part == "..";
    });
    return plain && replacedName(parts.last(), kTemporarySuffix).has_value();
}

CommitRecord readCommitRecord(const QByteArray &folder, const QByteArray &realFolder, const QByteArray &path)
{
    CommitRecord record;
    std::optional<QByteArray> read = FileIo::tryReadBytes(QFile::decodeName(path), nullptr, kMaxRecordSize);
    if (!read)
        return record;
    QByteArray content = *std::move(read);
    record.complete = content.endsWith(kRecordEnd);
    record.withIdentities = content.startsWith(kRecordHeader);
    if (record.withIdentities)
        content.remove(0, kRecordHeader.size());
    for (const QByteArray &line : content.split('\n')) {
        if (line.isEmpty() || line + '\n' == kRecordEnd)
            continue;
        RecordEntry entry;
        QByteArray relative = line;
        if (record.withIdentities) {
            const QList<QByteArray> fields = line.split(' ');
            std::optional<FileIdentity> written;
            if (fields.size() != 3 || !parseIdentity(fields[1], &written) || !written
                || !parseIdentity(fields[2], &entry.replaced)) {
                record.complete = false; // not a record this program wrote whole
                continue;
            }
            entry.written = written;
            relative = QByteArray::fromPercentEncoding(fields[0]);
        }
        if (!isOurRelativeTemporary(relative))
            continue;
        entry.temporary = folder + '/' + relative;
        const std::optional<QByteArray> itsFolder = realPath(folderOf(entry.temporary));
        if (itsFolder && (*itsFolder == realFolder || isInside(*itsFolder, realFolder)))
            record.entries.append(entry);
    }
    return record;
}

QByteArray targetOf(const QByteArray &temporary)
{
    return folderOf(temporary) + '/' + replacedName(nameOf(temporary), kTemporarySuffix)->toByteArray();
}

// Whether a record with identities may be finished: each file it replaces
// is still the one that save replaced and its temporary is whole, or the
// temporary is already in its place.
bool stillCurrent(const CommitRecord &record)
{
    for (const RecordEntry &entry : record.entries) {
        const std::optional<FileIdentity> temporary = identityOf(entry.temporary);
        const std::optional<FileIdentity> target = identityOf(targetOf(entry.temporary));
        const auto sameFile = [](const std::optional<FileIdentity> &a, const std::optional<FileIdentity> &b) {
            return a && b && a->inode == b->inode && a->size == b->size;
        };
        if (temporary) {
            if (*temporary != *entry.written || target != entry.replaced)
                return false;
        } else if (!sameFile(target, entry.written)) {
            return false;
        }
    }
    return true;
}

// Finishes or drops the save a record stands for; returns the folders changed.
QSet<QByteArray> settleRecord(const CommitRecord &record)
{
    const bool finish = record.complete && (!record.withIdentities || stillCurrent(record));
    QSet<QByteArray> touched;
    for (const RecordEntry &entry : record.entries) {
        if (!isOwnRegularFile(entry.temporary))
            continue;
        if (finish)
            ::rename(entry.temporary.constData(), targetOf(entry.temporary).constData());
        else
            ::unlink(entry.temporary.constData());
        touched.insert(folderOf(entry.temporary));
    }
    return touched;
}

// A note names one temporary file elsewhere; it is removed only while it
// still has our exact shape and is a plain file.
void removeNotedTemporary(const QByteArray &notePath)
{
    const std::optional<QByteArray> note = FileIo::tryReadBytes(QFile::decodeName(notePath), nullptr, kMaxRecordSize);
    if (!note)
        return;
    const QByteArray temporary = note->split('\n').first();
    if (temporary.startsWith('/') && replacedName(nameOf(temporary), kTemporarySuffix)
        && isOwnRegularFile(temporary)) {
        ::unlink(temporary.constData());
        syncFolder(folderOf(temporary));
    }
}

QList<QByteArray> namesIn(const QByteArray &folder)
{
    QList<QByteArray> names;
    if (DIR *dir = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            // Checked in place: a folder holds thousands of tasks' files and
            // seldom any of these.
            const QByteArrayView name(entry->d_name);
            if (FileReplacement::isTemporaryName(name))
                names.append(name.toByteArray());
        }
        ::closedir(dir);
    }
    return names;
}

FileReplacement::RenameHook &renameHook()
{
    static FileReplacement::RenameHook hook;
    return hook;
}

// rename(), with the test seam in front of it; 0 or the error number.
int renameInto(const QByteArray &from, const QByteArray &to)
{
    if (renameHook()) {
        if (const int injected = renameHook()(to))
            return injected;
    }
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

QByteArray randomPart()
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray part(kRandomLength, Qt::Uninitialized);
    for (char &c : part)
        c = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    return part;
}

// Writes a small file of ours that must be durable before anything it names.
bool writeDurably(const QByteArray &path, const QByteArray &content)
{
    const int fd = ::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, content) && ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!written) {
        ::unlink(path.constData());
        errno = error;
        return false;
    }
    syncFolder(folderOf(path));
    return true;
}

} // namespace

bool FileReplacement::isTemporaryName(QByteArrayView name)
{
    return replacedName(name, kTemporarySuffix).has_value() || replacedName(name, kRecordSuffix).has_value()
        || replacedName(name, kNoteSuffix).has_value();
}

void FileReplacement::setRenameHookForTesting(RenameHook hook)
{
    renameHook() = std::move(hook);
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
    if (!note_.isEmpty())
        ::unlink(note_.constData());
    note_.clear();
}

// A new temporary file beside the target, noted first when asked for.
int FileReplacement::createTemporary(QByteArray *created)
{
    if (noteFolder_.isEmpty())
        return createBeside(target_, kTemporarySuffix, created);
    const QByteArray stem = '.' + nameOf(target_) + kTag.toByteArray();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray random = randomPart();
        *created = folderOf(target_) + '/' + stem + random + kTemporarySuffix.toByteArray();
        const QByteArray note = noteFolder_ + '/' + stem + random + kNoteSuffix.toByteArray();
        // Without a note (a full or read-only data folder) the save goes on.
        const bool noted = writeDurably(note, *created + '\n');
        const int fd = ::open(created->constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            if (noted)
                note_ = note;
            return fd;
        }
        const int error = errno;
        if (noted)
            ::unlink(note.constData());
        if (error != EEXIST) {
            errno = error;
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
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
    const int fd = createTemporary(&name);
    if (fd < 0)
        return fail(reason, errno);
    temporary_ = name;
    if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        // Allowed for root only; a user keeps their own. A fortified build
        // warns of a result dropped by a cast, not of one kept unused.
        [[maybe_unused]] const int owned = ::fchown(fd, old.st_uid, old.st_gid);
    }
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
    if (const int error = renameInto(temporary_, target_)) {
        discard();
        return fail(reason, error);
    }
    temporary_.clear();
    syncFolder(folderOf(target_));
    discard(); // the note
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

    QByteArray content = kRecordHeader.toByteArray();
    for (const FileReplacement *replacement : replacements) {
        const std::optional<QByteArray> itsFolder = realPath(folderOf(replacement->temporary_));
        const std::optional<FileIdentity> written = identityOf(replacement->temporary_);
        if (replacement->temporary_.isEmpty() || !itsFolder || !written)
            return fail(reason, EINVAL);
        QByteArray relative;
        if (*itsFolder == *realFolder)
            relative = nameOf(replacement->temporary_);
        else if (isInside(*itsFolder, *realFolder))
            relative = itsFolder->mid(realFolder->size() + 1) + '/' + nameOf(replacement->temporary_);
        else
            return fail(reason, EXDEV);
        content += relative.toPercentEncoding("/") + ' ' + identityText(written) + ' '
            + identityText(identityOf(replacement->target_)) + '\n';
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

    // From here on the save happens, now or, after a crash, at the next start.
    QSet<QByteArray> folders;
    for (qsizetype i = 0; i < replacements.size(); ++i) {
        FileReplacement *replacement = replacements[i];
        int renameError = renameInto(replacement->temporary_, replacement->target_);
        if (renameError && i > 0)
            renameError = renameInto(replacement->temporary_, replacement->target_);
        if (renameError) {
            // The files renamed so far stay new; the rest stay old, and the
            // record goes, so that no later start undoes a later save.
            ::unlink(record.constData());
            for (FileReplacement *left : replacements)
                left->discard();
            syncFolder(recordFolder);
            return fail(reason, renameError);
        }
        replacement->temporary_.clear();
        folders.insert(folderOf(replacement->target_));
    }
    for (const QByteArray &changed : std::as_const(folders))
        syncFolder(changed);
    ::unlink(record.constData());
    for (FileReplacement *replacement : replacements)
        replacement->discard(); // their notes
    return true;
}

void FileReplacement::recoverInterrupted(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    const std::optional<QByteArray> realFolder = realPath(path);
    if (!realFolder)
        return;
    const QList<QByteArray> leftovers = namesIn(path);

    QSet<QByteArray> touched;
    for (const QByteArray &name : leftovers) {
        const QByteArray notePath = path + '/' + name;
        if (replacedName(name, kNoteSuffix) && isOwnRegularFile(notePath))
            removeNotedTemporary(notePath);
    }
    for (const QByteArray &name : leftovers) {
        const QByteArray recordPath = path + '/' + name;
        if (!replacedName(name, kRecordSuffix) || !isOwnRegularFile(recordPath))
            continue;
        touched.unite(settleRecord(readCommitRecord(path, *realFolder, recordPath)));
        ::unlink(recordPath.constData());
        touched.insert(path);
    }
    for (const QByteArray &name : leftovers) {
        const QByteArray leftover = path + '/' + name;
        if (!replacedName(name, kRecordSuffix) && isOwnRegularFile(leftover)) {
            ::unlink(leftover.constData());
            touched.insert(path);
        }
    }
    for (const QByteArray &changed : std::as_const(touched))
        syncFolder(changed);
}
