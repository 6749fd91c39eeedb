#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

// One row of the task list: the check box, then the sub-items priority,
// title and the task's key (kept in a hidden column).
struct TaskRow {
    bool checked = false;
    QString priority;
    QString title;
    QString key;
};

// The rows of the main window's list. Check boxes change here only; the
// window writes them to the task files when it needs to.
class TaskListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { CompletedColumn, PriorityColumn, TitleColumn, KeyColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(QList<TaskRow> rows);
    const QList<TaskRow> &rows() const { return rows_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<TaskRow> rows_;
};
