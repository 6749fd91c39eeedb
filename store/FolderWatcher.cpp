#include "store/FolderWatcher.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr uint32_t kTasksEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM
    | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr uint32_t kDataEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

bool isTasksName(const char *name)
{
    return qstricmp(name, "Tasks") == 0;
}

} // namespace

FolderWatcher::FolderWatcher(const QString &dataFolder, QObject *parent)
    : QObject(parent), dataFolder_(dataFolder.endsWith(QLatin1Char('/')) ? dataFolder : dataFolder + QLatin1Char('/'))
{
    for (QTimer *settle : {&tasksSettle_, &settingsSettle_}) {
        settle->setSingleShot(true);
        settle->setInterval(kSettleMs);
    }
    connect(&tasksSettle_, &QTimer::timeout, this, &FolderWatcher::tasksChanged);
    connect(&settingsSettle_, &QTimer::timeout, this, &FolderWatcher::settingsChanged);

    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0)
        return;
    dataWatch_ = ::inotify_add_watch(fd_, QFile::encodeName(dataFolder_).constData(), kDataEvents);
    watchTasksFolder();
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &FolderWatcher::readEvents);
}

FolderWatcher::~FolderWatcher()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void FolderWatcher::watchTasksFolder()
{
    if (tasksWatch_ >= 0)
        ::inotify_rm_watch(fd_, tasksWatch_);
    tasksWatch_ = ::inotify_add_watch(fd_, QFile::encodeName(dataFolder_ + QStringLiteral("Tasks")).constData(),
                                      kTasksEvents | IN_ONLYDIR);
}

void FolderWatcher::readEvents()
{
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t length = ::read(fd_, buffer, sizeof buffer);
        if (length <= 0) {
            if (length < 0 && errno == EINTR)
                continue;
            return;
        }
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                // Events were lost: look at everything again.
                watchTasksFolder();
                tasksSettle_.start();
                settingsSettle_.start();
            } else if (event->wd == tasksWatch_) {
                if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED))
                    tasksWatch_ = -1;
                tasksSettle_.start();
            } else if (event->wd == dataWatch_ && event->len > 0) {
                if (isTasksName(event->name)) {
                    // The Tasks folder itself came, went or was replaced.
                    watchTasksFolder();
                    tasksSettle_.start();
                } else if (qstricmp(event->name, "Config.cfg") == 0) {
                    settingsSettle_.start();
                }
            }
        }
    }
}
