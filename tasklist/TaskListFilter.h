#pragma once

#include <QHash>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QString>

class TaskListModel;

// What the list shows of the tasks (TaskListModel), and in which order.
// With Hide Completed on, completed tasks are left out, but a row ticked
// through this filter stays until the tasks are read afresh, so that a
// mistaken tick can be undone on the spot; sorted by Completed, such a row
// keeps its place until the list is read or sorted afresh. Conflict copies
// always show, so that no version is out of sight. A filter text narrows the
// list to the tasks whose title or details hold it. Sorted by a column, ties
// keep the key order, and what a task lacks there (a due, a priority the
// program knows) comes last in either order. Rows that change in the tasks
// are filtered and placed again one by one.
// Its horizontal header answers TaskListModel::HiddenCountRole and
// FilterTextRole, and tells when either changes.
class TaskListFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit TaskListFilter(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *model) override;

    // Shows the list afresh: rows kept since a tick go too.
    void setHideCompleted(bool hide);
    int hiddenCount() const;

    // Compared in any letter case and without accents (SearchText); a line
    // break counts as a blank, as in a one-line field.
    void setFilterText(const QString &text);
    const QString &filterText() const { return filterText_; }
    // Reads now what the filter text is compared with, so that typing reads
    // no file.
    void prepareFilterText() const;

    // A column the list does not have (Due, while no task has one) sorts
    // nothing: the key order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    void announceHiddenCount();
    // Whether a task is completed, as the list was last sorted.
    bool completedAsSorted(int sourceRow) const;

    const TaskListModel *tasks_ = nullptr;
    bool hideCompleted_ = false;
    QSet<QString> keptShown_; // ticked here since the tasks were last read afresh
    QHash<QString, bool> completedBeforeTick_; // ticked here since last sorted or read afresh
    int announcedHidden_ = 0;
    int sortedBy_ = -1; // while columns go
    QString filterText_;
    QString foldedFilterText_;
};
