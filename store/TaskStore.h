#pragma once

#include "store/FileIo.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One task as its profile file holds it.
struct TaskRecord {
    QString key;
    QString title;
    bool completed = false;
    QString priority;
};

// The tasks in the Tasks folder of the data folder: one profile file
// "<key>" with section [Task] (Title, Completed, Priority) and one details
// file "<key>.des" per task. A task's files may be symbolic links, but only
// to files inside the Tasks folder: a link that leads out of it, or nowhere,
// is no file of ours, and nothing is read or written through it.
namespace TaskStore {

QString profilePath(const QString &key);
QString detailsPath(const QString &key);

// Keys of every "*.tsk" file (any letter case) in the Tasks folder, in key
// order, which is the order the tasks were created in. Folders and links
// that lead out of the folder are skipped. A missing folder holds no tasks.
QStringList enumerateTasks();

// A task's profile file as enumerateTasks finds it, with its status when
// asked for (one more system call per file).
struct TaskFile {
    QString key;
    FileStatus status;
};
QList<TaskFile> listTaskFiles(bool withStatus);

// The status of one task's profile file, or nothing when there is no such
// task (no file, a folder, a link out of the folder).
std::optional<FileStatus> taskFileStatus(const QString &key);

// Which task a name in the Tasks folder belongs to: its profile file's name
// (the key), or its details file's (the key plus ".des"). Nothing for any
// other name.
struct TaskFileName {
    QString key;
    bool isDetails = false;
};
std::optional<TaskFileName> taskOfFileName(const QString &name);

// Title, completed flag and priority, with their defaults (empty, false,
// "Low") for whatever the profile file lacks or when it cannot be read.
// *status, when asked for, is the profile file's status as it was read.
TaskRecord readTask(const QString &key, FileStatus *status = nullptr);

// The details file's bytes. A task without a details file has empty
// details; one that cannot be read throws "Cannot open file ...".
QByteArray readDetails(const QString &key);
// The same, but nothing when the file cannot be read.
std::optional<QByteArray> tryReadDetails(const QString &key);

// "yyyymmddhhnnsszzz.tsk" of the current local time, moved on by a
// millisecond at a time until no task has that key.
QString newKey();

// Creates the Tasks folder if needed and writes Title, Completed and Priority
// and the details file (CR LF breaks). Both new files are prepared before
// either is replaced, so a failure ("Unable to write to ..." for the profile,
// "Cannot create file ..." for the details) leaves both old files as they
// were. They are committed together: after a crash and the next start's
// recovery, the task is wholly old or wholly new.
void writeTask(const TaskRecord &task, const QString &details);

// Writes only the Completed key.
void setCompleted(const QString &key, bool completed);

// Finishes the saves a crash interrupted and removes what they left behind,
// in the Tasks folder and the data folder. Only at start-up, while the
// program holds the folder's single-instance lock.
void recoverInterruptedSaves();

// Moves the details file, then the profile file, to the desktop's trash, so
// that a deletion can be undone; where there is no trash they are deleted.
// Failures pass silently.
void deleteTask(const QString &key);

} // namespace TaskStore
