#include "store/TaskStore.h"

#include "store/AppError.h"
#include "store/Clock.h"
#include "store/FileIo.h"
#include "store/FileReplacement.h"
#include "store/ProfileFile.h"
#include "store/ProgramFolder.h"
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

// Folders and links that lead out of the folder are no tasks.
bool isTaskEntry(const QByteArray &folder, const dirent *entry)
{
    if (entry->d_type == DT_REG)
        return true;
    if (entry->d_type == DT_DIR)
        return false;
    const QByteArray path = folder + '/' + entry->d_name;
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 && !S_ISDIR(info.st_mode) && !leadsOutside(path);
}

} // namespace

QString tasksFolder()
{
    return programFolder() + QStringLiteral("Tasks");
}

QString profilePath(const QString &key)
{
    return programFolder() + QStringLiteral("Tasks/") + key;
}

QString detailsPath(const QString &key)
{
    return programFolder() + QStringLiteral("Tasks/") + key + QStringLiteral(".des");
}

QStringList enumerateTasks()
{
    const QByteArray folder = QFile::encodeName(tasksFolder());
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return {};
    QList<QByteArray> names;
    while (const dirent *entry = ::readdir(dir)) {
        const size_t length = std::strlen(entry->d_name);
        if (hasTaskSuffix(entry->d_name, length) && isTaskEntry(folder, entry))
            names.append(QByteArray(entry->d_name, qsizetype(length)));
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());

    QStringList keys;
    keys.reserve(names.size());
    for (const QByteArray &name : names) {
        // A name that is not valid text in the locale's encoding could not be
        // opened again by its decoded name, so it is no task of ours.
        const QString key = QFile::decodeName(name);
        if (QFile::encodeName(key) == name)
            keys.append(key);
    }
    return keys;
}

TaskRecord readTask(const QString &key)
{
    const QString path = profilePath(key);
    const ProfileSnapshot profile = leadsOutside(path) ? ProfileSnapshot() : ProfileSnapshot::read(path);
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
    if (!newDetails.prepare(fileBytesFromEditor(task.details), &reason) || !newDetails.commit(&reason))
        throw cannotCreateFileError(detailsPath, reason);
    if (profile && !newProfile.commit(&reason))
        throw unableToWriteError(profilePath);
}

void setCompleted(const QString &key, bool completed)
{
    const QString path = profilePath(key);
    if (leadsOutside(path))
        throw unableToWriteError(path);
    ProfileFile(path, tasksFolder()).writeBool(kSection, kCompleted, completed);
}

void removeStaleTemporaryFiles()
{
    ::removeStaleTemporaryFiles(tasksFolder());
    ::removeStaleTemporaryFiles(programFolder());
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
