/*
 * Keeps two running copies of the program out of one folder by an fcntl lock on a file in it.
 * tryLock() opens or creates that file and tries to lock it without waiting. When another process
 * holds it, it looks up who that is and keeps the answer in holder_, from which inUseMessage()
 * builds its text, so the message is meaningful only after tryLock() has returned false. The lock
 * lasts as long as fd_ stays open, and the system drops it when the process ends, however it ends.
 */
#include "store/FolderLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// File systems whose lock holders may be on another computer, where a
// process id means nothing here.
bool isNetworkFileSystem(int fd)
{
    // A file system that cannot be identified counts as a network one, so the message stays
    // general rather than naming an unrelated local process.
    struct statfs info {};
    if (::fstatfs(fd, &info) != 0)
        return true;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x65735546UL: // FUSE (sshfs and the like)
    case 0x564C0000UL: // AFS
        return true;
    default:
        return false;
    }
}

// The real user of a process here, from /proc/<pid>/status.
std::optional<uid_t> userOfProcess(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("Uid:")) {
            bool ok = false;
            // The line lists the real, effective, saved and file-system ids, split by tabs:
            // "Uid:\t1000\t0\t0\t0" is simplified to "1000 0 0 0", whose first field gives 1000.
            const uid_t uid = line.mid(4).simplified().split(' ').value(0).toUInt(&ok);
            if (ok)
                return uid;
        }
    }
    return std::nullopt;
}

QString userName(uid_t uid)
{
    struct passwd entry {};
    struct passwd *found = nullptr;
    char buffer[4096];
    // The name points into the local buffer, so it is decoded before returning. An id with no
    // account entry is shown as its number.
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QFile::decodeName(found->pw_name);
    return QString::number(uid);
}

} // namespace

FolderLock::FolderLock(const QString &folder) : folder_(folder) {}

FolderLock::~FolderLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool FolderLock::tryLock()
{
    if (locked_)
        return true;
    const QByteArray path = QFile::encodeName(QDir(folder_).filePath(QString::fromLatin1(kFileName)));
    short type = F_WRLCK;
    if (fd_ < 0) {
        fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
        if (fd_ < 0 && errno == EACCES) {
            // Made by another user who kept it to themselves: a read lock
            // still excludes every writer.
            fd_ = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
            type = F_RDLCK;
        }
        if (fd_ < 0)
            return true; // a folder that cannot hold the file: nothing to exclude, and nothing of ours to recover
    } else if ((::fcntl(fd_, F_GETFL) & O_ACCMODE) == O_RDONLY) {
        // A retry reuses the descriptor of the failed try, and fcntl refuses a write lock on one
        // opened read-only.
        type = F_RDLCK;
    }
    // Start and length stay zero, which covers the whole file, even an empty one.
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd_, F_SETLK, &lock) == 0) {
        locked_ = true;
        return true;
    }
    // Asking about a write lock finds a holder of either kind, since it conflicts with read locks
    // too. If the holder has let go meanwhile, the answer is F_UNLCK and holder_ stays blank.
    struct flock query {};
    query.l_type = F_WRLCK;
    query.l_whence = SEEK_SET;
    holder_ = Holder();
    if (::fcntl(fd_, F_GETLK, &query) == 0 && query.l_type != F_UNLCK && query.l_pid > 0
        && !isNetworkFileSystem(fd_)) {
        if (const std::optional<uid_t> uid = userOfProcess(query.l_pid)) {
            holder_.onThisComputer = true;
            holder_.processId = query.l_pid;
            holder_.sameUser = *uid == ::getuid();
            holder_.userName = userName(*uid);
        }
    }
    return false;
}

QString FolderLock::inUseMessage() const
{
    const QString folder = QDir::toNativeSeparators(folder_);
    if (!holder_.onThisComputer)
        return QCoreApplication::translate("FolderLock",
                                           "The task list in \"%1\" is in use on another computer or by another "
                                           "user. Close it there, then start the program again.")
            .arg(folder);
    if (holder_.sameUser)
        return QCoreApplication::translate("FolderLock",
                                           "The task list in \"%1\" is in use by another copy of the program "
                                           "(process %2). Close it, then start the program again.")
            .arg(folder)
            .arg(holder_.processId);
    return QCoreApplication::translate("FolderLock",
                                       "The task list in \"%1\" is in use by the user %2 on this computer "
                                       "(process %3). Close it there, then start the program again.")
        .arg(folder, holder_.userName)
        .arg(holder_.processId);
}
