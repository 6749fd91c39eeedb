#include "store/TaskStore.h"

#include "store/Clock.h"
#include "store/FileIo.h"
#include "store/ProfileFile.h"
#include "store/ProgramFolder.h"
#include "store/TextLines.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <cerrno>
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

bool isDirectoryEntry(const QByteArray &folder, const dirent *entry)
{
    if (entry->d_type == DT_DIR)
        return true;
    if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK)
        return false;
    struct stat info {};
    const QByteArray path = folder + '/' + entry->d_name;
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

QString TasksFolder()
{
    return ProgramFolder() + QStringLiteral("Tasks");
}

QString ProfilePath(const QString &key)
{
    return ProgramFolder() + QStringLiteral("Tasks/") + key;
}

QString DetailsPath(const QString &key)
{
    return ProgramFolder() + QStringLiteral("Tasks/") + key + QStringLiteral(".des");
}

QStringList EnumerateTasks()
{
    const QByteArray folder = QFile::encodeName(TasksFolder());
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return {};
    QList<QByteArray> names;
    while (const dirent *entry = ::readdir(dir)) {
        const size_t length = std::strlen(entry->d_name);
        if (hasTaskSuffix(entry->d_name, length) && !isDirectoryEntry(folder, entry))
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

TaskRecord ReadTask(const QString &key)
{
    const ProfileSnapshot profile = ProfileSnapshot::Read(ProfilePath(key));
    TaskRecord task;
    task.key = key;
    task.title = profile.ReadString(kSection, kTitle, QString());
    task.completed = profile.ReadBool(kSection, kCompleted, false);
    task.priority = profile.ReadString(kSection, kPriority, QStringLiteral("Low"));
    return task;
}

bool DetailsExist(const QString &key)
{
    return IsFile(DetailsPath(key));
}

bool DetailsMissing(const QString &key)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(DetailsPath(key)).constData(), &info) != 0 && errno == ENOENT;
}

QByteArray ReadDetails(const QString &key)
{
    return ReadFileBytes(DetailsPath(key));
}

QList<QByteArray> ReadDetailsLines(const QString &key)
{
    return SplitLines(ReadDetails(key));
}

QString NewKey()
{
    QDateTime time = CurrentLocalTime();
    for (;;) {
        const QString key = time.toString(QStringLiteral("yyyyMMddhhmmsszzz")) + QStringLiteral(".tsk");
        struct stat info {};
        if (::lstat(QFile::encodeName(ProfilePath(key)).constData(), &info) != 0)
            return key; // no file by that name (or no folder to hold one)
        time = time.addMSecs(1);
    }
}

void WriteTask(const TaskRecord &task)
{
    QDir().mkpath(TasksFolder());

    ProfileFile(ProfilePath(task.key))
        .WriteStrings(kSection, {{kTitle, task.title},
                                 {kCompleted, task.completed ? QStringLiteral("1") : QStringLiteral("0")},
                                 {kPriority, task.priority}});
    WriteFileBytes(DetailsPath(task.key), FileBytesFromEditor(task.details));
}

void SetCompleted(const QString &key, bool completed)
{
    ProfileFile(ProfilePath(key)).WriteBool(kSection, kCompleted, completed);
}

void DeleteTask(const QString &key)
{
    QFile::remove(DetailsPath(key));
    QFile::remove(ProfilePath(key));
}

} // namespace TaskStore
