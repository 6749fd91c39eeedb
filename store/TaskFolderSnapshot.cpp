/*
 * Turns the kept status and bytes of each file into one binary stream and back, and decides which
 * files may be kept at all. Loading goes through a bounds-checked reader and is all or nothing:
 * any mismatch yields an empty snapshot. Lookups then compare the full status, while keep and
 * keepOnly edit the same table and record in changed_ whether anything really differed. Saving
 * first checks that whatever lies at the target starts with the magic line.
 */
#include "store/TaskFolderSnapshot.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>

namespace {

const QByteArray kMagic = QByteArrayLiteral("todolist task folder snapshot\n");
constexpr quint32 kVersion = 1;
// Larger than any file system's clock step, a FAT's two seconds included.
constexpr qint64 kClockStepMarginNs = 3'000'000'000;
// The least an entry takes in the stream: an empty name and empty bytes.
constexpr qsizetype kSmallestEntry = 4 + 8 * 4 + 4;
constexpr qint64 kLargestSnapshot = 256 * 1024 * 1024;

bool isSnapshot(const QByteArray &bytes)
{
    return bytes.startsWith(kMagic);
}

// After the magic line, all numbers big-endian: the version and the count
// (32 bits each), then for each file its name (a 32-bit count of bytes, then
// UTF-16), its size, modification time, inode and change time (64 bits
// each), and its bytes (a 32-bit count, then the bytes). A count of
// FFFFFFFF stands for empty. Read and written by hand: it is read at every
// start, and a stream class costs several times the copying.
constexpr quint32 kEmpty = 0xFFFFFFFF;

// Failure is sticky: once a read runs past the end, later reads give zero or empty values, so a
// caller may read several fields and check ok() once. Blocks are views into the input, which must
// outlive them.
class SnapshotReader {
public:
    explicit SnapshotReader(QByteArrayView bytes) : at_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    bool ok() const { return ok_; }
    bool atEnd() const { return at_ == end_; }

    template <typename Number>
    Number number()
    {
        if (!take(sizeof(Number)))
            return 0;
        // take() has already moved past the number, so it is read from behind the position.
        return qFromBigEndian<Number>(at_ - sizeof(Number));
    }

    QByteArrayView block()
    {
        const quint32 count = number<quint32>();
        // The empty marker consumes nothing more and leaves ok() true, unlike a count larger than
        // what remains.
        if (count == kEmpty || !take(count))
            return {};
        return {at_ - count, qsizetype(count)};
    }

    QString text()
    {
        const QByteArrayView utf16 = block();
        // UTF-16 units take two bytes, so an odd count means damage and fails the whole read.
        if (utf16.size() % 2 != 0) {
            ok_ = false;
            return {};
        }
        QString text(utf16.size() / 2, Qt::Uninitialized);
        qFromBigEndian<char16_t>(utf16.data(), text.size(), text.data());
        return text;
    }

private:
    bool take(qsizetype count)
    {
        if (!ok_ || end_ - at_ < count) {
            ok_ = false;
            return false;
        }
        at_ += count;
        return true;
    }

    const char *at_;
    const char *end_;
    bool ok_ = true;
};

template <typename Number>
void appendNumber(QByteArray &bytes, Number number)
{
    // The offset is taken before resizing, since growing the array may move its data.
    const qsizetype at = bytes.size();
    bytes.resize(at + qsizetype(sizeof(Number)));
    qToBigEndian<Number>(number, bytes.data() + at);
}

void appendBlock(QByteArray &bytes, QByteArrayView block)
{
    appendNumber<quint32>(bytes, quint32(block.size()));
    bytes.append(block);
}

void appendText(QByteArray &bytes, const QString &text)
{
    // The count is in bytes, not characters: a name of 12 UTF-16 units is stored as 24.
    appendNumber<quint32>(bytes, quint32(text.size() * 2));
    const qsizetype at = bytes.size();
    bytes.resize(at + text.size() * 2);
    qToBigEndian<char16_t>(text.utf16(), text.size(), bytes.data() + at);
}

} // namespace

// Milliseconds become nanoseconds, less the margin: 10,000 ms gives 10,000,000,000 - 3,000,000,000
// = 7,000,000,000 ns.
qint64 TaskFolderSnapshot::trustedBeforeAt(const QDateTime &time)
{
    return time.toMSecsSinceEpoch() * 1'000'000 - kClockStepMarginNs;
}

QString TaskFolderSnapshot::pathFor(const QString &tasksFolder)
{
    // Resolving links lets different paths to one folder share a snapshot. The canonical path is
    // empty for a folder that does not exist, and then the path as given is hashed.
    const QString canonical = QFileInfo(tasksFolder).canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(canonical.isEmpty() ? tasksFolder : canonical),
                                                     QCryptographicHash::Sha1);
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/todolist/")
           + QString::fromLatin1(hash.toHex()) + QStringLiteral(".snapshot");
}

TaskFolderSnapshot TaskFolderSnapshot::load(const QString &path)
{
    const std::optional<QByteArray> bytes = FileIo::tryReadBytes(path, nullptr, kLargestSnapshot);
    return bytes ? fromBytes(*bytes) : TaskFolderSnapshot();
}

TaskFolderSnapshot TaskFolderSnapshot::fromBytes(const QByteArray &bytes)
{
    TaskFolderSnapshot snapshot;
    if (!isSnapshot(bytes))
        return snapshot;
    SnapshotReader in(QByteArrayView(bytes).sliced(kMagic.size()));
    const quint32 version = in.number<quint32>();
    const quint32 count = in.number<quint32>();
    // Bounds the count before memory is reserved for it: an entry takes at least 40 bytes, so a
    // 4,000-byte stream can claim at most 100.
    if (!in.ok() || version != kVersion || count > quint32(bytes.size() / kSmallestEntry))
        return snapshot;
    QHash<QString, File> files;
    files.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        QString name = in.text();
        File file;
        file.status.size = in.number<qint64>();
        file.status.modifiedNs = in.number<qint64>();
        file.status.inode = in.number<quint64>();
        file.status.changedNs = in.number<qint64>();
        const QByteArrayView fileBytes = in.block();
        if (!in.ok() || fileBytes.size() > kLargestKept)
            return snapshot;
        // Copies the bytes, as the view points into the caller's array.
        file.bytes = fileBytes.toByteArray();
        files.insert(std::move(name), std::move(file));
    }
    if (!in.atEnd())
        return snapshot;
    // Files are handed over only after the whole stream has passed, so every earlier return gives
    // an empty snapshot. changed_ stays false.
    snapshot.files_ = std::move(files);
    return snapshot;
}

// Entries follow the hash's order, which is arbitrary, so equal snapshots may give different
// streams; compare them with operator== instead.
QByteArray TaskFolderSnapshot::toBytes() const
{
    QByteArray bytes = kMagic;
    appendNumber<quint32>(bytes, kVersion);
    appendNumber<quint32>(bytes, quint32(files_.size()));
    for (auto it = files_.cbegin(); it != files_.cend(); ++it) {
        const File &file = it.value();
        appendText(bytes, it.key());
        appendNumber<qint64>(bytes, file.status.size);
        appendNumber<qint64>(bytes, file.status.modifiedNs);
        appendNumber<quint64>(bytes, file.status.inode);
        appendNumber<qint64>(bytes, file.status.changedNs);
        appendBlock(bytes, file.bytes);
    }
    return bytes;
}

bool TaskFolderSnapshot::save(const QString &path) const
{
    // Only a snapshot of ours is replaced.
    QFile there(path);
    // exists() follows links and is false for a dangling one, hence the second test; such a link
    // then fails to open and is not replaced.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        if (!there.open(QIODevice::ReadOnly) || !isSnapshot(there.read(kMagic.size())))
            return false;
        there.close();
    }
    // The titles are the user's own: a folder made for them is the user's alone.
    const QString folder = QFileInfo(path).path();
    // Permissions are set only on a folder created here; an existing one keeps its own.
    if (!QFileInfo::exists(folder)
        && (!QDir().mkpath(folder)
            || !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)))
        return false;
    QString reason;
    return FileIo::saveAtomically(path, toBytes(), &reason);
}

// A kept empty file gives an empty array, which is distinct from nothing.
std::optional<QByteArray> TaskFolderSnapshot::bytesOf(const QString &name, const FileStatus &status) const
{
    const auto file = files_.constFind(name);
    if (file == files_.cend() || file->status != status)
        return std::nullopt;
    return file->bytes;
}

bool TaskFolderSnapshot::keep(const QString &name, const FileStatus &status, const QByteArray &bytes)
{
    if (status.changedNs < 0 || status.changedNs >= trustedBeforeNs_ || bytes.size() > kLargestKept) {
        // remove() stands first because || would skip it once changed_ is true, leaving the
        // outdated entry in place.
        changed_ = files_.remove(name) || changed_;
        return false;
    }
    const auto known = files_.constFind(name);
    // Keeping identical status and bytes again does not count as a change.
    if (known == files_.cend() || known->status != status || known->bytes != bytes) {
        files_.insert(name, {status, bytes});
        changed_ = true;
    }
    return true;
}

void TaskFolderSnapshot::keepOnly(const QSet<QString> &names)
{
    // As in keep, the removal comes before changed_ so that it runs in any case.
    changed_ = files_.removeIf([&names](const auto &file) { return !names.contains(file.key()); }) > 0 || changed_;
}

// Equal sizes plus a match for each name here rule out extra files there. changed_ and the trust
// time are not compared.
bool TaskFolderSnapshot::operator==(const TaskFolderSnapshot &other) const
{
    if (files_.size() != other.files_.size())
        return false;
    for (auto it = files_.cbegin(); it != files_.cend(); ++it) {
        const auto there = other.files_.constFind(it.key());
        if (there == other.files_.cend() || there->status != it->status || there->bytes != it->bytes)
            return false;
    }
    return true;
}
