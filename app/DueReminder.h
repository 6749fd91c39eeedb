#pragma once

#include "store/DueSchedule.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QTimer>

class ClockChanges;
class DueNotifications;
class TaskChanges;
class TaskListModel;
class TaskStore;

// Announces each task when its due time comes, as a desktop notification,
// and acts on the answer: "Mark completed" ticks the task as a click in the
// list does (TaskChanges), "Snooze" announces it again in ten minutes, "Open"
// asks for the window. Acting on a reminder (Open, dismissing it), or
// snoozing it, is written to the task's file, so that a due the user has
// dealt with is not announced again at the next start or on another machine
// that shares the folder, and a snooze outlives the run. It follows the
// tasks as the list has them, so a due set or changed elsewhere re-arms its
// one timer, and a task completed, deleted or given another due takes its
// notification away. What fell due while the program was not running and
// was not dealt with is announced at start.
class DueReminder : public QObject {
    Q_OBJECT

public:
    static constexpr int kSnoozeMinutes = 10;

    DueReminder(TaskListModel *tasks, TaskChanges *changes, const TaskStore &store, QObject *parent = nullptr);

    // Announces what is due by now and sets the timer for what comes next;
    // also what a jump of the clock (set, a new zone, a wake-up) calls.
    void catchUp();

    DueNotifications *notifications() const { return notifications_; }

signals:
    // The window should come forward with this task selected: "Open", or
    // there is no notification server to say it.
    void showTaskRequested(const QString &key, const QByteArray &activationToken);

private:
    void follow(int first, int last);
    void forget(int first, int last);
    void followAll();
    void arm();
    void complete(const QString &key);
    void snooze(const QString &key);

    TaskListModel *tasks_;
    TaskChanges *changes_;
    const TaskStore &store_;
    DueSchedule schedule_;
    QTimer timer_;
    DueNotifications *notifications_;
    ClockChanges *clock_;
    QHash<QString, QDateTime> shown_; // announced and still shown: the due it named
};
