#pragma once

#include <QAbstractProxyModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class TaskListModel;

// What the list shows of the tasks (TaskListModel), and in which order.
// With Hide Completed on, completed tasks are left out, but a row ticked
// through this filter stays until Hide Completed is chosen again, so that a
// mistaken tick can be undone on the spot; sorted by Completed, such a row
// keeps its place until the list is sorted afresh. Conflict copies always
// show, so that no version is out of sight. A filter text narrows the list
// to the tasks whose title or details hold it. Sorted by a column, ties keep
// the key order, and what a task lacks there (a due, a priority the program
// knows) comes last in either order. A row that changes in the tasks is
// filtered and placed again on its own, as a row moved, come or gone.
// Its horizontal header answers TaskListModel::HiddenCountRole and
// FilterTextRole, and tells when either changes.
//
// The order of all the tasks is kept, so that a keystroke in the filter
// only picks from it: with a hundred thousand tasks, sorting them again at
// every keystroke would hold the window up.
class TaskListFilter : public QAbstractProxyModel {
    Q_OBJECT

public:
    explicit TaskListFilter(QObject *parent = nullptr);

    // Only a TaskListModel.
    void setSourceModel(QAbstractItemModel *model) override;

    // Shows the list afresh: rows kept since a tick go too.
    void setHideCompleted(bool hide);
    int hiddenCount() const;

    // Compared in any letter case and without accents (SearchText); a line
    // break counts as a blank, as in a one-line field.
    void setFilterText(const QString &text);
    const QString &filterText() const { return filterText_; }

    // A column the list does not have (Due, while no task has one) sorts
    // nothing: the key order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    bool accepts(int sourceRow) const;
    // Whether a task comes before another in the order sorted by.
    bool comesBefore(int left, int right) const;
    // Whether a task is completed, as the list was last sorted.
    bool completedAsSorted(int sourceRow) const;
    // Where a task is, or would go, among the tasks shown.
    int shownPlaceOf(int sourceRow) const;
    void renumberFrom(qsizetype place);
    // Sorts all the tasks again, or filters them again: the list's layout
    // changes, and whatever pointed at a shown row still does.
    void reorder(bool sortAgain);
    void rebuild();
    void sourceRowsInserted(int first, int last);
    void sourceRowsAboutToBeRemoved(int first, int last);
    void sourceRowsRemoved(int first, int last);
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    void placeAgain(int sourceRow, const QList<int> &roles);
    void announceHiddenCount();

    const TaskListModel *tasks_ = nullptr;
    QList<int> order_;   // every task's row, in the order sorted by
    QList<int> placeOf_; // each task's place in order_
    QList<bool> accepted_;
    QList<int> shown_;   // the rows shown, in order
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    bool hideCompleted_ = false;
    QSet<QString> keptShown_; // ticked here since Hide Completed was chosen
    QHash<QString, bool> completedBeforeTick_; // ticked here since last sorted or read afresh
    int announcedHidden_ = 0;
    QString filterText_;
    QString foldedFilterText_;
};
