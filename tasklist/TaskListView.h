#pragma once

#include <QTableView>

// The main window's list of tasks: whole rows are selected (and follow the
// pointer), the title column takes the width the list has, Space ticks the
// selected task from any cell, and Tab leaves the list while the arrow keys
// move in it. The selected task and the scroll position stay when the list
// is read afresh. Assistive technology gets a table whose check cells tick
// (TaskListAccessible).
class TaskListView : public QTableView {
    Q_OBJECT

public:
    explicit TaskListView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

    // The selected row, or -1.
    int selectedRow() const;

signals:
    void editRequested();   // a double click
    void deleteRequested(); // the Delete key

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void toggleSelectedRow();
    void fitTitleColumn();
    void rememberSelectedTask();
    void restoreSelectedTask();

    QString keptKey_;
    int keptScroll_ = 0;
};
