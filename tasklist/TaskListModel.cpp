#include "tasklist/TaskListModel.h"

#include "widgets/Colors.h"

namespace {

// High tasks are drawn on pale yellow; priority matching is exact. Their text
// is near-black whatever the colour scheme, so that it stays readable on the
// yellow in a dark palette too (contrast above 15:1).
constexpr quint32 kHighRowColor = 0x0066FFF6;
constexpr quint32 kHighRowTextColor = 0x00202020;

} // namespace

void TaskListModel::setRows(QList<TaskRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int TaskListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int TaskListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TaskListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const TaskRow &row = rows_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case PriorityColumn:
            return row.priority;
        case TitleColumn:
            return row.title;
        default:
            return {};
        }
    case Qt::AccessibleTextRole:
        // The check cell has no text of its own; it is read as its column.
        if (index.column() == CompletedColumn)
            return QStringLiteral("Completed");
        return {};
    case Qt::AccessibleDescriptionRole:
        return describe_ ? describe_(index.row()) : QVariant();
    case Qt::CheckStateRole:
        if (index.column() == CompletedColumn)
            return row.checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole:
        if (row.priority == QLatin1String("High"))
            return colorFromBgr(kHighRowColor);
        return {};
    case Qt::ForegroundRole:
        if (row.priority == QLatin1String("High"))
            return colorFromBgr(kHighRowTextColor);
        return {};
    default:
        return {};
    }
}

bool TaskListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != CompletedColumn || role != Qt::CheckStateRole)
        return false;
    rows_[index.row()].checked = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit completedToggled(index.row());
    return true;
}

void TaskListModel::markStored(int row)
{
    rows_[row].storedChecked = rows_[row].checked;
}

void TaskListModel::setStoredCompleted(int row, bool completed)
{
    rows_[row].checked = rows_[row].storedChecked = completed;
    const QModelIndex cell = index(row, CompletedColumn);
    emit dataChanged(cell, cell, {Qt::CheckStateRole});
}

QList<int> TaskListModel::unsavedRows() const
{
    QList<int> unsaved;
    for (int row = 0; row < rows_.size(); ++row) {
        if (rows_[row].checked != rows_[row].storedChecked)
            unsaved.append(row);
    }
    return unsaved;
}

Qt::ItemFlags TaskListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == CompletedColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant TaskListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case CompletedColumn:
        return QStringLiteral("Completed");
    case PriorityColumn:
        return QStringLiteral("Priority");
    case TitleColumn:
        return QStringLiteral("Task Description");
    default:
        return {};
    }
}
