#pragma once

#include "store/DataFolder.h"
#include "store/FileIo.h"
#include "store/Trash.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One task as its profile file holds it.
struct TaskRecord {
    QString key;
    QString title;
    bool completed = false;
    QString priority; // as the file holds it; see Priority
    // The "Due" key as the file holds it (see DueTime), or none without one.
    std::optional<QString> due = std::nullopt;
    // The "Repeat" key: an iCalendar RRULE value as the file holds it, read
    // or not (see Recurrence); none for a task that does not repeat.
    std::optional<QString> repeat = std::nullopt;
    // "Reminded": the Due value whose reminder the user acted on; "Snoozed":
    // when its reminder comes again ("YYYY-MM-DD HH:MM"). As the file holds them.
    std::optional<QString> reminded = std::nullopt;
    std::optional<QString> snoozed = std::nullopt;
    // "Uid": the task's iCalendar UID, once it has one.
    std::optional<QString> uid = std::nullopt;

    bool operator==(const TaskRecord &) const = default;
};

// What a delete took from the Tasks folder, so that it can be put back: each
// file's name there, its bytes as they were (none where they could not be
// read) and, where the trash took it, its entry in the trash.
struct DeletedTask {
    struct File {
        QString name;
        std::optional<QByteArray> bytes;
        std::optional<Trash::Entry> trashed;
    };
    QString key;
    QList<File> files; // empty when nothing was there to delete
};

// The tasks in the Tasks folder of the data folder: one profile file
// "<key>" with section [Task] (Title, Completed, Priority) and one details
// file "<key>.des" per task. A task's files may be symbolic links, but only
// to files inside the Tasks folder: a link that leads out of it, or nowhere,
// is no file of ours, and nothing is read or written through it.
//
// When a sync tool keeps a conflict copy of one of a task's files (see
// ConflictName), the copy is listed too, so that both versions reach the
// user and either can be kept:
// - a copy of the profile file ends in ".tsk" like any task, and is listed
//   under its own name. Its details are the copy of the details file that
//   bears the same marks (before ".des" or before ".tsk.des"), or else the
//   task's own;
// - a copy of the details file that is no such pair is listed under its own
//   name, with the task's title, completed mark and priority.
// Names that sync tools and editors give their own files ("~*", ".~*",
// ".#*") are never tasks.
class TaskStore {
public:
    // The tasks of this data folder; `clock` gives the local time new keys
    // are made of (the system's when none is given).
    explicit TaskStore(const DataFolder &folder, std::function<QDateTime()> clock = {});

    const DataFolder &folder() const { return folder_; }
    QDateTime now() const { return clock_(); }

    // The path of a file of the Tasks folder: a task's profile file by its
    // key, or any other name.
    QString filePath(const QString &name) const;
    // A task's details file.
    QString detailsPath(const QString &key) const;

    // Keys of every "*.tsk" file (any letter case) in the Tasks folder, in key
    // order, which is the order the tasks were created in. Folders and links
    // that lead out of the folder are skipped. A missing folder holds no tasks.
    QStringList enumerateTasks() const;

    // The files enumerateTasks finds, with their status when asked for (one
    // more system call per file), and conflict copies of details files
    // (always with their status).
    struct TaskFile {
        QString key;
        FileStatus status;
        bool isDetailsCopy = false;
    };
    QList<TaskFile> listTaskFiles(bool withStatus) const;

    // The status of the file a key of the list stands on: a task's profile
    // file, or a conflict copy of a details file that is listed on its own.
    // Nothing when there is no such entry (no file, a folder, a link out of the
    // folder, a details copy that is the details of a profile copy).
    std::optional<FileStatus> taskFileStatus(const QString &key) const;

    // Which task a name in the Tasks folder belongs to: its profile file's name
    // (the key), or its details file's (the key plus ".des"). A conflict copy
    // of a details file belongs to the copy of the profile file with the same
    // marks. Nothing for any other name.
    struct TaskFileName {
        QString key;
        bool isDetails = false;
    };
    static std::optional<TaskFileName> taskOfFileName(const QString &name);

    // A sync tool's conflict copy of one of a task's files.
    struct ConflictCopy {
        QString taskKey;     // the task it is a copy of
        QString profileCopy; // the copy of that task's profile file with the same marks
        bool isDetails = false;
    };
    static std::optional<ConflictCopy> conflictCopyOf(const QString &name);
    static bool isConflictCopy(const QString &key);
    // The task a key of the list belongs to: the key itself, or for a conflict
    // copy the task it is a copy of.
    static QString taskKeyOf(const QString &key);
    // The names the copy of a profile file's copy's details file may have, in
    // the order they pair with it.
    static QStringList detailsCopyNames(const QString &profileCopy);

    // Title, completed flag, priority and due, with their defaults (empty, false,
    // "Low", none) for whatever the profile file lacks or when it cannot be read; a
    // details file's copy shows its task's. *status, when asked for, is the
    // profile file's status as it was read.
    TaskRecord readTask(const QString &key, FileStatus *status = nullptr) const;
    // The same in two steps: the bytes of the profile file a key shows (empty
    // when it cannot be read), and the task they describe.
    QByteArray readProfileBytes(const QString &key, FileStatus *status = nullptr) const;
    static TaskRecord taskFromProfile(const QString &key, const QByteArray &bytes);

    // The details file's bytes (a conflict copy's own, see above). A task
    // without a details file has empty details; one that cannot be read throws
    // "Cannot open file ...".
    QByteArray readDetails(const QString &key) const;
    // The same, but nothing when the file cannot be read.
    std::optional<QByteArray> tryReadDetails(const QString &key) const;

    // "yyyymmddhhnnsszzz.tsk" of the current local time, moved on by a
    // millisecond at a time until no task has that key.
    QString newKey() const;

    // Creates the Tasks folder if needed and writes Title, Completed and Priority,
    // and Due when the task has one (removing it when not), and the details file
    // (CR LF breaks; each file keeps its encoding as TextDecoding describes).
    // Both new files are prepared before
    // either is replaced, so a failure ("Unable to write to ..." for the profile,
    // "Cannot create file ..." for the details) leaves both old files as they
    // were. They are committed together: after a crash and the next start's
    // recovery, the task is wholly old or wholly new. A file that already holds
    // what would be written is left as it is, so that a sync tool sees only
    // what changed. The key must name a profile file ("*.tsk").
    void writeTask(const TaskRecord &task, const QString &details) const;

    // Writes only the Completed key of a profile file ("*.tsk").
    void setCompleted(const QString &key, bool completed) const;
    // Writes the task's profile file as writeTask does, and leaves its
    // details file alone.
    void writeProfile(const TaskRecord &task) const;

    // Finishes the saves a crash interrupted and removes what they left behind,
    // in the Tasks folder and the data folder. Only at start-up, while the
    // program holds the folder's lock (FolderLock).
    void recoverInterruptedSaves() const;

    // Moves the details file, then the profile file, to the user's trash
    // (Trash), named after the task's title ("<title>.tsk", "<title>.tsk.des")
    // so that a person can tell them there; where there is no trash on their
    // file system they are deleted. For a conflict copy, only the copy's own
    // files, under their own names: a profile file's copy and the details copy
    // paired with it, or a details file's copy alone. Returns what went, with
    // the files' bytes, for restoreTask(). A file that can be neither trashed
    // nor deleted stays, and is logged.
    DeletedTask deleteTask(const QString &key) const;
    // Puts back what a delete took, under the same names and byte for byte:
    // from the trash where it still holds the file as it went, else from the
    // bytes kept (the trash's copy then goes). A file that is already back as
    // it was is left as it is. Throws "Cannot create file ..." when another
    // file is where one of them was (before anything is put back), or when one
    // cannot be written.
    void restoreTask(const DeletedTask &deleted) const;

private:
    std::optional<FileStatus> fileStatus(const QString &name) const;
    std::optional<QByteArray> profileWith(const TaskRecord &task) const;
    std::optional<QString> pairedDetails(const QString &profileCopy) const;
    QString detailsFileOf(const QString &key) const;

    DataFolder folder_;
    std::function<QDateTime()> clock_;
};
