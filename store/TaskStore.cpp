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

TaskRecord readTask(const QString &key)
{
    const ProfileSnapshot profile = ProfileSnapshot::read(profilePath(key));
    TaskRecord task;
    task.key = key;
    task.title = profile.readString(kSection, kTitle, QString());
    task.completed = profile.readBool(kSection, kCompleted, false);
    task.priority = profile.readString(kSection, kPriority, QStringLiteral("Low"));
    return task;
}

bool detailsExist(const QString &key)
{
    return isFile(detailsPath(key));
}

bool detailsMissing(const QString &key)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(detailsPath(key)).constData(), &info) != 0 && errno == ENOENT;
}

QByteArray readDetails(const QString &key)
{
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
    QDir().mkpath(tasksFolder());

    ProfileFile(profilePath(task.key))
        .writeStrings(kSection, {{kTitle, task.title},
                                 {kCompleted, task.completed ? QStringLiteral("1") : QStringLiteral("0")},
                                 {kPriority, task.priority}});
    writeFileBytes(detailsPath(task.key), fileBytesFromEditor(task.details));
}

void setCompleted(const QString &key, bool completed)
{
    ProfileFile(profilePath(key)).writeBool(kSection, kCompleted, completed);
}

void deleteTask(const QString &key)
{
    QFile::remove(detailsPath(key));
    QFile::remove(profilePath(key));
}

} // namespace TaskStore
