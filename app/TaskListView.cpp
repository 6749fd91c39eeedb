/*
 * Registers, when the first view is built, one accessibility factory for the whole process; it
 * answers null for other objects, so that Qt goes on to its other factories.
 */
#include "app/TaskListView.h"

#include "dialogs/TableAccessible.h"

#include <QAccessible>

namespace {

QAccessibleInterface *accessibleTaskList(const QString &className, QObject *object)
{
    if (className == QLatin1String("TaskListView") && object && object->isWidgetType())
        return new TableAccessible(static_cast<TaskListView *>(object));
    return nullptr;
}

} // namespace

TaskListView::TaskListView(QWidget *parent) : QTableView(parent)
{
    static const bool accessible = [] {
        QAccessible::installFactory(&accessibleTaskList);
        return true;
    }();
    Q_UNUSED(accessible);
}
