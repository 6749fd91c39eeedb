/*
 * Presents one position of a QTableView to assistive technology, as a general accessible object, a
 * table cell and an action target at once. A cell is a leaf, with no children and no QObject of
 * its own, and text sent to it is ignored. What it is follows from the stored row and column,
 * where a negative index marks a header.
 */
#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class QTableView;
class TableAccessible;

// One cell of a TableAccessible, or one of its header cells: a column header
// has row -1, a row header column -1, and the corner button both.
class TableCellAccessible : public QAccessibleInterface,
                            public QAccessibleTableCellInterface,
                            public QAccessibleActionInterface {
public:
    TableCellAccessible(QTableView *view, int row, int column);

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
    // With several bases, each interface lies at its own address in the object, so the pointer
    // must be cast to the very base that was asked for.
    void *interface_cast(QAccessible::InterfaceType type) override;

    bool isSelected() const override;
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override;
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // One negative index is enough: (-1, 3) and (-1, -1) are headers, (0, 0) is not.
    bool isHeader() const { return row_ < 0 || column_ < 0; }
    bool isCheckable() const;
    bool isShownIn(const QRect &area) const;
    QString headerText(Qt::Orientation orientation, int section) const;

    // Turns null when the view is destroyed, which a cell may outlive.
    QPointer<QTableView> view_;
    int row_;
    int column_;
};
