/*
 * Watches the data folder and its Tasks folder through one non-blocking inotify descriptor and
 * tells, when asked, what has happened since construction. Events wait in the kernel's queue until
 * a question drains it, and each one read is turned into two flags. The flags are set but not
 * cleared, so an answer of true stays true.
 */
#include "store/TasksFolderSentinel.h"

#include "store/FileReplacement.h"
#include "store/TaskStore.h"

#include <QFile>

#include <cerrno>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// IN_ONLYDIR is no event: it makes adding the watch fail when the path is not a folder, and both
// questions then answer true.
constexpr uint32_t kTasksEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM
    | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr uint32_t kDataEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

} // namespace

TasksFolderSentinel::TasksFolderSentinel(const DataFolder &folder)
{
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0)
        return;
    // The parent is watched first, so a Tasks folder replaced between these two calls is still
    // noticed.
    dataWatch_ = ::inotify_add_watch(fd_, QFile::encodeName(folder.path()).constData(), kDataEvents);
    tasksWatch_ = ::inotify_add_watch(fd_, QFile::encodeName(folder.tasksFolder()).constData(), kTasksEvents);
    seesEveryChange_ = seesEveryChangeIn(folder.tasksFolder());
}

TasksFolderSentinel::~TasksFolderSentinel()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool TasksFolderSentinel::sawChange()
{
    if (!watching())
        return true;
    readEvents();
    return changed_;
}

bool TasksFolderSentinel::sawLeftoverMade()
{
    if (!watching() || !seesEveryChange_)
        return true;
    readEvents();
    return leftoverMade_;
}

bool TasksFolderSentinel::seesEveryChangeIn(const QString &folder)
{
    struct statfs info {};
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    // Disk and memory file systems; a network or FUSE one may be changed
    // from elsewhere unseen.
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0xEF53UL:     // ext2, ext3, ext4
    case 0x58465342UL: // XFS
    case 0x9123683EUL: // Btrfs
    case 0xF2F52010UL: // F2FS
    case 0x01021994UL: // tmpfs
        return true;
    default:
        return false;
    }
}

void TasksFolderSentinel::readEvents()
{
    alignas(inotify_event) char buffer[4096];
    while (!(changed_ && leftoverMade_)) {
        const ssize_t length = ::read(fd_, buffer, sizeof buffer);
        // With the queue empty, the non-blocking read fails with EAGAIN and ends the loop.
        if (length <= 0) {
            if (length < 0 && errno == EINTR)
                continue;
            break;
        }
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            // The length of the name includes its padding, so this lands on the next record.
            at += ssize_t(sizeof(inotify_event) + event->len);
            note(*event);
        }
    }
}

void TasksFolderSentinel::note(const inotify_event &event)
{
    // An event without a name concerns the Tasks folder itself.
    const bool lostTrack = (event.mask & IN_Q_OVERFLOW) || (event.wd == tasksWatch_ && event.len == 0)
        || (event.wd == dataWatch_ && event.len > 0 && qstricmp(event.name, DataFolder::kTasksName) == 0);
    if (lostTrack) {
        changed_ = leftoverMade_ = true;
    } else if (event.wd == tasksWatch_) {
        changed_ = changed_ || TaskStore::taskOfFileName(QFile::decodeName(event.name)).has_value();
        // A rename counts by its new name only; writing or deleting a temporary does not count.
        const bool madeHere = event.mask & (IN_CREATE | IN_MOVED_TO);
        leftoverMade_ = leftoverMade_
            || (madeHere && FileReplacement::isTemporaryName(static_cast<const char *>(event.name)));
    }
}
