#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <utility>

// Which tasks fall due when, and which to announce: a task that is not
// completed is announced once for each due time it has, when that time
// comes; a snooze puts it off. Nothing is stored: a new run announces what is
// still overdue once more. Every change costs O(log n), so that a list of
// thousands follows its folder without a scan.
class DueSchedule {
public:
    // What the task is now; a task without a due, or a completed one, is not
    // announced. A due that changed counts as new.
    void setTask(const QString &key, const std::optional<QDateTime> &due, bool completed);
    void removeTask(const QString &key);
    void clear();

    // The tasks whose time came by `now` and that are announced now, in the
    // order of their times; each is taken off the schedule.
    QStringList takeDue(const QDateTime &now);
    // The earliest time still to come, if any.
    std::optional<QDateTime> next() const;

    // Announces a task again at `at`, as long as it stays due and pending.
    void snooze(const QString &key, const QDateTime &at);

    // Every task it knows.
    QStringList keys() const { return tasks_.keys(); }
    // Whether a task is waiting to be announced (for tests and the benchmark).
    bool isPending(const QString &key) const;

private:
    struct Task {
        std::optional<QDateTime> due;
        bool completed = false;
        std::optional<QDateTime> announced; // the due that was announced
        std::optional<QDateTime> snoozedUntil;
        std::optional<QDateTime> queuedAt;  // its place in pending_
    };
    void requeue(const QString &key, Task &task);

    QHash<QString, Task> tasks_;
    std::set<std::pair<QDateTime, QString>> pending_;
};
