#pragma once

#include <QList>
#include <QPersistentModelIndex>
#include <QTableView>
#include <QTimer>

// The main window's list of tasks: whole rows are selected (and follow the
// pointer), the title column takes the width the list has, Space ticks the
// selected task from any cell, and Tab leaves the list while the arrow keys
// move in it. While it has rows one of them is selected, and it is the
// current one; the selected task and the scroll position stay when the list
// is read afresh, and the selected task stays when it is filtered or sorted
// anew. A click on a column's header sorts by it. Assistive technology gets a table whose check cells tick
// (TaskListAccessible), hears the current row when the list takes the focus,
// and hears each tick. While the list has no rows it shows the way, quietly in
// its middle and as its accessible description.
class TaskListView : public QTableView {
    Q_OBJECT

public:
    explicit TaskListView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

    // The selected row, or -1. While the list has rows, one is selected.
    int selectedRow() const;
    // The selected task's key, or empty.
    QString selectedKey() const;
    // Selects the task, where the list shows it.
    bool selectTask(const QString &key);

    // What the list says while it has no rows; empty while it has some.
    QString emptyHint() const;

    // Sorts by a column, as clicks on its header do; -1, or a column the list
    // does not have (Due, while no task has one), is the key order.
    void sortBy(int column, Qt::SortOrder order);

signals:
    void editRequested();   // a double click
    void deleteRequested(); // the Delete key
    // A click on a column's header chose this order (column -1: the key order).
    void sortChosen(int column, Qt::SortOrder order);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;

private:
    void toggleSelectedRow();
    int rowOf(const QString &key) const;
    int widthFor(int column, int designed) const;
    void fitTitleColumn();
    void fitDueColumn();
    void widenDueColumnFor(int first, int last);
    void widenDueColumn();
    void rememberSelectedTask();
    void restoreSelectedTask();
    void rememberLayout();
    void followLayout();
    void selectRowAsCurrent(int row);
    void followCurrentRow(const QModelIndex &current);
    void keepACurrentRow();
    void announceCurrentCell();
    void updateEmptyHint();

    QList<QPersistentModelIndex> rowsToMeasure_; // for widenDueColumn
    QTimer widening_;
    QString chosenKey_; // the task selected last, other than by standing in
    bool standingIn_ = false;
    int keptRow_ = 0;
    bool keptInSight_ = false;
    int keptScroll_ = 0;
};
