/*
 * Moves files into a freedesktop-style trash folder and back by renaming them, with one .trashinfo
 * record per file telling where it came from and when it went. moveIn() prepares the folders,
 * claims a name for each file by creating its record, then renames the files in. The entries it
 * returns hold both paths, which moveOut() needs to put a file back and remove() to erase it.
 * Failures come back as empty entries, false or log lines.
 */
#include "store/Trash.h"

#include "store/AppError.h"
#include "store/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names tried for one group before the trash counts as full.
constexpr int kMostNumbers = 10000;
// Both folder names bring their own slashes, as they are put straight between folder_ and a file
// name.
const QString kFiles = QStringLiteral("/files/");
const QString kInfo = QStringLiteral("/info/");
const QString kInfoSuffix = QStringLiteral(".trashinfo");

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// A folder of the trash, made private where it is missing.
bool makeFolder(const QString &path)
{
    // An existing path passes mkdir's EEXIST, so isDir() must still tell a folder from a plain
    // file of that name.
    if (::mkdir(native(path).constData(), 0700) == 0 || errno == EEXIST)
        return QFileInfo(path).isDir();
    qCWarning(storeLog, "Cannot make the trash folder %s: %s", qPrintable(path), std::strerror(errno));
    return false;
}

// A rename that never replaces what is at `to`.
int renameWithoutReplacing(const QByteArray &from, const QByteArray &to)
{
    // The flag makes the check and the rename one step in the kernel. Other errors, such as EEXIST
    // or EXDEV, go back to the caller unchanged.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: look first.
    struct stat info {};
    if (::lstat(to.constData(), &info) == 0)
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

// lstat does not follow links, so a dangling symbolic link also counts as a taken name.
bool exists(const QByteArray &path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0;
}

std::optional<dev_t> deviceOf(const QByteArray &path)
{
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        return std::nullopt;
    return info.st_dev;
}

// Writes the whole text to a file made for it; false with errno set.
bool writeInfo(int fd, const QByteArray &text)
{
    qsizetype written = 0;
    while (written < text.size()) {
        // write() may take only part of the text, so each round continues after the bytes already
        // written; a call interrupted by a signal is repeated.
        const ssize_t step = ::write(fd, text.constData() + written, size_t(text.size() - written));
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            return false;
        written += step;
    }
    // The record is flushed to disk before moveIn() renames the file it describes.
    return ::fsync(fd) == 0;
}

} // namespace

// Returns an empty path when there is no absolute data location; ready() then refuses it, as it
// lacks the leading slash.
QString Trash::homeFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.startsWith(QLatin1Char('/')) ? data + QStringLiteral("/Trash") : QString();
}

Trash::Trash(QString folder) : folder_(std::move(folder)) {}

// mkpath makes only the parents. The trash folder itself is left to makeFolder(), so that it gets
// mode 0700, and it must exist before the two folders inside it.
bool Trash::ready() const
{
    // The data folder it lies in may not be there yet on a new account.
    return folder_.startsWith(QLatin1Char('/')) && QDir().mkpath(QFileInfo(folder_).absolutePath())
        && makeFolder(folder_) && makeFolder(folder_ + kFiles) && makeFolder(folder_ + kInfo);
}

// The result has one entry per item, at the same index; an item that did not move has none. The
// items form a group and share one number, so that related files keep matching names.
QList<std::optional<Trash::Entry>> Trash::moveIn(const QList<Item> &items, const QDateTime &deletedAt) const
{
    QList<std::optional<Entry>> entries(items.size());
    if (items.isEmpty() || !ready())
        return entries;
    // A rename is all the trash does: a file on another file system is no
    // file for this trash.
    const std::optional<dev_t> trashDevice = deviceOf(native(folder_ + kFiles));
    QList<qsizetype> movable;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QByteArray path = native(items.at(i).path);
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0)
            continue;
        // A rename moves a directory entry, so the device of the parent folder counts, not that of
        // a symbolic link's target.
        if (deviceOf(native(QFileInfo(items.at(i).path).absolutePath())) == trashDevice)
            movable.append(i);
    }
    if (movable.isEmpty())
        return entries;

    // Each .trashinfo is made first, exclusively, which claims its name;
    // only then does the file move in.
    QList<Entry> claimed;
    // Gives back the names claimed so far. It runs only before the first rename, so no record of a
    // file already in the trash is lost.
    const auto release = [&claimed] {
        for (const Entry &entry : std::as_const(claimed))
            ::unlink(native(entry.info).constData());
        claimed.clear();
    };
    for (int number = 1; number <= kMostNumbers && claimed.size() < movable.size(); ++number) {
        for (const qsizetype i : std::as_const(movable)) {
            const Item &item = items.at(i);
            // With stem "Call" and suffixes ".tsk" and ".tsk.des", number 1 gives "Call.tsk" and
            // "Call.tsk.des", number 2 gives "Call 2.tsk" and "Call 2.tsk.des".
            const QString name = item.stem + (number > 1 ? QStringLiteral(" %1").arg(number) : QString()) + item.suffix;
            const Entry entry{folder_ + kFiles + name, folder_ + kInfo + name + kInfoSuffix};
            const int fd = ::open(native(entry.info).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0 && errno == EEXIST)
                break;
            if (fd < 0) {
                qCWarning(storeLog, "Cannot make %s: %s", qPrintable(entry.info), std::strerror(errno));
                release();
                return entries;
            }
            const bool written = writeInfo(fd, infoText(item.path, deletedAt));
            // close() may change errno, so the cause is kept for the log line.
            const int error = errno;
            ::close(fd);
            // Added before the result is checked, so that release() also removes a record written
            // only in part.
            claimed.append(entry);
            if (!written) {
                qCWarning(storeLog, "Cannot write %s: %s", qPrintable(entry.info), std::strerror(error));
                release();
                return entries;
            }
            // A file left in files/ without its .trashinfo keeps its name too.
            if (exists(native(entry.file)))
                break;
        }
        // One taken name drops the whole group's claims, and the next number is tried for all of
        // them.
        if (claimed.size() < movable.size())
            release();
    }
    if (claimed.size() < movable.size()) {
        qCWarning(storeLog, "No free name in the trash %s for %s", qPrintable(folder_),
                  qPrintable(items.at(movable.first()).stem));
        release();
        return entries;
    }
    for (qsizetype n = 0; n < movable.size(); ++n) {
        const qsizetype i = movable.at(n);
        const Entry &entry = claimed.at(n);
        if (const int error = renameWithoutReplacing(native(items.at(i).path), native(entry.file))) {
            qCWarning(storeLog, "Cannot move %s to the trash: %s", qPrintable(items.at(i).path), std::strerror(error));
            ::unlink(native(entry.info).constData());
            // Only this item stays where it was, its record removed again; the others still move.
            continue;
        }
        entries[i] = entry;
    }
    return entries;
}

bool Trash::moveOut(const Entry &entry, const QString &path, QString *reason)
{
    // The file goes back before its record is removed, so a failed move leaves the entry whole.
    // `reason` is written without a check and must not be null.
    if (const int error = renameWithoutReplacing(native(entry.file), native(path))) {
        *reason = AppError::systemText(error);
        return false;
    }
    ::unlink(native(entry.info).constData());
    return true;
}

void Trash::remove(const Entry &entry)
{
    for (const QString &path : {entry.file, entry.info}) {
        // A file that is already gone is no failure, and trouble with one path does not keep the
        // other from being removed.
        if (::unlink(native(path).constData()) != 0 && errno != ENOENT)
            qCWarning(storeLog, "Cannot remove %s: %s", qPrintable(path), std::strerror(errno));
    }
}

// Makes a title usable as one path component: "..a/b" becomes "a-b". The result can be empty, as
// for "...".
QString Trash::safeName(const QString &text)
{
    QString cleaned;
    cleaned.reserve(text.size());
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            cleaned += QLatin1Char(' ');
        else if (c == QLatin1Char('/'))
            cleaned += QLatin1Char('-');
        else
            cleaned += c;
    }
    cleaned = cleaned.simplified();
    // A leading dot would hide the file, or name the folder itself.
    qsizetype start = 0;
    while (start < cleaned.size() && (cleaned.at(start) == QLatin1Char('.') || cleaned.at(start) == QLatin1Char(' ')))
        ++start;
    cleaned.remove(0, start);
    // Whole characters only, a surrogate pair never cut in two.
    QString name;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < cleaned.size();) {
        const qsizetype length = cleaned.at(i).isHighSurrogate() && i + 1 < cleaned.size() ? 2 : 1;
        const QStringView character = QStringView(cleaned).mid(i, length);
        // The limit is counted in UTF-8 bytes, not in QChars: "é" is one QChar but takes two
        // bytes.
        bytes += character.toUtf8().size();
        if (bytes > kMostNameBytes)
            break;
        name += character;
        i += length;
    }
    // The cut may fall just after a space, which would otherwise end the name.
    return name.trimmed();
}

QByteArray Trash::infoText(const QString &path, const QDateTime &deletedAt)
{
    // Slashes stay readable while other special bytes are escaped: "/home/a b.tsk" is stored as
    // "/home/a%20b.tsk". A line break in a name is escaped too, so it cannot split the record's
    // line.
    return "[Trash Info]\nPath=" + native(path).toPercentEncoding("/")
        + "\nDeletionDate=" + deletedAt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + '\n';
}
