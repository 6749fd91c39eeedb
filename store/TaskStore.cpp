#include "store/TaskStore.h"

#include "store/AppError.h"
#include "store/Clock.h"
#include "store/FileIo.h"
#include "store/FileReplacement.h"
#include "store/ProfileFile.h"
#include "store/DataFolder.h"
#include "store/TextLines.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TaskStore {

namespace {

const QString kSection = QStringLiteral("Task");
const QString kTitle = QStringLiteral("Title");
const QString kCompleted = QStringLiteral("Completed");
const QString kPriority = QStringLiteral("Priority");

bool hasTaskSuffix(const char *name, size_t length)
{
    return length >= 4 && qstrnicmp(name + length - 4, 4, ".tsk", 4) == 0;
}

std::optional<QByteArray> realPath(const QByteArray &path)
{
    char resolved[PATH_MAX];
    if (!::realpath(path.constData(), resolved))
        return std::nullopt;
    return QByteArray(resolved);
}

// A task's files may be symbolic links, but only to files inside the Tasks
// folder: a link that leads out of it, or nowhere, is no file of ours.
bool leadsOutside(const QByteArray &path)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return false;
    const std::optional<QByteArray> target = realPath(path);
    const std::optional<QByteArray> folder = realPath(QFile::encodeName(tasksFolder()));
    return !target || !folder || !target->startsWith(*folder + '/');
}

bool leadsOutside(const QString &path)
{
    return leadsOutside(QFile::encodeName(path));
}

FileStatus statusOf(const struct stat &info)
{
    return {qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            quint64(info.st_ino)};
}

// Folders and links that lead out of the folder are no tasks. Fills in the
// file's status (of the link's target for a link) when asked for.
bool isTaskEntry(int folderFd, const QByteArray &folder, const dirent *entry, FileStatus *status)
{
    if (entry->d_type == DT_REG && !status)
        return true;
    struct stat info {};
    if (::fstatat(folderFd, entry->d_name, &info, 0) != 0 || S_ISDIR(info.st_mode))
        return false;
    if (status)
        *status = statusOf(info);
    return entry->d_type == DT_REG || !leadsOutside(folder + '/' + entry->d_name);
}

} // namespace

QString tasksFolder()
{
    return dataFolder() + QStringLiteral("Tasks");
}

QString profilePath(const QString &key)
{
    return dataFolder() + QStringLiteral("Tasks/") + key;
}

QString detailsPath(const QString &key)
{
    return dataFolder() + QStringLiteral("Tasks/") + key + QStringLiteral(".des");
}

QList<TaskFile> listTaskFiles(bool withStatus)
{
    const QByteArray folder = QFile::encodeName(tasksFolder());
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return {};
    QList<std::pair<QByteArray, TaskFile>> found;
    while (const dirent *entry = ::readdir(dir)) {
        const size_t length = std::strlen(entry->d_name);
        FileStatus status;
        if (!hasTaskSuffix(entry->d_name, length)
            || !isTaskEntry(::dirfd(dir), folder, entry, withStatus ? &status : nullptr))
            continue;
        found.append({QByteArray(entry->d_name, qsizetype(length)), {QString(), status}});
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    QList<TaskFile> files;
    files.reserve(found.size());
    for (auto &[name, file] : found) {
        // A name that is not valid text in the locale's encoding could not be
        // opened again by its decoded name, so it is no task of ours.
        file.key = QFile::decodeName(name);
        if (QFile::encodeName(file.key) == name)
            files.append(std::move(file));
    }
    return files;
}

FileStatus profileStatus(const QString &key)
{
    struct stat info {};
    if (::stat(QFile::encodeName(profilePath(key)).constData(), &info) != 0)
        return {};
    return statusOf(info);
}

QStringList enumerateTasks()
{
    QStringList keys;
    for (const TaskFile &file : listTaskFiles(false))
        keys.append(file.key);
    return keys;
}

TaskRecord readTask(const QString &key, FileStatus *status)
{
    const QString path = profilePath(key);
    const ProfileSnapshot profile = leadsOutside(path) ? ProfileSnapshot() : ProfileSnapshot::read(path, status);
    TaskRecord task;
    task.key = key;
    task.title = profile.readString(kSection, kTitle, QString());
    task.completed = profile.readBool(kSection, kCompleted, false);
    task.priority = profile.readString(kSection, kPriority, QStringLiteral("Low"));
    return task;
}

bool detailsExist(const QString &key)
{
    return isFile(detailsPath(key)) && !leadsOutside(detailsPath(key));
}

bool detailsMissing(const QString &key)
{
    struct stat info {};
    const QByteArray path = QFile::encodeName(detailsPath(key));
    return (::lstat(path.constData(), &info) != 0 && errno == ENOENT) || leadsOutside(path);
}

QByteArray readDetails(const QString &key)
{
    if (leadsOutside(detailsPath(key)))
        throw cannotOpenFileError(detailsPath(key), systemErrorText(ENOENT));
    return readFileBytes(detailsPath(key));
}

QList<QByteArray> readDetailsLines(const QString &key)
{
    return splitLines(readDetails(key));
}

QString newKey()
{
    QDateTime time = currentLocalTime();
    for (;;) {
        const QString key = time.toString(QStringLiteral("yyyyMMddhhmmsszzz")) + QStringLiteral(".tsk");
        struct stat info {};
        if (::lstat(QFile::encodeName(profilePath(key)).constData(), &info) != 0)
            return key; // no file by that name (or no folder to hold one)
        time = time.addMSecs(1);
    }
}

void writeTask(const TaskRecord &task)
{
    const QString folder = tasksFolder();
    QDir().mkpath(folder);
    const QString profilePath = TaskStore::profilePath(task.key);
    const QString detailsPath = TaskStore::detailsPath(task.key);
    if (leadsOutside(profilePath))
        throw unableToWriteError(profilePath);

    // Both new files are written and synced before either replaces its old
    // file, so a failure leaves the task as it was.
    const std::optional<QByteArray> profile = ProfileFile(profilePath, folder).contentWith(
        kSection, {{kTitle, task.title},
                   {kCompleted, task.completed ? QStringLiteral("1") : QStringLiteral("0")},
                   {kPriority, task.priority}});
    FileReplacement newProfile(profilePath, folder);
    FileReplacement newDetails(detailsPath, folder);
    QString reason;
    if (profile && !newProfile.prepare(*profile, &reason))
        throw unableToWriteError(profilePath);
    if (!newDetails.prepare(fileBytesFromEditor(task.details), &reason))
        throw cannotCreateFileError(detailsPath, reason);
    const QList<FileReplacement *> replacements = profile ? QList<FileReplacement *>{&newDetails, &newProfile}
                                                          : QList<FileReplacement *>{&newDetails};
    if (!FileReplacement::commitTogether(replacements, folder, &reason))
        throw cannotCreateFileError(detailsPath, reason);
}

void setCompleted(const QString &key, bool completed)
{
    const QString path = profilePath(key);
    if (leadsOutside(path))
        throw unableToWriteError(path);
    ProfileFile(path, tasksFolder()).writeBool(kSection, kCompleted, completed);
}

void recoverInterruptedSaves()
{
    ::recoverInterruptedSaves(tasksFolder());
    ::recoverInterruptedSaves(dataFolder());
}

void deleteTask(const QString &key)
{
    // Qt falls back to a trash in the current folder when it cannot set up
    // the user's own, so that one is made first; without it there is no trash.
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Trash");
    const bool hasTrash = trash.startsWith(QLatin1Char('/')) && QDir().mkpath(trash + QStringLiteral("/files"))
        && QDir().mkpath(trash + QStringLiteral("/info"));
    for (const QString &path : {detailsPath(key), profilePath(key)}) {
        if (!hasTrash || !QFile::moveToTrash(path))
            QFile::remove(path);
    }
}

} // namespace TaskStore
