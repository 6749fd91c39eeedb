#pragma once

#include <QString>

#include <optional>

// The one writer of a data folder, whoever and wherever it runs. A POSIX
// record lock on an empty file in the folder (".todolist.lock", never
// deleted, so a sync tool copies it once at most) excludes every other
// process that uses the folder: other users on this computer, and other
// computers that reach the folder over NFS or SMB, whose servers hold such
// locks. The lock goes with its process, a killed one included, so a lock
// left behind never blocks anyone.
//
// A process holds at most one FolderLock per folder: closing any descriptor
// of the file would drop a POSIX lock, so nothing else opens it.
class FolderLock {
public:
    static constexpr char kFileName[] = ".todolist.lock";

    explicit FolderLock(const QString &folder);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // Takes the lock, or returns false when another process holds it. In a
    // folder that cannot hold the file (read-only, say), it returns true
    // without the lock: isLocked() tells.
    bool tryLock();
    bool isLocked() const { return locked_; }

    // Who holds the lock, as far as this computer can tell.
    struct Holder {
        bool onThisComputer = false; // a process here; else another computer or unknown
        qint64 processId = 0;
        bool sameUser = false;
        QString userName; // of a process here, when known
    };
    // After tryLock() failed: the holder it found.
    const Holder &holder() const { return holder_; }

    // "The task list in ... is in use ...": what to tell the user when
    // tryLock() failed.
    QString inUseMessage() const;

private:
    QString folder_;
    int fd_ = -1;
    bool locked_ = false;
    Holder holder_;
};
