#include "store/TasksFolderSentinel.h"

#include "store/TaskStore.h"

#include <QFile>

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr uint32_t kTasksEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM
    | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr uint32_t kDataEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

} // namespace

TasksFolderSentinel::TasksFolderSentinel(const DataFolder &folder)
{
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0)
        return;
    dataWatch_ = ::inotify_add_watch(fd_, QFile::encodeName(folder.path()).constData(), kDataEvents);
    tasksWatch_ = ::inotify_add_watch(fd_, QFile::encodeName(folder.tasksFolder()).constData(), kTasksEvents);
}

TasksFolderSentinel::~TasksFolderSentinel()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool TasksFolderSentinel::sawChange()
{
    if (fd_ < 0 || dataWatch_ < 0 || tasksWatch_ < 0)
        return true;
    alignas(inotify_event) char buffer[4096];
    while (!changed_) {
        const ssize_t length = ::read(fd_, buffer, sizeof buffer);
        if (length <= 0) {
            if (length < 0 && errno == EINTR)
                continue;
            break;
        }
        for (ssize_t at = 0; at < length && !changed_;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW)
                changed_ = true;
            else if (event->wd == tasksWatch_)
                changed_ = event->len == 0 || TaskStore::taskOfFileName(QFile::decodeName(event->name)).has_value();
            else if (event->wd == dataWatch_ && event->len > 0)
                changed_ = qstricmp(event->name, DataFolder::kTasksName) == 0;
        }
    }
    return changed_;
}
