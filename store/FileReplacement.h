#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <functional>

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

    // For a file outside the data folder: before the temporary file exists,
    // its path is noted in `folder` (".<name>.todolist-XXXXXX.note"), and the
    // note goes with the temporary, so that what a kill leaves behind is
    // removed by recoverInterrupted(folder) at the next start.
    void noteTemporaryIn(const QString &folder) { noteFolder_ = QFile::encodeName(folder); }

    // Commits prepared replacements as one: a commit record naming their
    // temporary files, and the file each replaces as it is now, is made
    // durable in `folder` before any of them is renamed, so that a crash
    // among the renames is finished by recoverInterrupted() at the next
    // start. After any crash each file is old or new, and after that
    // recovery, all are old or all are new. A running program never leaves a
    // record behind: when the first rename fails, nothing has changed and the
    // temporaries go; when a later one fails, it is tried once more, and if
    // it fails again the error is reported with the files renamed so far.
    static bool commitTogether(const QList<FileReplacement *> &replacements, const QString &folder,
                               QString *reason);

    // Whether a file name has the shape of the program's temporary files or
    // commit records, which are never anyone's data.
    static bool isTemporaryName(QByteArrayView name);

    // Run at start-up, while the program holds the folder's lock (FolderLock),
    // so that nothing of ours in it is still being written: finishes the saves
    // that a crash interrupted after their commit record, then removes every
    // temporary file, commit record and note of ours left in `folder`, and
    // the temporaries the notes name elsewhere. A record is finished only
    // when every file it replaces is still as it was at that save (or already
    // the new one) and every temporary is whole; otherwise a later save
    // stands and the record is dropped. Only regular files of exactly our
    // shape are touched; links, folders, unreadable files and every other
    // name are left alone.
    static void recoverInterrupted(const QString &folder);

    // Test seam: called just before each rename that commits a replacement,
    // with the file it replaces; a non-zero result fails that rename with
    // that error number. Empty restores plain renames.
    using RenameHook = std::function<int(const QByteArray &target)>;
    static void setRenameHookForTesting(RenameHook hook);

private:
    void discard();
    int createTemporary(QByteArray *created);

    QByteArray target_;     // native path of the file that commit() replaces
    QByteArray temporary_;  // native path while a prepared file exists
    QByteArray noteFolder_; // where the temporary is noted, if anywhere
    QByteArray note_;       // native path of the note while it exists
};
