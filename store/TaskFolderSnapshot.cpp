#include "store/TaskFolderSnapshot.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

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

} // namespace

qint64 TaskFolderSnapshot::trustedBeforeAt(const QDateTime &time)
{
    return time.toMSecsSinceEpoch() * 1'000'000 - kClockStepMarginNs;
}

QString TaskFolderSnapshot::pathFor(const QString &tasksFolder)
{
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
    QDataStream in(bytes.sliced(kMagic.size()));
    in.setVersion(QDataStream::Qt_6_0);
    quint32 version = 0;
    quint32 count = 0;
    in >> version >> count;
    if (in.status() != QDataStream::Ok || version != kVersion || count > quint32(bytes.size() / kSmallestEntry))
        return snapshot;
    QHash<QString, File> files;
    files.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        QString name;
        File file;
        in >> name >> file.status.size >> file.status.modifiedNs >> file.status.inode >> file.status.changedNs
            >> file.bytes;
        if (in.status() != QDataStream::Ok || file.bytes.size() > kLargestKept)
            return snapshot;
        files.insert(name, std::move(file));
    }
    if (!in.atEnd())
        return snapshot;
    snapshot.files_ = std::move(files);
    return snapshot;
}

QByteArray TaskFolderSnapshot::toBytes() const
{
    QByteArray bytes = kMagic;
    QDataStream out(&bytes, QIODevice::Append);
    out.setVersion(QDataStream::Qt_6_0);
    out << kVersion << quint32(files_.size());
    for (auto it = files_.cbegin(); it != files_.cend(); ++it) {
        const File &file = it.value();
        out << it.key() << file.status.size << file.status.modifiedNs << file.status.inode << file.status.changedNs
            << file.bytes;
    }
    return bytes;
}

bool TaskFolderSnapshot::save(const QString &path) const
{
    // Only a snapshot of ours is replaced.
    QFile there(path);
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        if (!there.open(QIODevice::ReadOnly) || !isSnapshot(there.read(kMagic.size())))
            return false;
        there.close();
    }
    // The titles are the user's own: a folder made for them is the user's alone.
    const QString folder = QFileInfo(path).path();
    if (!QFileInfo::exists(folder)
        && (!QDir().mkpath(folder)
            || !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)))
        return false;
    QString reason;
    return FileIo::saveAtomically(path, toBytes(), &reason);
}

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
        changed_ = files_.remove(name) || changed_;
        return false;
    }
    const auto known = files_.constFind(name);
    if (known == files_.cend() || known->status != status || known->bytes != bytes) {
        files_.insert(name, {status, bytes});
        changed_ = true;
    }
    return true;
}

void TaskFolderSnapshot::keepOnly(const QSet<QString> &names)
{
    changed_ = files_.removeIf([&names](const auto &file) { return !names.contains(file.key()); }) > 0 || changed_;
}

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
