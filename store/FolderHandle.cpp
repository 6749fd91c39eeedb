/*
 * Opens the folder as an O_PATH reference, which needs no read permission on it.
 */
#include "store/FolderHandle.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

FolderHandle::FolderHandle(const QString &path)
    : fd_(::open(QFile::encodeName(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC))
{
}

FolderHandle::~FolderHandle()
{
    if (fd_ >= 0)
        ::close(fd_);
}
