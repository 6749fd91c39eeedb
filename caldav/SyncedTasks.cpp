/*
 * Lists a TaskStore's tasks, each with a stamp made from its files' statuses, and reads one task
 * by its key. A caller can compare the stamps of two listings and read() the tasks it wants. The
 * store is held by reference and must outlive this object.
 */
#include "caldav/SyncedTasks.h"

#include "store/TextLines.h"

#include <QFile>

#include <sys/stat.h>

#include <algorithm>

namespace {

void append(QByteArray &stamp, const FileStatus &status)
{
    // Each call adds four 64-bit numbers, 32 bytes, as they lie in memory; stamps are for telling
    // equal from different.
    for (const qint64 part : {status.size, status.modifiedNs, qint64(status.inode), status.changedNs})
        stamp.append(reinterpret_cast<const char *>(&part), sizeof part);
}

} // namespace

SyncedTasks::SyncedTasks(const TaskStore &store)
    : store_(store)
{
}

SyncedTasks::~SyncedTasks() = default;

QList<SyncedTasks::Entry> SyncedTasks::list() const
{
    QList<Entry> entries;
    for (const TaskStore::TaskFile &file : store_.listTaskFiles(true)) {
        if (file.isDetailsCopy)
            continue;
        QByteArray stamp;
        append(stamp, file.status);
        qint64 changedNs = file.status.changedNs;
        // A save may replace the details alone; the change time moves on
        // with every write, so the pair of statuses tells any change.
        struct stat info {};
        // Without a details file the stamp stays at 32 bytes instead of 64, so its coming or going
        // shows as a change too.
        if (::stat(QFile::encodeName(store_.detailsPath(file.key)).constData(), &info) == 0) {
            const FileStatus details = FileIo::statusOf(info);
            append(stamp, details);
            changedNs = std::max(changedNs, details.changedNs);
        }
        entries.append({file.key, stamp, changedNs});
    }
    return entries;
}

std::optional<SyncedTask> SyncedTasks::read(const QString &key) const
{
    FileStatus status;
    const QByteArray profile = store_.readProfileBytes(key, &status);
    if (status.size < 0)
        return std::nullopt;
    const std::optional<QByteArray> details = store_.tryReadDetails(key);
    if (!details)
        return std::nullopt;
    return SyncedTask{TaskStore::taskFromProfile(key, profile), TextLines::editorTextFromFile(*details)};
}
