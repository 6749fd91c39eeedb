/*
 * Describes one place in the table, a cell or a header, to assistive technology. It keeps the view
 * and two numbers, not an index or a copy of the data, and reads the model when asked; -1 marks
 * the header row or column, and both -1 the corner. isValid() is tested before the model's data is
 * read, and isCheckable() decides whether the cell offers an action, which doAction() carries out
 * through the model.
 */
#include "dialogs/TableCellAccessible.h"

#include "dialogs/TableAccessible.h"

#include <QHeaderView>
#include <QTableView>

TableCellAccessible::TableCellAccessible(QTableView *view, int row, int column)
    : view_(view), row_(row), column_(column)
{
}

bool TableCellAccessible::isValid() const
{
    if (!view_ || !view_->model())
        return false;
    const QAbstractItemModel *model = view_->model();
    // -1 is in range, for the headers. The counts are read anew, so a cell past the end of a model
    // that shrank becomes invalid.
    return row_ >= -1 && row_ < model->rowCount() && column_ >= -1 && column_ < model->columnCount();
}

QWindow *TableCellAccessible::window() const
{
    // windowHandle() is null until the top-level window has a native window.
    return view_ ? view_->window()->windowHandle() : nullptr;
}

QAccessibleInterface *TableCellAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(view_.data());
}

QString TableCellAccessible::headerText(Qt::Orientation orientation, int section) const
{
    // Callers must have checked isValid(), as view_ and its model are used untested. A header with
    // a text for speech gives that one, else the text it shows.
    const QAbstractItemModel *model = view_->model();
    const QString spoken = model->headerData(section, orientation, Qt::AccessibleTextRole).toString();
    return spoken.isEmpty() ? model->headerData(section, orientation).toString() : spoken;
}

QString TableCellAccessible::text(QAccessible::Text t) const
{
    if (!isValid())
        return {};
    if (isHeader()) {
        // Headers have only a name, and the corner not even that.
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

QRect TableCellAccessible::rect() const
{
    if (!isValid())
        return {};
    QHeaderView *columns = view_->horizontalHeader();
    QHeaderView *rows = view_->verticalHeader();
    if (row_ < 0 && column_ < 0) {
        // The corner is reckoned from the viewport's origin: with a row header 40 wide and a
        // column header 25 high it starts 40 to the left and 25 above.
        const QPoint corner = view_->viewport()->mapToGlobal(QPoint(-rows->width(), -columns->height()));
        return {corner, QSize(rows->width(), columns->height())};
    }
    if (row_ < 0) {
        // sectionViewportPosition() takes scrolling into account, so the rectangle follows the
        // column even where it is out of sight.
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

QAccessible::Role TableCellAccessible::role() const
{
    if (row_ < 0 && column_ < 0)
        return QAccessible::Pane;
    if (row_ < 0)
        return QAccessible::ColumnHeader;
    if (column_ < 0)
        return QAccessible::RowHeader;
    return QAccessible::Cell;
}

bool TableCellAccessible::isShownIn(const QRect &area) const
{
    return area.intersects(rect());
}

QAccessible::State TableCellAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    if (isHeader()) {
        const bool columnsShown = !view_->horizontalHeader()->isHidden();
        const bool rowsShown = !view_->verticalHeader()->isHidden();
        state.invisible = (row_ < 0 && !columnsShown) || (column_ < 0 && !rowsShown);
        return state;
    }
    const QModelIndex index = view_->model()->index(row_, column_);
    const Qt::ItemFlags flags = index.flags();
    // Mapped to the screen because rect() is in screen coordinates too; the viewport's own
    // rectangle would not compare.
    const QRect shownArea(view_->viewport()->mapToGlobal(QPoint(0, 0)), view_->viewport()->size());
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
    if (isCheckable()) {
        state.checkable = true;
        const auto mark = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
        // A partly checked cell counts as mixed only, not as checked.
        state.checked = mark == Qt::Checked;
        state.checkStateMixed = mark == Qt::PartiallyChecked;
    }
    return state;
}

void *TableCellAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface *>(this);
    // The action interface is withheld from headers and from cells without a check box, so these
    // offer no action at all.
    if (type == QAccessible::ActionInterface && isCheckable())
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

bool TableCellAccessible::isCheckable() const
{
    return isValid() && !isHeader() && (view_->model()->index(row_, column_).flags() & Qt::ItemIsUserCheckable);
}

bool TableCellAccessible::isSelected() const
{
    if (!isValid() || isHeader() || !view_->selectionModel())
        return false;
    return view_->selectionModel()->isSelected(view_->model()->index(row_, column_));
}

QList<QAccessibleInterface *> TableCellAccessible::columnHeaderCells() const
{
    auto *table = dynamic_cast<TableAccessible *>(parent());
    // With the view gone parent() finds nothing, so table is tested before view_ is used. A cell
    // in the header row has no column header of its own.
    if (!table || row_ < 0 || view_->horizontalHeader()->isHidden())
        return {};
    return {table->cellOrHeader(-1, column_)};
}

QList<QAccessibleInterface *> TableCellAccessible::rowHeaderCells() const
{
    // The cast gives null where the view's interface is of another class; no headers are named
    // then.
    auto *table = dynamic_cast<TableAccessible *>(parent());
    if (!table || column_ < 0 || view_->verticalHeader()->isHidden())
        return {};
    return {table->cellOrHeader(row_, -1)};
}

QStringList TableCellAccessible::actionNames() const
{
    return isCheckable() ? QStringList{toggleAction()} : QStringList{};
}

void TableCellAccessible::doAction(const QString &actionName)
{
    // isCheckable() is asked again here, since the model's flags may have changed after the action
    // was listed.
    if (actionName != toggleAction() || !isCheckable())
        return;
    const QModelIndex index = view_->model()->index(row_, column_);
    // Unchecked and partly checked both become checked; checked becomes unchecked. The change goes
    // through setData(), so the model can refuse it.
    const bool ticked = Qt::CheckState(index.data(Qt::CheckStateRole).toInt()) == Qt::Checked;
    view_->model()->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}
