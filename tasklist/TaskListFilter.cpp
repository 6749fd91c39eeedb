#include "tasklist/TaskListFilter.h"

#include "tasklist/TaskListModel.h"

TaskListFilter::TaskListFilter(QObject *parent) : QSortFilterProxyModel(parent)
{
    // A tick from elsewhere (another program, a sync tool) hides its row at once.
    setDynamicSortFilter(true);
    for (const auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(this, changed, this, &TaskListFilter::announceHiddenCount);
    connect(this, &QAbstractItemModel::modelReset, this, &TaskListFilter::announceHiddenCount);
    connect(this, &QAbstractItemModel::layoutChanged, this, &TaskListFilter::announceHiddenCount);
}

void TaskListFilter::setSourceModel(QAbstractItemModel *model)
{
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    QSortFilterProxyModel::setSourceModel(model);
    // Read afresh, the tasks show as they are.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { keptShown_.clear(); });
    // A task that came or went out of sight changes the count alone.
    for (const auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, changed, this, &TaskListFilter::announceHiddenCount);
    connect(model, &QAbstractItemModel::dataChanged, this, &TaskListFilter::announceHiddenCount);
    announceHiddenCount();
}

void TaskListFilter::setHideCompleted(bool hide)
{
    hideCompleted_ = hide;
    keptShown_.clear();
    invalidateFilter();
    announceHiddenCount();
}

int TaskListFilter::hiddenCount() const
{
    return sourceModel() ? sourceModel()->rowCount() - rowCount() : 0;
}

bool TaskListFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!hideCompleted_)
        return true;
    const QModelIndex check = sourceModel()->index(sourceRow, TaskListModel::CompletedColumn, sourceParent);
    return check.data(Qt::CheckStateRole).toInt() != Qt::Checked || check.data(TaskListModel::ConflictRole).toBool()
        || keptShown_.contains(check.data(TaskListModel::KeyRole).toString());
}

bool TaskListFilter::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role == Qt::CheckStateRole && hideCompleted_)
        keptShown_.insert(index.data(TaskListModel::KeyRole).toString());
    return QSortFilterProxyModel::setData(index, value, role);
}

QVariant TaskListFilter::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == TaskListModel::HiddenCountRole)
        return hiddenCount();
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

void TaskListFilter::announceHiddenCount()
{
    const int hidden = hiddenCount();
    if (hidden == announcedHidden_)
        return;
    announcedHidden_ = hidden;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}
