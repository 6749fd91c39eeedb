/*
 * Presents a QTableView to assistive technology as a table of cell objects, made only when
 * something asks for them. Each request for a cell goes through cellOrHeader(), which hands back
 * the object already registered for that place or registers a new one and notes its id in cells_.
 * A cell holds just the view, a row and a column, and asks the model anew for its text, state and
 * place on screen. Since cells know their row by number, modelChange() must renumber or drop them
 * as rows come and go, or they would speak for the wrong task.
 */
#include "tasklist/TaskListAccessible.h"

#include "tasklist/TaskListModel.h"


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

TaskListAccessible::TaskListAccessible(QTableView *view) : QAccessibleWidget(view, QAccessible::Table) {}

TaskListAccessible::~TaskListAccessible()
{
    // QAccessible holds the registered cells by id, so they would outlive the table unless they
    // are deleted here.
    forgetCells();
}

QTableView *TaskListAccessible::view() const
{
    // Null once the widget is gone, which is why the other methods test view() before they use it.
    return qobject_cast<QTableView *>(object());
}

int TaskListAccessible::rowCount() const
{
    return view() && view()->model() ? view()->model()->rowCount() : 0;
}

int TaskListAccessible::columnCount() const
{
    return view() && view()->model() ? view()->model()->columnCount() : 0;
}

int TaskListAccessible::childCount() const
{
    if (!view() || !view()->model())
        return 0;
    // The extra row and column are the headers: 3 tasks in 2 columns make (3 + 1) * (2 + 1) = 12
    // children.
    return (rowCount() + 1) * (columnCount() + 1);
}

QAccessibleInterface *TaskListAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // Children count along each row, headers first. With 2 columns the width is 3: index 0 is the
    // corner (-1, -1), index 2 the header of column 1, index 3 the header of row 0, and index 4
    // the cell (0, 0).
    const int width = columnCount() + 1;
    return cellOrHeader(index / width - 1, index % width - 1);
}

int TaskListAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    auto *cell = child ? const_cast<QAccessibleInterface *>(child)->tableCellInterface() : nullptr;
    // An interface that is no table cell, or a cell of another table, is no child of this one.
    if (!cell || cell->table() != this)
        return -1;
    // The inverse of child(), and the two must change together: with 2 columns, cell (0, 1) gives
    // 1 * 3 + 1 + 1 = 5, and child(5) leads back to row 5 / 3 - 1 = 0 and column 5 % 3 - 1 = 1.
    return (cell->rowIndex() + 1) * (columnCount() + 1) + cell->columnIndex() + 1;
}

QAccessibleInterface *TaskListAccessible::childAt(int x, int y) const
{
    QTableView *table = view();
    if (!table)
        return nullptr;
    const QPoint global(x, y);
    QHeaderView *header = table->horizontalHeader();
    const QPoint inHeader = header->mapFromGlobal(global);
    // The headers lie outside the viewport, so each is tested in its own coordinates before the
    // cells are. The logical index is the model's section number, even where sections have been
    // moved on screen.
    if (!header->isHidden() && header->rect().contains(inHeader))
        return cellOrHeader(-1, header->logicalIndexAt(inHeader));
    QHeaderView *rowHeader = table->verticalHeader();
    const QPoint inRowHeader = rowHeader->mapFromGlobal(global);
    if (!rowHeader->isHidden() && rowHeader->rect().contains(inRowHeader))
        return cellOrHeader(rowHeader->logicalIndexAt(inRowHeader), -1);
    // indexAt() expects viewport coordinates, not those of the view; a point below the last row
    // gives an invalid index and so null.
    const QModelIndex index = table->indexAt(table->viewport()->mapFromGlobal(global));
    return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
}

QAccessibleInterface *TaskListAccessible::focusChild() const
{
    QTableView *table = view();
    if (!table || !table->hasFocus())
        return nullptr;
    const QModelIndex current = table->currentIndex();
    return current.isValid() ? cellAt(current.row(), current.column()) : nullptr;
}

void *TaskListAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The caller gets a void pointer and casts it back to the table interface, so it must point at
    // that base of the object: with two base classes the addresses differ.
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface *TaskListAccessible::cellAt(int row, int column) const
{
    // Negative numbers are refused here because cellOrHeader() would take -1 for a header.
    return row >= 0 && column >= 0 ? cellOrHeader(row, column) : nullptr;
}

QAccessibleInterface *TaskListAccessible::cellOrHeader(int row, int column) const
{
    // -1 is let through on either axis, as it stands for a header.
    if (row < -1 || row >= rowCount() || column < -1 || column >= columnCount())
        return nullptr;
    const QPair<int, int> place(row, column);
    // The same place gives the same object for as long as it is registered. An id that no longer
    // leads to an interface falls through, and the insert below replaces it.
    if (const auto known = cells_.constFind(place); known != cells_.constEnd()) {
        if (QAccessibleInterface *cell = QAccessible::accessibleInterface(*known))
            return cell;
    }
    auto *cell = new TaskListCellAccessible(view(), row, column);
    // Registering hands the object over to QAccessible; from then on it is deleted by its id, in
    // moveCells() or forgetCells().
    cells_.insert(place, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

int TaskListAccessible::selectedCellCount() const
{
    return view() && view()->selectionModel() ? int(view()->selectionModel()->selectedIndexes().size()) : 0;
}

QList<QAccessibleInterface *> TaskListAccessible::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    if (!view() || !view()->selectionModel())
        return cells;
    for (const QModelIndex &index : view()->selectionModel()->selectedIndexes())
        cells.append(cellAt(index.row(), index.column()));
    return cells;
}

QString TaskListAccessible::columnDescription(int column) const
{
    // This is the header's display text; the name of the header cell prefers the accessible text
    // (headerText).
    return view() && view()->model() ? view()->model()->headerData(column, Qt::Horizontal).toString() : QString();
}

QString TaskListAccessible::rowDescription(int row) const
{
    return view() && view()->model() ? view()->model()->headerData(row, Qt::Vertical).toString() : QString();
}

QList<int> TaskListAccessible::selectedColumns() const
{
    if (!view() || !view()->selectionModel())
        return {};
    // Qt lists a column here only when all its rows are selected, so single selected cells do not
    // count.
    return numbersOf(view()->selectionModel()->selectedColumns(), &QModelIndex::column);
}

QList<int> TaskListAccessible::selectedRows() const
{
    if (!view() || !view()->selectionModel())
        return {};
    return numbersOf(view()->selectionModel()->selectedRows(), &QModelIndex::row);
}

bool TaskListAccessible::isColumnSelected(int column) const
{
    return view() && view()->selectionModel() && view()->selectionModel()->isColumnSelected(column);
}

bool TaskListAccessible::isRowSelected(int row) const
{
    return view() && view()->selectionModel() && view()->selectionModel()->isRowSelected(row);
}

bool TaskListAccessible::selectRow(int row)
{
    return selectLine(row, -1, true);
}

bool TaskListAccessible::selectColumn(int column)
{
    return selectLine(-1, column, true);
}

bool TaskListAccessible::unselectRow(int row)
{
    return selectLine(row, -1, false);
}

bool TaskListAccessible::unselectColumn(int column)
{
    return selectLine(-1, column, false);
}

// Selects or unselects a whole row (column -1) or column (row -1), where the
// view's selection rules allow it.
bool TaskListAccessible::selectLine(int row, int column, bool select)
{
    QTableView *table = view();
    if (!table || !table->selectionModel() || table->selectionMode() == QAbstractItemView::NoSelection)
        return false;
    const bool wholeRow = column < 0;
    // One index is enough to stand for the line, as the Rows or Columns flag widens it below. It
    // is invalid for a row or column outside the model, and for a column when there are no rows.
    const QModelIndex first = table->model()->index(wholeRow ? row : 0, wholeRow ? 0 : column);
    if (!first.isValid())
        return false;
    const auto behavior = table->selectionBehavior();
    // A view that selects by rows cannot select a column, nor one that selects by columns a row.
    if (behavior == (wholeRow ? QAbstractItemView::SelectColumns : QAbstractItemView::SelectRows))
        return false;
    const bool single = table->selectionMode() == QAbstractItemView::SingleSelection;
    // Where just one item may be selected, a line qualifies only if it is a single cell long.
    if (single && behavior == QAbstractItemView::SelectItems && (wholeRow ? columnCount() : rowCount()) > 1)
        return false;
    QItemSelectionModel::SelectionFlags flags = select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
    flags |= wholeRow ? QItemSelectionModel::Rows : QItemSelectionModel::Columns;
    // The selection model does not know the view's mode, so the earlier selection has to be
    // cleared here to leave one line selected.
    if (select && single)
        flags |= QItemSelectionModel::Clear;
    table->selectionModel()->select(first, flags);
    return true;
}

void TaskListAccessible::modelChange(QAccessibleTableModelChangeEvent *event)
{
    switch (event->modelChangeType()) {
    // Cells hold no data of their own, so a changed value needs nothing here.
    case QAccessibleTableModelChangeEvent::DataChanged:
        return;
    case QAccessibleTableModelChangeEvent::RowsInserted:
        // Rows 2 to 4 inserted: the cells from row 2 on move down by 3.
        moveCells(event->firstRow(), event->lastRow() - event->firstRow() + 1);
        return;
    case QAccessibleTableModelChangeEvent::RowsRemoved:
        // Rows 2 to 4 removed: this calls moveCells(5, -3), so the cells from row 5 on move up by
        // 3 and those of the 3 rows before them are deleted.
        moveCells(event->lastRow() + 1, -(event->lastRow() - event->firstRow() + 1));
        return;
    default:
        // After a reset or a change of columns the old places say nothing about the new ones, so
        // cells are made afresh when next asked for.
        forgetCells();
    }
}

// Rows from `first` on moved by `by` (down when positive); the cells of rows
// that went are forgotten. The other rows keep their objects, so assistive
// technology keeps its place in them.
void TaskListAccessible::moveCells(int first, int by)
{
    // A second hash is filled so that a cell moved to a new row cannot overwrite one that has not
    // been visited yet.
    QHash<QPair<int, int>, QAccessible::Id> moved;
    for (auto cell = cells_.cbegin(); cell != cells_.cend(); ++cell) {
        const int row = cell.key().first;
        // Column headers and the corner (row -1) stay, as do rows before the change. For a removal
        // first + by is the first row removed: with moveCells(5, -3) rows 0 and 1 stay, 2 to 4 go,
        // and row 5 becomes row 2.
        if (row < 0 || (row < first && (by > 0 || row < first + by))) {
            moved.insert(cell.key(), cell.value());
        } else if (row < first) {
            QAccessible::deleteAccessibleInterface(cell.value()); // a removed row
        } else {
            static_cast<TaskListCellAccessible *>(QAccessible::accessibleInterface(cell.value()))->setRow(row + by);
            moved.insert({row + by, cell.key().second}, cell.value());
        }
    }
    cells_ = std::move(moved);
}

void TaskListAccessible::forgetCells()
{
    // The ids are copied and the hash emptied first, so that no lookup made during the deletions
    // finds a cell that is going.
    const auto ids = cells_.values();
    cells_.clear();
    for (QAccessible::Id id : ids)
        QAccessible::deleteAccessibleInterface(id);
}

TaskListCellAccessible::TaskListCellAccessible(QTableView *view, int row, int column)
    : view_(view), row_(row), column_(column)
{
}

// A cell may be held after its row has gone or the view has been destroyed. The methods that reach
// into the model check this first; -1 passes, being a header's number.
bool TaskListCellAccessible::isValid() const
{
    if (!view_ || !view_->model())
        return false;
    const QAbstractItemModel *model = view_->model();
    return row_ >= -1 && row_ < model->rowCount() && column_ >= -1 && column_ < model->columnCount();
}

QWindow *TaskListCellAccessible::window() const
{
    return view_ ? view_->window()->windowHandle() : nullptr;
}

QAccessibleInterface *TaskListCellAccessible::parent() const
{
    // Asks QAccessible for the view's interface rather than keeping a pointer to it; null once the
    // view is gone.
    return QAccessible::queryAccessibleInterface(view_.data());
}

QString TaskListCellAccessible::headerText(Qt::Orientation orientation, int section) const
{
    const QAbstractItemModel *model = view_->model();
    const QString spoken = model->headerData(section, orientation, Qt::AccessibleTextRole).toString();
    // The accessible text wins where the model gives one; otherwise the displayed text is spoken.
    return spoken.isEmpty() ? model->headerData(section, orientation).toString() : spoken;
}

QString TaskListCellAccessible::text(QAccessible::Text t) const
{
    if (!isValid())
        return {};
    if (isHeader()) {
        // A header has only a name, and the corner not even that.
        if (t != QAccessible::Name || (row_ < 0 && column_ < 0))
            return {};
        return row_ < 0 ? headerText(Qt::Horizontal, column_) : headerText(Qt::Vertical, row_);
    }
    const QModelIndex index = view_->model()->index(row_, column_);
    switch (t) {
    case QAccessible::Name: {
        const QString spoken = index.data(Qt::AccessibleTextRole).toString();
        return spoken.isEmpty() ? index.data().toString() : spoken;
    }
    case QAccessible::Description:
        return index.data(Qt::AccessibleDescriptionRole).toString();
    default:
        return {};
    }
}

QRect TaskListCellAccessible::rect() const
{
    if (!isValid())
        return {};
    QHeaderView *columns = view_->horizontalHeader();
    QHeaderView *rows = view_->verticalHeader();
    if (row_ < 0 && column_ < 0) {
        // The corner lies up and left of the viewport's origin: with row headers 30 wide and
        // column headers 20 high it starts at (-30, -20) in viewport coordinates.
        const QPoint corner = view_->viewport()->mapToGlobal(QPoint(-rows->width(), -columns->height()));
        return {corner, QSize(rows->width(), columns->height())};
    }
    if (row_ < 0) {
        // The section's viewport position takes the scrolling into account, so the rectangle
        // follows the header as it scrolls.
        const QPoint left = columns->mapToGlobal(QPoint(columns->sectionViewportPosition(column_), 0));
        return {left, QSize(columns->sectionSize(column_), columns->height())};
    }
    if (column_ < 0) {
        const QPoint top = rows->mapToGlobal(QPoint(0, rows->sectionViewportPosition(row_)));
        return {top, QSize(rows->width(), rows->sectionSize(row_))};
    }
    const QRect inViewport = view_->visualRect(view_->model()->index(row_, column_));
    return {view_->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size()};
}

QAccessible::Role TaskListCellAccessible::role() const
{
    // The corner would also pass either test below, so it has to be tested first.
    if (row_ < 0 && column_ < 0)
        return QAccessible::Pane;
    if (row_ < 0)
        return QAccessible::ColumnHeader;
    if (column_ < 0)
        return QAccessible::RowHeader;
    return QAccessible::Cell;
}

bool TaskListCellAccessible::isShownIn(const QRect &area) const
{
    // The area must be in screen coordinates, as rect() is.
    return area.intersects(rect());
}

QAccessible::State TaskListCellAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    if (isHeader()) {
        const bool columnsShown = !view_->horizontalHeader()->isHidden();
        const bool rowsShown = !view_->verticalHeader()->isHidden();
        // The corner belongs to both headers, so it is invisible when either of them is hidden.
        state.invisible = (row_ < 0 && !columnsShown) || (column_ < 0 && !rowsShown);
        return state;
    }
    const QModelIndex index = view_->model()->index(row_, column_);
    const Qt::ItemFlags flags = index.flags();
    const QRect shownArea(view_->viewport()->mapToGlobal(QPoint(0, 0)), view_->viewport()->size());
    // A cell scrolled out of the viewport is reported just as one in a hidden row or column is.
    if (!isShownIn(shownArea) || view_->isRowHidden(row_) || view_->isColumnHidden(column_)) {
        state.invisible = true;
        state.offscreen = true;
    }
    state.disabled = !(flags & Qt::ItemIsEnabled);
    state.selectable = bool(flags & Qt::ItemIsSelectable);
    state.selected = isSelected();
    state.focusable = view_->focusPolicy() != Qt::NoFocus;
    state.focused = view_->hasFocus() && view_->currentIndex() == index;
    state.editable = bool(flags & Qt::ItemIsEditable);
    // A conflict copy's state shows, though it cannot be ticked.
    if (const QVariant checkState = index.data(Qt::CheckStateRole); checkState.isValid()) {
        state.checkable = isCheckable();
        const auto mark = Qt::CheckState(checkState.toInt());
        state.checked = mark == Qt::Checked;
        state.checkStateMixed = mark == Qt::PartiallyChecked;
    }
    return state;
}

void *TaskListCellAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface *>(this);
    // The action interface is offered only while the cell can be ticked, so other cells show no
    // action at all.
    if (type == QAccessible::ActionInterface && isCheckable())
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

bool TaskListCellAccessible::isCheckable() const
{
    // The header test comes before the index is made, as -1 names no item in the model.
    return isValid() && !isHeader() && (view_->model()->index(row_, column_).flags() & Qt::ItemIsUserCheckable);
}

bool TaskListCellAccessible::isSelected() const
{
    if (!isValid() || isHeader() || !view_->selectionModel())
        return false;
    return view_->selectionModel()->isSelected(view_->model()->index(row_, column_));
}

QList<QAccessibleInterface *> TaskListCellAccessible::columnHeaderCells() const
{
    auto *table = dynamic_cast<TaskListAccessible *>(parent());
    // A column header has no header above it. A table found here also means that view_ is still
    // set, since parent() looks it up through view_.
    if (!table || row_ < 0 || view_->horizontalHeader()->isHidden())
        return {};
    return {table->cellOrHeader(-1, column_)};
}

QList<QAccessibleInterface *> TaskListCellAccessible::rowHeaderCells() const
{
    auto *table = dynamic_cast<TaskListAccessible *>(parent());
    if (!table || column_ < 0 || view_->verticalHeader()->isHidden())
        return {};
    return {table->cellOrHeader(row_, -1)};
}

// Screen readers on Linux speak a cell's checked state only when it offers
// an action named "toggle", in lower case; Qt's own name is accepted too.
const QString TaskListCellAccessible::kToggle = QStringLiteral("toggle");

QStringList TaskListCellAccessible::actionNames() const
{
    return isCheckable() ? QStringList{kToggle} : QStringList{};
}

void TaskListCellAccessible::doAction(const QString &actionName)
{
    // Checked again when the action runs, because the cell may have changed since its action names
    // were read.
    if ((actionName != kToggle && actionName != toggleAction()) || !isCheckable())
        return;
    // row_ counts in the view's own model, which may be a sorting proxy, so that model is passed
    // along with it.
    TaskListModel::toggleCompleted(view_->model(), row_);
}
