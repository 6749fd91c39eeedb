#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

// One row of the task list: the completed mark, the priority and the title.
// The task's key travels with the row but is never shown, not even to
// assistive technology.
struct TaskRow {
    bool completed = false;
    QString priority;
    QString title;
    QString key;
    bool storedCompleted = false; // the mark as last read from or written to the file
    // A sync tool's conflict copy of the task: its title carries a mark, and
    // it is kept (edited) or deleted, never ticked.
    bool conflict = false;

    bool operator==(const TaskRow &) const = default;
};

// The rows of the main window's list, in key order. A click on a check box
// changes the row here and asks for it to be written (completedToggled).
class TaskListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { CompletedColumn, PriorityColumn, TitleColumn, ColumnCount };
    enum Role {
        // A glance at the task's details, read from its file when asked for:
        // at most kMaxDetailsShown characters, empty when unreadable.
        DetailsRole = Qt::UserRole + 1,
        KeyRole,
    };
    static constexpr qsizetype kMaxDetailsShown = 1023;

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(QList<TaskRow> rows);
    const QList<TaskRow> &rows() const { return rows_; }

    // The row of a task, or -1.
    int rowOf(const QString &key) const;
    // Changes one row: a task that came, changed or went.
    void putRow(const TaskRow &row);
    void removeTask(const QString &key);
    void detailsChanged(const QString &key);

    // Ticks or unticks a row, as a click on its check box does; a conflict
    // copy's row stays as it is.
    void toggleCompleted(int row);
    // The row's mark is now what its file holds.
    void markStored(int row);
    // Sets the mark as the file holds it, e.g. after a refused write.
    void setStoredCompleted(int row, bool completed);
    // Rows whose mark differs from their file's.
    QList<int> unsavedRows() const;

    // Tasks of the folder that the list leaves out (completed ones, while
    // Hide Completed is on).
    void setHiddenCount(int count);
    int hiddenCount() const { return hiddenCount_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void completedToggled(int row);
    void hiddenCountChanged();

private:
    // Where a row with this key is, or would go.
    int lowerBound(const QString &key) const;
    QString detailsShown(const QString &key) const;

    QList<TaskRow> rows_;
    int hiddenCount_ = 0;
};
