#pragma once

#include <QByteArray>
#include <QString>

// One crash-safe replacement of a file's content. prepare() writes the bytes
// to a temporary file "<name>.XXXXXX" beside the file and syncs it; commit()
// renames it over the file and syncs the folder, so a crash or a kill leaves
// either the old or the new content. Destroyed before commit(), it removes
// the temporary file and the old file stays as it was. Several replacements
// can be prepared first and committed together, so that a failure in any of
// them changes nothing.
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

    // The file that commit() replaces.
    const QString &target() const { return target_; }

    // Each returns false with the system's reason when it fails.
    bool prepare(const QByteArray &bytes, QString *reason);
    bool commit(QString *reason);

private:
    void discard();

    QString target_;
    QByteArray temporary_; // native path while a prepared file exists
};

// A kill between prepare() and commit() leaves a temporary file behind. This
// removes those of the program's own data files (tasks, details, settings,
// branding) in the folder once they are a minute old, so that a running save
// is never disturbed. A folder is looked through at most once a minute.
void removeStaleTemporaryFiles(const QString &folder);
