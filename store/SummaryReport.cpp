/*
 * Builds the report in memory, task by task, reading each record and its details from the store as
 * it goes. Titles are converted to UTF-8, while details lines are appended as the bytes they are.
 */
#include "store/SummaryReport.h"

#include "store/AppError.h"
#include "store/Priority.h"
#include "store/TaskStore.h"
#include "store/TextLines.h"

namespace {

void appendLine(QByteArray &report, const QByteArray &line)
{
    report += line;
    report += "\r\n";
}

} // namespace

namespace SummaryReport {

QByteArray build(const TaskStore &store, QByteArray *partial)
{
    QByteArray report;
    try {
        for (const QString &key : store.enumerateTasks()) {
            const TaskRecord task = store.readTask(key);
            appendLine(report, "Task Title: " + task.title.toUtf8());
            appendLine(report, task.completed ? "Task Status: COMPLETE" : "Task Status: PENDING");
            appendLine(report, "Task Priority: " + Priorities::reportText(task.priority));
            appendLine(report, "Tasks Details:");
            for (const QByteArray &line : TextLines::split(store.readDetails(key)))
                appendLine(report, line);
            appendLine(report, QByteArray(44, '*'));
            appendLine(report, QByteArray());
        }
    } catch (const AppError &) {
        // The partial report can end inside a task: when readDetails() throws, that task's title,
        // status, priority and details heading are already in it. On success *partial is left
        // untouched.
        if (partial)
            *partial = report;
        throw;
    }
    return report;
}

} // namespace SummaryReport
