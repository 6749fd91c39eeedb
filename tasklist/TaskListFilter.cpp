/*
 * Stands between the task model and its view, hiding completed tasks and those that do not match
 * the filter text, and sorting the rest. A tick made through setData() is noted before it is
 * written, so that filterAcceptsRow() and lessThan() leave the row shown and in place. Those notes
 * last until the model is reset, or until the hiding is set or a sort is asked for. The hidden
 * count and the filter text travel as header data, and headerDataChanged tells listeners of a
 * change.
 */
#include "tasklist/TaskListFilter.h"

#include "tasklist/SearchText.h"
#include "tasklist/TaskListModel.h"

TaskListFilter::TaskListFilter(QObject *parent) : QSortFilterProxyModel(parent)
{
    // A tick from elsewhere (another program, a sync tool) hides or moves its
    // row at once.
    setDynamicSortFilter(true);
    setFilterRole(TaskListModel::SearchTextRole);
    for (const auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(this, changed, this, &TaskListFilter::announceHiddenCount);
    connect(this, &QAbstractItemModel::modelReset, this, &TaskListFilter::announceHiddenCount);
    connect(this, &QAbstractItemModel::layoutChanged, this, &TaskListFilter::announceHiddenCount);
}

void TaskListFilter::setSourceModel(QAbstractItemModel *model)
{
    // This must come before the base call: afterwards sourceModel() is the new model, and the base
    // class's own connections to it would be cut.
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    // The base class connects first, so its slots run before those below and the count is taken
    // from rows already up to date.
    QSortFilterProxyModel::setSourceModel(model);
    // Null for any other kind of model, in which case lessThan() leaves the comparing to Qt.
    tasks_ = qobject_cast<TaskListModel *>(model);
    // Read afresh, the tasks show as they are.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        keptShown_.clear();
        completedBeforeTick_.clear();
    });
    // A task that came or went out of sight changes the count alone.
    for (const auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, changed, this, &TaskListFilter::announceHiddenCount);
    connect(model, &QAbstractItemModel::dataChanged, this, &TaskListFilter::announceHiddenCount);
    // Sorted by a column that goes (Due, with the last due), the rows go back
    // to the key order: Qt forgets the column but leaves the rows as they were.
    connect(model, &QAbstractItemModel::columnsAboutToBeRemoved, this, [this] { sortedBy_ = sortColumn(); });
    connect(model, &QAbstractItemModel::columnsRemoved, this, [this] {
        if (sortedBy_ < 0 || sortColumn() >= 0)
            return;
        // The sort column is already -1 here, and Qt's sort() does nothing when neither column nor
        // order changes. In ascending order invalidate() therefore has to rebuild the rows.
        if (sortOrder() == Qt::AscendingOrder)
            invalidate();
        else
            QSortFilterProxyModel::sort(-1, Qt::AscendingOrder);
    });
    announceHiddenCount();
}

void TaskListFilter::setHideCompleted(bool hide)
{
    hideCompleted_ = hide;
    // Tasks kept in sight after their tick are judged anew with the rest.
    keptShown_.clear();
    invalidateFilter();
    announceHiddenCount();
}

int TaskListFilter::hiddenCount() const
{
    // Counts rows hidden for either reason: 10 tasks with 7 shown give 3.
    return sourceModel() ? sourceModel()->rowCount() - rowCount() : 0;
}

void TaskListFilter::setFilterText(const QString &text)
{
    if (text == filterText_)
        return;
    filterText_ = text;
    QString folded = SearchText::fold(text);
    folded.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // invalidate() may lead to announceHiddenCount(), which changes announcedHidden_ and emits the
    // signal itself. If the count goes from 3 to 5, the test below fails and nothing is emitted
    // twice.
    const int announced = announcedHidden_;
    if (folded != foldedFilterText_) {
        foldedFilterText_ = folded;
        // One change of the layout, however scattered the rows that come and go.
        invalidate();
    }
    // The header tells of the new text once, with the count or without.
    if (announcedHidden_ == announced)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void TaskListFilter::sort(int column, Qt::SortOrder order)
{
    // A sort asked for places the tasks by their present state, so the states from before the
    // ticks are dropped.
    completedBeforeTick_.clear();
    if (column < 0 || column >= columnCount())
        QSortFilterProxyModel::sort(-1, Qt::AscendingOrder);
    else
        QSortFilterProxyModel::sort(column, order);
}

void TaskListFilter::prepareFilterText() const
{
    if (!sourceModel())
        return;
    // The values are not used; asking for them makes the model read its texts now. It runs over
    // the source rows, so hidden tasks are read too.
    for (int row = 0; row < sourceModel()->rowCount(); ++row)
        sourceModel()->index(row, 0).data(TaskListModel::SearchTextRole);
}

bool TaskListFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex check = sourceModel()->index(sourceRow, TaskListModel::CompletedColumn, sourceParent);
    // A completed task still shows if it is a conflict copy or was ticked here, but it has to
    // match the filter text as well.
    if (hideCompleted_ && check.data(Qt::CheckStateRole).toInt() == Qt::Checked
        && !check.data(TaskListModel::ConflictRole).toBool()
        && !keptShown_.contains(check.data(TaskListModel::KeyRole).toString()))
        return false;
    return foldedFilterText_.isEmpty()
        || check.data(TaskListModel::SearchTextRole).toString().contains(foldedFilterText_);
}

bool TaskListFilter::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (!tasks_)
        return QSortFilterProxyModel::lessThan(left, right);
    // Qt sorts in descending order by swapping the sides, so what must not turn round with the
    // order is reversed here. For a tie in descending order, row 5 counts as less than row 3,
    // which puts row 3 first.
    const bool ascending = sortOrder() == Qt::AscendingOrder;
    const int column = left.column();
    const bool leftHas = tasks_->hasSortKey(left.row(), column);
    // Rows without a key come last in both orders: ascending, the row with a key is the lesser;
    // descending, the one without is, and so ends up at the bottom.
    if (leftHas != tasks_->hasSortKey(right.row(), column))
        return leftHas == ascending;
    int order = 0;
    // While ticks are noted, this column compares the states from before them, so a ticked row
    // does not jump away.
    if (column == TaskListModel::CompletedColumn && !completedBeforeTick_.isEmpty())
        order = int(completedAsSorted(left.row())) - int(completedAsSorted(right.row()));
    else if (leftHas)
        order = tasks_->compareSortKeys(left.row(), right.row(), column);
    if (order != 0)
        return order < 0;
    // Ties keep the key order, whichever the order.
    return ascending ? left.row() < right.row() : left.row() > right.row();
}

bool TaskListFilter::completedAsSorted(int sourceRow) const
{
    const TaskRow &task = tasks_->rows().at(sourceRow);
    return completedBeforeTick_.value(task.key, task.completed);
}

bool TaskListFilter::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Noted before the write, because the model's change signal makes the proxy filter and sort
    // again at once.
    if (role == Qt::CheckStateRole) {
        const QString key = index.data(TaskListModel::KeyRole).toString();
        if (hideCompleted_)
            keptShown_.insert(key);
        // Only the first state is kept: a task ticked and then unticked still sorts as it did
        // before the first click.
        if (!completedBeforeTick_.contains(key))
            completedBeforeTick_.insert(key, index.data(Qt::CheckStateRole).toInt() == Qt::Checked);
    }
    return QSortFilterProxyModel::setData(index, value, role);
}

QVariant TaskListFilter::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == TaskListModel::HiddenCountRole)
        return hiddenCount();
    if (orientation == Qt::Horizontal && role == TaskListModel::FilterTextRole)
        return filterText_;
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

void TaskListFilter::announceHiddenCount()
{
    const int hidden = hiddenCount();
    // Several signals may report one change; only a count that differs from the last one announced
    // is passed on.
    if (hidden == announcedHidden_)
        return;
    announcedHidden_ = hidden;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}
