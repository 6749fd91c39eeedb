#include "tasklist/TaskListModel.h"

#include "store/TaskStore.h"
#include "store/TextLines.h"
#include "widgets/Colors.h"
#include "widgets/PriorityNames.h"

#include <QFont>
#include <QLocale>

#include <algorithm>

namespace {

// High tasks are drawn on pale yellow; priority matching is exact. Their text
// is near-black whatever the colour scheme, so that it stays readable on the
// yellow in a dark palette too (contrast above 15:1).
constexpr quint32 kHighRowColor = 0x0066FFF6;
constexpr quint32 kHighRowTextColor = 0x00202020;

} // namespace

TaskListModel::TaskListModel(const TaskStore &store, QObject *parent) : QAbstractTableModel(parent), store_(store) {}

void TaskListModel::setRows(QList<TaskRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    rowsWithDue_ = int(std::count_if(rows_.cbegin(), rows_.cend(), [](const TaskRow &row) { return row.due.has_value(); }));
    endResetModel();
}

void TaskListModel::countDue(const TaskRow *before, const TaskRow *after)
{
    const int change = int(after && after->due.has_value()) - int(before && before->due.has_value());
    if (change > 0 && rowsWithDue_ == 0) {
        beginInsertColumns({}, DueColumn, DueColumn);
        rowsWithDue_ += change;
        endInsertColumns();
    } else if (change < 0 && rowsWithDue_ == 1) {
        beginRemoveColumns({}, DueColumn, DueColumn);
        rowsWithDue_ += change;
        endRemoveColumns();
    } else {
        rowsWithDue_ += change;
    }
}

int TaskListModel::lowerBound(const QString &key) const
{
    const auto at = std::lower_bound(rows_.cbegin(), rows_.cend(), key,
                                     [](const TaskRow &row, const QString &wanted) { return row.key < wanted; });
    return int(at - rows_.cbegin());
}

int TaskListModel::rowOf(const QString &key) const
{
    const int row = lowerBound(key);
    return row < rows_.size() && rows_.at(row).key == key ? row : -1;
}

void TaskListModel::putRow(const TaskRow &task)
{
    const int row = lowerBound(task.key);
    if (row < rows_.size() && rows_.at(row).key == task.key) {
        if (rows_.at(row) == task)
            return;
        // The column comes before the row needs it, and goes after.
        const TaskRow before = rows_.at(row);
        if (task.due)
            countDue(&before, &task);
        rows_[row] = task;
        if (!task.due)
            countDue(&before, &task);
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        return;
    }
    countDue(nullptr, &task);
    beginInsertRows({}, row, row);
    rows_.insert(row, task);
    endInsertRows();
}

void TaskListModel::removeTask(const QString &key)
{
    const int row = rowOf(key);
    if (row < 0)
        return;
    const TaskRow removed = rows_.at(row);
    beginRemoveRows({}, row, row);
    rows_.removeAt(row);
    endRemoveRows();
    countDue(&removed, nullptr);
}

void TaskListModel::announceDetailsChanged(const QString &key)
{
    const int row = rowOf(key);
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1), {DetailsRole, Qt::AccessibleDescriptionRole});
}

void TaskListModel::announceDueCame(const QString &key)
{
    const int row = rowOf(key);
    if (row >= 0 && rowsWithDue_ > 0)
        emit dataChanged(index(row, DueColumn), index(row, DueColumn));
}

bool TaskListModel::isOverdue(const TaskRow &row) const
{
    return row.due && !row.completed && *row.due <= store_.now();
}

QString TaskListModel::detailsShown(const QString &key) const
{
    QString text = TextLines::editorTextFromFile(store_.tryReadDetails(key).value_or(QByteArray()));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.size() > kMaxDetailsShown)
        text.truncate(kMaxDetailsShown);
    return text;
}

int TaskListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int TaskListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rowsWithDue_ > 0 ? DueColumn + 1 : DueColumn;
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
            return priorityDisplayText(row.priority);
        case TitleColumn:
            if (row.conflict)
                return row.title.isEmpty() ? tr("(conflict)") : row.title + QLatin1Char(' ') + tr("(conflict)");
            return row.title;
        case DueColumn:
            return row.due ? QLocale().toString(*row.due, QLocale::ShortFormat) : QString();
        default:
            return {};
        }
    case Qt::AccessibleTextRole:
        // The check cell shows no text; a screen reader reads its state.
        if (index.column() == CompletedColumn)
            return row.completed ? tr("Completed") : tr("Not completed");
        if (index.column() == DueColumn && isOverdue(row))
            return tr("%1, overdue").arg(QLocale().toString(*row.due, QLocale::ShortFormat));
        return {};
    case Qt::FontRole:
        // Bold reads in any colour scheme, the pale yellow of a High row too.
        if (index.column() == DueColumn && isOverdue(row)) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case DueRole:
        return row.due ? QVariant(*row.due) : QVariant();
    case OverdueRole:
        return isOverdue(row);
    case DetailsRole:
    case Qt::AccessibleDescriptionRole:
        return detailsShown(row.key);
    case KeyRole:
        return row.key;
    case ConflictRole:
        return row.conflict;
    case Qt::CheckStateRole:
        if (index.column() == CompletedColumn)
            return row.completed ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole:
        if (Priorities::readExact(row.priority) == Priority::High)
            return colorFromBgr(kHighRowColor);
        return {};
    case Qt::ForegroundRole:
        if (Priorities::readExact(row.priority) == Priority::High)
            return colorFromBgr(kHighRowTextColor);
        return {};
    default:
        return {};
    }
}

bool TaskListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != CompletedColumn || role != Qt::CheckStateRole
        || rows_.at(index.row()).conflict)
        return false;
    rows_[index.row()].completed = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit completedToggled(index.row());
    return true;
}

void TaskListModel::setCompleted(int row, bool completed)
{
    rows_[row].completed = completed;
    const QModelIndex cell = index(row, CompletedColumn);
    emit dataChanged(cell, cell, {Qt::CheckStateRole});
}

void TaskListModel::toggleCompleted(QAbstractItemModel *model, int row)
{
    const QModelIndex check = model->index(row, CompletedColumn);
    model->setData(check, check.data(Qt::CheckStateRole).toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked,
                   Qt::CheckStateRole);
}

Qt::ItemFlags TaskListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == CompletedColumn && !rows_.at(index.row()).conflict)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant TaskListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == HiddenCountRole)
        return 0;
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case CompletedColumn:
        return tr("Completed");
    case PriorityColumn:
        return tr("Priority");
    case TitleColumn:
        return tr("Task Description");
    case DueColumn:
        return tr("Due");
    default:
        return {};
    }
}
