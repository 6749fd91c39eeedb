#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <functional>

// One row of the task list: the check box, then the sub-items priority and
// title. The task's key travels with the row but is never shown, not even
// to assistive technology.
struct TaskRow {
    bool checked = false;
    QString priority;
    QString title;
    QString key;
    bool storedChecked = false; // the mark as last read from or written to the file

    bool operator==(const TaskRow &) const = default;
};

// The rows of the main window's list. A click on a check box changes the row
// here and asks the window to write it (completedToggled).
class TaskListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { CompletedColumn, PriorityColumn, TitleColumn, ColumnCount };

    // Gives a row's description for assistive technology: its details.
    using DescriptionForRow = std::function<QString(int row)>;

    using QAbstractTableModel::QAbstractTableModel;
    void setDescriptionForRow(DescriptionForRow describe) { describe_ = std::move(describe); }

    void setRows(QList<TaskRow> rows);
    const QList<TaskRow> &rows() const { return rows_; }

    // The row's mark is now what its file holds.
    void markStored(int row);
    // Sets the mark as the file holds it, e.g. after a refused write.
    void setStoredCompleted(int row, bool completed);
    // Rows whose mark differs from their file's.
    QList<int> unsavedRows() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void completedToggled(int row);

private:
    QList<TaskRow> rows_;
    DescriptionForRow describe_;
};
