#include "store/TaskStore.h"

#include "store/AppError.h"
#include "store/Clock.h"
#include "store/DataFolder.h"
#include "store/FileReplacement.h"
#include "store/ProfileFile.h"
#include "store/TextLines.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace TaskStore {

namespace {

const QString kSection = QStringLiteral("Task");
const QString kTitle = QStringLiteral("Title");
const QString kCompleted = QStringLiteral("Completed");
const QString kPriority = QStringLiteral("Priority");
constexpr QLatin1StringView kTaskSuffix(".tsk");
constexpr QLatin1StringView kDetailsSuffix(".des");

bool hasTaskSuffix(const char *name, size_t length)
{
    return length >= 4 && qstrnicmp(name + length - 4, 4, kTaskSuffix.data(), 4) == 0;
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
        *status = FileIo::statusOf(info);
    return entry->d_type == DT_REG || !FileIo::leadsOutside(folder + '/' + entry->d_name, DataFolder::tasksFolder());
}

} // namespace

QString profilePath(const QString &key)
{
    return DataFolder::tasksFolder() + QLatin1Char('/') + key;
}

QString detailsPath(const QString &key)
{
    return profilePath(key) + kDetailsSuffix;
}

QList<TaskFile> listTaskFiles(bool withStatus)
{
    const QByteArray folder = QFile::encodeName(DataFolder::tasksFolder());
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return {};
    QList<TaskFile> files;
    while (const dirent *entry = ::readdir(dir)) {
        const size_t length = std::strlen(entry->d_name);
        FileStatus status;
        if (!hasTaskSuffix(entry->d_name, length)
            || !isTaskEntry(::dirfd(dir), folder, entry, withStatus ? &status : nullptr))
            continue;
        // A name that is not valid text in the locale's encoding could not be
        // opened again by its decoded name, so it is no task of ours.
        const QByteArray name(entry->d_name, qsizetype(length));
        QString key = QFile::decodeName(name);
        if (QFile::encodeName(key) == name)
            files.append({std::move(key), status});
    }
    ::closedir(dir);
    std::sort(files.begin(), files.end(), [](const TaskFile &a, const TaskFile &b) { return a.key < b.key; });
    return files;
}

std::optional<FileStatus> taskFileStatus(const QString &key)
{
    const QByteArray path = QFile::encodeName(profilePath(key));
    struct stat info {};
    if (!hasTaskSuffix(path.constData(), size_t(path.size())) || ::stat(path.constData(), &info) != 0
        || S_ISDIR(info.st_mode) || FileIo::leadsOutside(path, DataFolder::tasksFolder()))
        return std::nullopt;
    return FileIo::statusOf(info);
}

std::optional<TaskFileName> taskOfFileName(const QString &name)
{
    if (name.endsWith(kTaskSuffix, Qt::CaseInsensitive) && name.size() > kTaskSuffix.size())
        return TaskFileName{name, false};
    if (name.endsWith(kDetailsSuffix)) {
        const QString key = name.chopped(kDetailsSuffix.size());
        if (key.endsWith(kTaskSuffix, Qt::CaseInsensitive) && key.size() > kTaskSuffix.size())
            return TaskFileName{key, true};
    }
    return std::nullopt;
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
    const ProfileSnapshot profile(
        FileIo::tryReadBytesInside(profilePath(key), DataFolder::tasksFolder(), nullptr, status).value_or(QByteArray()));
    TaskRecord task;
    task.key = key;
    task.title = profile.readString(kSection, kTitle, QString());
    task.completed = profile.readBool(kSection, kCompleted, false);
    task.priority = profile.readString(kSection, kPriority, QStringLiteral("Low"));
    return task;
}

QByteArray readDetails(const QString &key)
{
    int error = 0;
    if (std::optional<QByteArray> bytes = FileIo::tryReadBytesInside(detailsPath(key), DataFolder::tasksFolder(), &error))
        return *std::move(bytes);
    // No details file (or a folder in its place): a task with empty details.
    if (error == ENOENT || error == EISDIR)
        return {};
    throw AppError::cannotOpenFile(detailsPath(key), AppError::systemText(error));
}

std::optional<QByteArray> tryReadDetails(const QString &key)
{
    try {
        return readDetails(key);
    } catch (const AppError &) {
        return std::nullopt;
    }
}

QString newKey()
{
    QDateTime time = Clock::now();
    for (;;) {
        const QString key = time.toString(QStringLiteral("yyyyMMddhhmmsszzz")) + kTaskSuffix;
        struct stat info {};
        if (::lstat(QFile::encodeName(profilePath(key)).constData(), &info) != 0)
            return key; // no file by that name (or no folder to hold one)
        time = time.addMSecs(1);
    }
}

void writeTask(const TaskRecord &task, const QString &details)
{
    const QString folder = DataFolder::tasksFolder();
    QDir().mkpath(folder);
    const QString profilePath = TaskStore::profilePath(task.key);
    const QString detailsPath = TaskStore::detailsPath(task.key);
    if (FileIo::leadsOutside(QFile::encodeName(profilePath), folder))
        throw AppError::unableToWrite(profilePath);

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
        throw AppError::unableToWrite(profilePath);
    if (!newDetails.prepare(TextLines::fileBytesFromEditor(details), &reason))
        throw AppError::cannotCreateFile(detailsPath, reason);
    const QList<FileReplacement *> replacements = profile ? QList<FileReplacement *>{&newDetails, &newProfile}
                                                          : QList<FileReplacement *>{&newDetails};
    if (!FileReplacement::commitTogether(replacements, folder, &reason))
        throw AppError::cannotCreateFile(detailsPath, reason);
}

void setCompleted(const QString &key, bool completed)
{
    const QString path = profilePath(key);
    if (FileIo::leadsOutside(QFile::encodeName(path), DataFolder::tasksFolder()))
        throw AppError::unableToWrite(path);
    ProfileFile(path, DataFolder::tasksFolder()).writeBool(kSection, kCompleted, completed);
}

void recoverInterruptedSaves()
{
    FileReplacement::recoverInterrupted(DataFolder::tasksFolder());
    FileReplacement::recoverInterrupted(DataFolder::path());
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
