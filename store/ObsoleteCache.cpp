/*
 * Deletes leftover snapshot files from a cache folder, then the folder itself if nothing else
 * remains. An entry must pass two tests, its name first and then its opening bytes, before it is
 * unlinked. Both the content test and the unlink go through the one open directory, so replacing
 * the path meanwhile cannot redirect them. A failed removal is logged and the work goes on.
 */
#include "store/ObsoleteCache.h"

#include "store/FileReplacement.h"
#include "store/Logging.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How every copy began.
const QByteArray kMagic = QByteArrayLiteral("todolist task folder snapshot\n");
constexpr size_t kHashDigits = 40;
constexpr QByteArrayView kSuffix = ".snapshot";

bool hasCopysName(QByteArrayView name)
{
    // 40 digits and the 9 characters of the suffix make 49; the exact length also keeps the loop
    // below inside the name.
    if (size_t(name.size()) != kHashDigits + size_t(kSuffix.size()) || !name.endsWith(kSuffix))
        return false;
    for (size_t i = 0; i < kHashDigits; ++i) {
        const char c = name[qsizetype(i)];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// A regular file of its own (no link, no FIFO) that begins as a copy did.
bool isCopy(int folder, const char *name)
{
    // O_NOFOLLOW makes a symbolic link fail here, and O_NONBLOCK keeps a FIFO without a writer
    // from blocking the open.
    const int file = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return false;
    struct stat info {};
    char head[64];
    const bool regular = ::fstat(file, &info) == 0 && S_ISREG(info.st_mode);
    const ssize_t read = regular ? ::read(file, head, size_t(kMagic.size())) : -1;
    ::close(file);
    // A shorter file gives a smaller count, so memcmp never sees unread bytes.
    return read == kMagic.size() && std::memcmp(head, kMagic.constData(), size_t(kMagic.size())) == 0;
}

} // namespace

namespace ObsoleteCache {

QString folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/todolist");
}

void removeFrom(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return; // none, or not ours to look into
    const int opened = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR *dir = opened >= 0 ? ::fdopendir(opened) : nullptr;
    if (!dir) {
        // Once fdopendir succeeds, closedir closes the descriptor; only after its failure is it
        // still ours to close.
        if (opened >= 0)
            ::close(opened);
        qCWarning(storeLog, "Cannot look into %s: %s", path.constData(), std::strerror(errno));
        return;
    }
    while (const dirent *entry = ::readdir(dir)) {
        if (!hasCopysName(QByteArrayView(entry->d_name)) || !isCopy(::dirfd(dir), entry->d_name))
            continue;
        if (::unlinkat(::dirfd(dir), entry->d_name, 0) != 0)
            qCWarning(storeLog, "Cannot remove %s/%s: %s", path.constData(), entry->d_name, std::strerror(errno));
    }
    ::closedir(dir);
    // An interrupted write of a copy left its temporary file.
    FileReplacement::recoverInterrupted(folder);
    // rmdir refuses a folder that still has entries, which is expected and so not logged.
    if (::rmdir(path.constData()) != 0 && errno != ENOTEMPTY && errno != EEXIST)
        qCWarning(storeLog, "Cannot remove %s: %s", path.constData(), std::strerror(errno));
}

} // namespace ObsoleteCache
