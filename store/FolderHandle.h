#pragma once

#include <QString>

// A folder held open for looks at the files in it by name: each look then
// starts there, rather than walking the folder's whole path again.
class FolderHandle {
public:
    explicit FolderHandle(const QString &path);
    ~FolderHandle();
    FolderHandle(const FolderHandle &) = delete;
    FolderHandle &operator=(const FolderHandle &) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // The open folder's descriptor, for the *at() calls; -1 when it could
    // not be opened.
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};
