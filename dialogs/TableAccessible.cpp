/*
 * Presents a QTableView to assistive technology as a grid one row and one column larger than the
 * model, with headers at row or column -1. Lookups by child number, screen point, focus or
 * selection end in cellOrHeader(), which checks the range and makes a cell object on first
 * request. cells_ holds the ids of these objects, registered with QAccessible, until modelChange()
 * or the destructor deletes them. Selection requests go through selectLine() to the view's
 * selection model.
 */
#include "dialogs/TableAccessible.h"

#include "dialogs/TableCellAccessible.h"

#include <QHeaderView>
#include <QTableView>

namespace {

// The row or column numbers of whole selected rows or columns.
QList<int> numbersOf(const QModelIndexList &indexes, int (QModelIndex::*number)() const)
{
    QList<int> numbers;
    for (const QModelIndex &index : indexes)
        numbers.append((index.*number)());
    return numbers;
}

} // namespace

TableAccessible::TableAccessible(QTableView *view) : QAccessibleWidget(view, QAccessible::Table) {}

TableAccessible::~TableAccessible()
{
    forgetCells();
}

QTableView *TableAccessible::view() const
{
    // Null when the view is gone; the other methods test for this and then answer as for an empty
    // table.
    return qobject_cast<QTableView *>(object());
}

int TableAccessible::rowCount() const
{
    return view() && view()->model() ? view()->model()->rowCount() : 0;
}

int TableAccessible::columnCount() const
{
    return view() && view()->model() ? view()->model()->columnCount() : 0;
}

int TableAccessible::childCount() const
{
    if (!view() || !view()->model())
        return 0;
    // The extra row and column are the headers, so 3 rows and 2 columns give 12 children, and an
    // empty model still has the corner.
    return (rowCount() + 1) * (columnCount() + 1);
}

QAccessibleInterface *TableAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // With 3 columns the width is 4: index 0 is the corner, 4 the header of row 0, and 5 the cell
    // at row 0, column 0.
    const int width = columnCount() + 1;
    return cellOrHeader(index / width - 1, index % width - 1);
}

int TableAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    auto *cell = child ? const_cast<QAccessibleInterface *>(child)->tableCellInterface() : nullptr;
    if (!cell || cell->table() != this)
        return -1;
    // The reverse of child(): row 0, column 0 with 3 columns gives 1 * 4 + 0 + 1 = 5.
    return (cell->rowIndex() + 1) * (columnCount() + 1) + cell->columnIndex() + 1;
}

QAccessibleInterface *TableAccessible::childAt(int x, int y) const
{
    QTableView *table = view();
    if (!table)
        return nullptr;
    const QPoint global(x, y);
    // The headers are tried before the cells, each in its own coordinates, as they lie outside the
    // viewport. A hidden header is passed over.
    QHeaderView *header = table->horizontalHeader();
    const QPoint inHeader = header->mapFromGlobal(global);
    if (!header->isHidden() && header->rect().contains(inHeader))
        return cellOrHeader(-1, header->logicalIndexAt(inHeader));
    QHeaderView *rowHeader = table->verticalHeader();
    const QPoint inRowHeader = rowHeader->mapFromGlobal(global);
    if (!rowHeader->isHidden() && rowHeader->rect().contains(inRowHeader))
        return cellOrHeader(rowHeader->logicalIndexAt(inRowHeader), -1);
    const QModelIndex index = table->indexAt(table->viewport()->mapFromGlobal(global));
    return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
}

QAccessibleInterface *TableAccessible::focusChild() const
{
    QTableView *table = view();
    if (!table || !table->hasFocus())
        return nullptr;
    const QModelIndex current = table->currentIndex();
    return current.isValid() ? cellAt(current.row(), current.column()) : nullptr;
}

void *TableAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The table interface is a second base class at its own address, so the cast must come before
    // the type is lost in the void pointer.
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface *TableAccessible::cellAt(int row, int column) const
{
    // Negative numbers mean headers in cellOrHeader(), so they are stopped here.
    return row >= 0 && column >= 0 ? cellOrHeader(row, column) : nullptr;
}

QAccessibleInterface *TableAccessible::cellOrHeader(int row, int column) const
{
    if (row < -1 || row >= rowCount() || column < -1 || column >= columnCount())
        return nullptr;
    const QPair<int, int> place(row, column);
    if (const auto known = cells_.constFind(place); known != cells_.constEnd()) {
        // The interface may have been deleted since; its id then finds nothing, and a new cell
        // takes the old one's place in the map.
        if (QAccessibleInterface *cell = QAccessible::accessibleInterface(*known))
            return cell;
    }
    auto *cell = new TableCellAccessible(view(), row, column);
    // Registering hands the cell to QAccessible, so it is freed through its id, in forgetCells(),
    // and not with delete.
    cells_.insert(place, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

int TableAccessible::selectedCellCount() const
{
    return view() && view()->selectionModel() ? int(view()->selectionModel()->selectedIndexes().size()) : 0;
}

QList<QAccessibleInterface *> TableAccessible::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    if (!view() || !view()->selectionModel())
        return cells;
    for (const QModelIndex &index : view()->selectionModel()->selectedIndexes())
        cells.append(cellAt(index.row(), index.column()));
    return cells;
}

QString TableAccessible::columnDescription(int column) const
{
    return view() && view()->model() ? view()->model()->headerData(column, Qt::Horizontal).toString() : QString();
}

QString TableAccessible::rowDescription(int row) const
{
    return view() && view()->model() ? view()->model()->headerData(row, Qt::Vertical).toString() : QString();
}

QList<int> TableAccessible::selectedColumns() const
{
    if (!view() || !view()->selectionModel())
        return {};
    // The selection model gives one index, in row 0, for each wholly selected column, so a number
    // comes once.
    return numbersOf(view()->selectionModel()->selectedColumns(), &QModelIndex::column);
}

QList<int> TableAccessible::selectedRows() const
{
    if (!view() || !view()->selectionModel())
        return {};
    return numbersOf(view()->selectionModel()->selectedRows(), &QModelIndex::row);
}

bool TableAccessible::isColumnSelected(int column) const
{
    return view() && view()->selectionModel() && view()->selectionModel()->isColumnSelected(column);
}

bool TableAccessible::isRowSelected(int row) const
{
    return view() && view()->selectionModel() && view()->selectionModel()->isRowSelected(row);
}

bool TableAccessible::selectRow(int row)
{
    return selectLine(row, -1, true);
}

bool TableAccessible::selectColumn(int column)
{
    return selectLine(-1, column, true);
}

bool TableAccessible::unselectRow(int row)
{
    return selectLine(row, -1, false);
}

bool TableAccessible::unselectColumn(int column)
{
    return selectLine(-1, column, false);
}

// Selects or unselects a whole row (column -1) or column (row -1), where the
// view's selection rules allow it.
bool TableAccessible::selectLine(int row, int column, bool select)
{
    QTableView *table = view();
    if (!table || !table->selectionModel() || table->selectionMode() == QAbstractItemView::NoSelection)
        return false;
    const bool wholeRow = column < 0;
    // One cell stands for the line, and the Rows or Columns flag below widens it. It is invalid
    // for a number out of range and where the line has no cells.
    const QModelIndex first = table->model()->index(wholeRow ? row : 0, wholeRow ? 0 : column);
    if (!first.isValid())
        return false;
    const auto behavior = table->selectionBehavior();
    if (behavior == (wholeRow ? QAbstractItemView::SelectColumns : QAbstractItemView::SelectRows))
        return false;
    const bool single = table->selectionMode() == QAbstractItemView::SingleSelection;
    // Where just one item may be selected, a line qualifies only if it is one cell long.
    if (single && behavior == QAbstractItemView::SelectItems && (wholeRow ? columnCount() : rowCount()) > 1)
        return false;
    QItemSelectionModel::SelectionFlags flags = select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
    flags |= wholeRow ? QItemSelectionModel::Rows : QItemSelectionModel::Columns;
    // In single selection the new line must replace the old one; otherwise it is added to what is
    // selected.
    if (select && single)
        flags |= QItemSelectionModel::Clear;
    table->selectionModel()->select(first, flags);
    return true;
}

void TableAccessible::modelChange(QAccessibleTableModelChangeEvent *event)
{
    // Cells know their place by number, so any change of shape makes them
    // new ones; a change of data does not.
    if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged)
        forgetCells();
}

void TableAccessible::forgetCells()
{
    const auto ids = cells_.values();
    // The map is emptied before the interfaces go, so it holds no id of a deleted one.
    cells_.clear();
    for (QAccessible::Id id : ids)
        QAccessible::deleteAccessibleInterface(id);
}
