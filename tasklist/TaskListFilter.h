#pragma once

#include <QSet>
#include <QSortFilterProxyModel>
#include <QString>

// What the list shows of the tasks (TaskListModel): with Hide Completed on,
// completed tasks are left out, but a row ticked through this filter stays
// until the tasks are read afresh, so that a mistaken tick can be undone on
// the spot. Conflict copies always show, so that no version is out of sight.
// Its horizontal header answers TaskListModel::HiddenCountRole, and tells
// when that count changes.
class TaskListFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit TaskListFilter(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *model) override;

    // Shows the list afresh: rows kept since a tick go too.
    void setHideCompleted(bool hide);
    bool hidesCompleted() const { return hideCompleted_; }
    int hiddenCount() const;

    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    void announceHiddenCount();

    bool hideCompleted_ = false;
    QSet<QString> keptShown_; // ticked here since the tasks were last read afresh
    int announcedHidden_ = 0;
};
