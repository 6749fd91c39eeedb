#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One crash-safe replacement of a file's content. prepare() writes the bytes
// to a temporary file beside the file and syncs it; commit() renames it over
// the file and syncs the folder, so a crash or a kill leaves either the old
// or the new content. Destroyed before commit(), it removes the temporary
// file and the old file stays as it was.
//
// Temporary files are named ".<name>.todolist-XXXXXX.tmp": hidden, and a
// shape no person or other program uses, so that the program can tell its
// own leftovers from everything else in a folder.
//
// The new file keeps the old one's owner, group and mode. A file whose owner
// has no write bit is read-only for everyone, root included.
class FileReplacement {
public:
    // `path` may be a symbolic link: the write goes to the link's target when
    // that exists and, if `confineTo` is given, lies inside that folder.
    // Otherwise the link itself is replaced, so no write ever follows a link
    // out of the folder or creates a file where a dangling link points.
    explicit FileReplacement(const QString &path, const QString &confineTo = QString());
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // Each returns false with the system's reason when it fails.
    bool prepare(const QByteArray &bytes, QString *reason);
    bool commit(QString *reason);

    // Commits prepared replacements as one: a commit record naming their
    // temporary files is made durable in `folder` before any of them is
    // renamed, so that a crash among the renames is finished by
    // recoverInterruptedSaves() at the next start. After any crash each file
    // is old or new, and after that recovery, all are old or all are new.
    static bool commitTogether(const QList<FileReplacement *> &replacements, const QString &folder,
                               QString *reason);

    // Whether a file name has the shape of the program's temporary files or
    // commit records, which are never anyone's data.
    static bool isTemporaryName(QByteArrayView name);

    // Run at start-up, while the program holds the folder's single-instance
    // lock, so that nothing of ours in it is still being written: finishes the
    // saves that a crash interrupted after their commit record, then removes
    // every temporary file and commit record of ours left in `folder`. Only
    // regular files of exactly our shape are touched; links, folders,
    // unreadable files and every other name are left alone.
    static void recoverInterrupted(const QString &folder);

private:
    void discard();

    QByteArray target_;    // native path of the file that commit() replaces
    QByteArray temporary_; // native path while a prepared file exists
};
