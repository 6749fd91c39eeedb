#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "store/FileIo.h"

// One task as stored: a profile file "<key>" with section [Task] (Title,
// Completed, Priority) and a details file "<key>.des", both in the Tasks
// folder of the data folder.
struct TaskRecord {
    QString key;
    QString title;
    bool completed = false;
    QString priority;
    QString details; // as an editor holds it: lines apart with "\n"
};

namespace TaskStore {

QString tasksFolder();                  // ends without a separator
QString profilePath(const QString &key);
QString detailsPath(const QString &key);

// Keys of every "*.tsk" file (any letter case) in the Tasks folder, in key
// order, which is the order the tasks were created in. Folders are skipped,
// and so are symbolic links that lead out of the folder or nowhere: a task's
// two files are never read or written through such a link.
// A missing folder holds no tasks.
QStringList enumerateTasks();

// A task's profile file as enumerateTasks finds it, with its status when
// asked for (one more system call per file).
struct TaskFile {
    QString key;
    FileStatus status;
};
QList<TaskFile> listTaskFiles(bool withStatus);
FileStatus profileStatus(const QString &key);

// Title, completed flag and priority, with their defaults (empty, false,
// "Low") for whatever the profile file lacks or when it cannot be read.
// *status, when asked for, is the profile file's status as it was read.
TaskRecord readTask(const QString &key, FileStatus *status = nullptr);

bool detailsExist(const QString &key);
// True only when there is no details file at all (not when one is unreadable).
bool detailsMissing(const QString &key);
// The details file's bytes; throws "Cannot open file ..." when it cannot be read.
QByteArray readDetails(const QString &key);
QList<QByteArray> readDetailsLines(const QString &key);

// "yyyymmddhhnnsszzz.tsk" of the current local time, moved on by a
// millisecond at a time until no task has that key.
QString newKey();

// Creates the Tasks folder if needed and writes Title, Completed and Priority
// and the details file with the record's details (CR LF breaks). Both new
// files are prepared before either is replaced, so a failure ("Unable to
// write to ..." for the profile, "Cannot create file ..." for the details)
// leaves both old files as they were. They are committed together: after a
// crash and the next start's recovery, the task is wholly old or wholly new.
void writeTask(const TaskRecord &task);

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
