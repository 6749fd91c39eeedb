#include "tasklist/TaskListView.h"

#include "tasklist/HoverSelection.h"
#include "tasklist/TaskListModel.h"
#include "tasklist/TaskListAccessible.h"

#include <QAccessible>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

constexpr int kCompletedWidth = 75;
constexpr int kPriorityWidth = 50;
constexpr int kTitleColumnMargin = 145; // the two columns before it and the scroll bar
constexpr int kMinimumTitleWidth = 60;

// Rows show selection, not a frame around the one cell that has the focus.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
    }
};

QAccessibleInterface *accessibleTaskList(const QString &className, QObject *object)
{
    if (className == QLatin1String("TaskListView") && object && object->isWidgetType())
        return new TaskListAccessible(static_cast<TaskListView *>(object));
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
    setItemDelegate(new RowDelegate(this));
    setMouseTracking(true);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setTabKeyNavigation(false);
    new HoverSelection(this);
}

void TaskListView::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &TaskListView::rememberSelectedTask);
    connect(model, &QAbstractItemModel::modelReset, this, &TaskListView::restoreSelectedTask);
    setColumnWidth(TaskListModel::CompletedColumn, kCompletedWidth);
    setColumnWidth(TaskListModel::PriorityColumn, kPriorityWidth);
    fitTitleColumn();
}

int TaskListView::selectedRow() const
{
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TaskListView::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Space) {
        toggleSelectedRow();
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        emit deleteRequested();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TaskListView::mouseDoubleClickEvent(QMouseEvent *)
{
    emit editRequested();
}

void TaskListView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    fitTitleColumn();
}

void TaskListView::toggleSelectedRow()
{
    if (auto *tasks = qobject_cast<TaskListModel *>(model()))
        tasks->toggleCompleted(selectedRow());
}

void TaskListView::rememberSelectedTask()
{
    const int row = selectedRow();
    keptKey_ = row >= 0 ? model()->index(row, 0).data(TaskListModel::KeyRole).toString() : QString();
    keptScroll_ = verticalScrollBar()->value();
}

void TaskListView::restoreSelectedTask()
{
    auto *tasks = qobject_cast<TaskListModel *>(model());
    const int row = tasks && !keptKey_.isEmpty() ? tasks->rowOf(keptKey_) : -1;
    if (row >= 0)
        selectionModel()->setCurrentIndex(model()->index(row, TaskListModel::TitleColumn),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    verticalScrollBar()->setValue(keptScroll_);
}

void TaskListView::fitTitleColumn()
{
    setColumnWidth(TaskListModel::TitleColumn, qMax(width() - kTitleColumnMargin, kMinimumTitleWidth));
}
