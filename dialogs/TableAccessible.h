#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPair>

class QTableView;

// How assistive technology sees a table view whose check cells should read
// and act as check boxes. Qt's own table interface offers every cell a
// "Toggle" action that changes the selection; here a checkable cell's
// action ticks it, and other cells have none (the table selects rows).
//
// Children are numbered as QTableView numbers them in its focus and
// selection events: a first row of column headers and a first column of
// row headers, hidden ones included.
class TableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TableAccessible(QTableView *view);
    ~TableAccessible() override;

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
    void forgetCells();

    mutable QHash<QPair<int, int>, QAccessible::Id> cells_;
};
