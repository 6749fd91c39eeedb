/*
 * Turns inotify events into delayed Qt signals. readEvents() drains the descriptor and tells
 * events apart by their watch number; changes to tasks gather in changedNames_ or set
 * rescanNeeded_ until tasksSettle_ runs out and settleTasks() reports them, while the settings
 * have a timer of their own. Watching the data folder as well is what shows a Tasks folder that
 * appears or is replaced, so that it can be watched anew.
 */
#include "store/FolderWatcher.h"

#include "store/DataFolder.h"
#include "store/TaskStore.h"

#include <QFile>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr uint32_t kTasksEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM
    | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr uint32_t kDataEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

} // namespace

FolderWatcher::FolderWatcher(const DataFolder &folder, QObject *parent)
    : QObject(parent), dataFolder_(folder.path())
{
    for (QTimer *settle : {&tasksSettle_, &settingsSettle_}) {
        settle->setSingleShot(true);
        settle->setInterval(kSettleMs);
    }
    connect(&tasksSettle_, &QTimer::timeout, this, &FolderWatcher::settleTasks);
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
    // Removing a watch queues one last IN_IGNORED event; it carries the old number and so no
    // longer matches tasksWatch_.
    if (tasksWatch_ >= 0)
        ::inotify_rm_watch(fd_, tasksWatch_);
    tasksWatch_ = ::inotify_add_watch(fd_, QFile::encodeName(dataFolder_ + QLatin1String(DataFolder::kTasksName)).constData(),
                                      kTasksEvents | IN_ONLYDIR);
}

void FolderWatcher::startTasksSettle()
{
    if (!tasksSettle_.isActive())
        tasksWaiting_.start();
    // The wait counts from the first change of a burst: with 900 ms gone, 100 are left and the
    // timer gets 100 rather than 250; past 1000 it gets 0 and fires as soon as the event loop
    // runs.
    const qint64 left = kLongestWaitMs - tasksWaiting_.elapsed();
    tasksSettle_.start(int(std::clamp<qint64>(left, 0, kSettleMs)));
}

void FolderWatcher::settleTasks()
{
    // A rescan covers the single names too, so they are dropped. Both are reset before the signal,
    // so that changes noted while it is handled are kept.
    if (rescanNeeded_) {
        rescanNeeded_ = false;
        changedNames_.clear();
        emit tasksNeedRescan();
    } else if (!changedNames_.isEmpty()) {
        emit tasksChanged(std::exchange(changedNames_, {}));
    }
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
            // The length counts the name with its padding. Stepping on here keeps the continue
            // below from reading the same event again.
            at += ssize_t(sizeof(inotify_event) + event->len);
            // This event has watch number -1, as tasksWatch_ has while no folder is watched, so it
            // must be tested first.
            if (event->mask & IN_Q_OVERFLOW) {
                // Events were lost: look at everything again.
                watchTasksFolder();
                rescanNeeded_ = true;
                startTasksSettle();
                settingsSettle_.start();
            } else if (event->wd == tasksWatch_) {
                if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                    tasksWatch_ = -1;
                    rescanNeeded_ = true;
                } else if (QString name = event->len > 0 ? QFile::decodeName(event->name) : QString();
                           TaskStore::taskOfFileName(name)) {
                    changedNames_.insert(std::move(name));
                } else {
                    continue;
                }
                startTasksSettle();
            } else if (event->wd == dataWatch_ && event->len > 0) {
                if (qstricmp(event->name, DataFolder::kTasksName) == 0) {
                    // The Tasks folder itself came, went or was replaced.
                    watchTasksFolder();
                    rescanNeeded_ = true;
                    startTasksSettle();
                } else if (qstricmp(event->name, DataFolder::kConfigName) == 0) {
                    settingsSettle_.start();
                }
            }
        }
    }
}
