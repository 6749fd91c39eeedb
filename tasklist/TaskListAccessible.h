#pragma once

#include <QAccessibleInterface>
#include <QAccessibleWidget>
#include <QPointer>
#include <QHash>
#include <QPair>

class QTableView;

// How assistive technology sees the task list: a table whose check cells
// read and act as check boxes. Qt's own table interface offers every cell a
// "Toggle" action that changes the selection; here a checkable cell's
// action ticks it, and other cells have none (the table selects rows).
//
// Children are numbered as QTableView numbers them in its focus and
// selection events: a first row of column headers and a first column of
// row headers, hidden ones included.
class TaskListAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TaskListAccessible(QTableView *view);
    ~TaskListAccessible() override;

    QTableView *view() const;

    QAccessible::Role role() const override { return QAccessible::Table; }
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

    // A cell, a column header (row -1), a row header (column -1) or the
    // corner (both -1); null outside the table.
    QAccessibleInterface *cellOrHeader(int row, int column) const;

private:
    bool selectLine(int row, int column, bool select);
    void moveCells(int first, int by);
    void forgetCells();

    mutable QHash<QPair<int, int>, QAccessible::Id> cells_;
};


// One cell of a TaskListAccessible, or one of its header cells: a column header
// has row -1, a row header column -1, and the corner button both.
class TaskListCellAccessible : public QAccessibleInterface,
                            public QAccessibleTableCellInterface,
                            public QAccessibleActionInterface {
public:
    TaskListCellAccessible(QTableView *view, int row, int column);

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    bool isSelected() const override;
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override;
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    // The row the cell is in now, after rows before it came or went.
    void setRow(int row) { row_ = row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    // The name of a check cell's one action.
    static const QString kToggle;

private:
    bool isHeader() const { return row_ < 0 || column_ < 0; }
    bool isCheckable() const;
    bool isShownIn(const QRect &area) const;
    QString headerText(Qt::Orientation orientation, int section) const;

    QPointer<QTableView> view_;
    int row_;
    int column_;
};
