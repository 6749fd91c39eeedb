#include "tasklist/TaskListView.h"

#include "tasklist/HoverSelection.h"
#include "tasklist/TaskListHeader.h"
#include "tasklist/TaskListModel.h"
#include "tasklist/TaskListAccessible.h"
#include "widgets/OverdueMark.h"

#include <QAccessible>
#include <QAbstractProxyModel>
#include <QAccessibleTableInterface>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

constexpr int kCompletedWidth = 75;
constexpr int kPriorityWidth = 50;
constexpr int kScrollBarRoom = 20; // beside the title column
constexpr int kMinimumTitleWidth = 60;
constexpr int kHintMargin = 16;
constexpr qsizetype kMostRowsMeasured = 100;

// A coloured row's check box (High) in the row's own colours, frame and
// tick in its text colour, which reads on it in any palette; the style's
// would be drawn for the palette's background.
void paintInRowColours(QPalette &palette, const QColor &background, const QColor &text)
{
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Button})
        palette.setColor(role, background);
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                           QPalette::Light, QPalette::Midlight, QPalette::Mid, QPalette::Dark,
                                           QPalette::Shadow})
        palette.setColor(role, text);
}

// Rows show selection, not a frame around the one cell that has the focus.
// An overdue due has a mark before it, besides its bold.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
        const QVariant background = index.data(Qt::BackgroundRole);
        const bool selected = option->state & QStyle::State_Selected;
        if (index.column() == TaskListModel::CompletedColumn && background.isValid() && !selected)
            paintInRowColours(option->palette, background.value<QColor>(), option->palette.color(QPalette::Text));
        if (index.column() == TaskListModel::DueColumn && index.data(TaskListModel::OverdueRole).toBool()) {
            const QColor row = background.isValid() ? background.value<QColor>() : option->palette.color(QPalette::Base);
            option->features |= QStyleOptionViewItem::HasDecoration;
            option->icon = OverdueMark::icon(row, option->palette.color(QPalette::Highlight));
            const int side = option->fontMetrics.height() - 2;
            option->decorationSize = QSize(side, side);
        }
    }
};

QAccessibleInterface *accessibleTaskList(const QString &className, QObject *object)
{
    if (className == QLatin1String("TaskListView") && object && object->isWidgetType())
        return new TaskListAccessible(static_cast<TaskListView *>(object));
    return nullptr;
}

} // namespace

TaskListView::TaskListView(QWidget *parent) : QTableView(parent)
{
    static const bool accessible = [] {
        QAccessible::installFactory(&accessibleTaskList);
        return true;
    }();
    Q_UNUSED(accessible);
    setHorizontalHeader(new TaskListHeader(this));
    setItemDelegate(new RowDelegate(this));
    setMouseTracking(true);
    // A click sorts by the column, a second reverses the order, a third
    // brings back the key order.
    QHeaderView *header = horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorClearable(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);
    connect(header, &QHeaderView::sectionClicked, this,
            [this, header] { emit sortChosen(header->sortIndicatorSection(), header->sortIndicatorOrder()); });
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setTabKeyNavigation(false);
    new HoverSelection(this);
    // The Due column's texts differ little in width: a fit measures a
    // bounded number of rows, besides those in sight.
    horizontalHeader()->setResizeContentsPrecision(int(kMostRowsMeasured));
    widening_.setSingleShot(true);
    widening_.setInterval(0);
    connect(&widening_, &QTimer::timeout, this, &TaskListView::widenDueColumn);
}

void TaskListView::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &TaskListView::rememberSelectedTask);
    connect(model, &QAbstractItemModel::modelReset, this, &TaskListView::restoreSelectedTask);
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, &TaskListView::rememberLayout);
    connect(model, &QAbstractItemModel::layoutChanged, this, &TaskListView::followLayout);
    connect(model, &QAbstractItemModel::rowsInserted, this, &TaskListView::keepACurrentRow);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TaskListView::keepACurrentRow);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &TaskListView::followCurrentRow);
    for (const auto rowsChanged : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, rowsChanged, this, &TaskListView::updateEmptyHint);
    connect(model, &QAbstractItemModel::modelReset, this, &TaskListView::updateEmptyHint);
    connect(model, &QAbstractItemModel::layoutChanged, this, &TaskListView::updateEmptyHint);
    connect(model, &QAbstractItemModel::headerDataChanged, this, &TaskListView::updateEmptyHint);
    for (const auto columnsChanged : {&QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved})
        connect(model, columnsChanged, this, &TaskListView::fitDueColumn);
    connect(model, &QAbstractItemModel::modelReset, this, &TaskListView::fitDueColumn);
    updateEmptyHint();
    setColumnWidth(TaskListModel::CompletedColumn, widthFor(TaskListModel::CompletedColumn, kCompletedWidth));
    setColumnWidth(TaskListModel::PriorityColumn, widthFor(TaskListModel::PriorityColumn, kPriorityWidth));
    fitTitleColumn();
}

int TaskListView::rowOf(const QString &key) const
{
    if (!model() || key.isEmpty() || model()->rowCount() == 0)
        return -1;
    // Found in the tasks by its key, rather than row by row in what is shown.
    if (const auto *shown = qobject_cast<const QAbstractProxyModel *>(model())) {
        if (const auto *tasks = qobject_cast<const TaskListModel *>(shown->sourceModel())) {
            const int row = tasks->rowOf(key);
            return row < 0 ? -1 : shown->mapFromSource(tasks->index(row, 0)).row();
        }
    }
    const QModelIndexList found =
        model()->match(model()->index(0, 0), TaskListModel::KeyRole, key, 1, Qt::MatchExactly | Qt::MatchCaseSensitive);
    return found.isEmpty() ? -1 : found.first().row();
}

bool TaskListView::selectTask(const QString &key)
{
    const int row = rowOf(key);
    if (row >= 0)
        selectRowAsCurrent(row);
    return row >= 0;
}

QString TaskListView::selectedKey() const
{
    const int row = selectedRow();
    return row >= 0 ? model()->index(row, 0).data(TaskListModel::KeyRole).toString() : QString();
}

// The row's check cell is the current cell, whichever cell was clicked: the
// check box is what the row does, and a screen reader then hears a tick.
void TaskListView::selectRowAsCurrent(int row)
{
    selectionModel()->setCurrentIndex(model()->index(row, TaskListModel::CompletedColumn),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TaskListView::followCurrentRow(const QModelIndex &current)
{
    if (!current.isValid())
        return;
    if (!standingIn_)
        chosenKey_ = current.siblingAtColumn(0).data(TaskListModel::KeyRole).toString();
    if (current.column() != TaskListModel::CompletedColumn || !selectionModel()->isRowSelected(current.row(), {}))
        selectRowAsCurrent(current.row());
}

// A list with rows always has a current row, and it is the selected one.
void TaskListView::keepACurrentRow()
{
    if (model()->rowCount() == 0)
        return;
    const QModelIndex current = currentIndex();
    if (current.isValid())
        followCurrentRow(current);
    else
        selectRowAsCurrent(qBound(0, keptRow_, model()->rowCount() - 1));
}

void TaskListView::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    // The table says it has the focus; the row that is current is then said
    // too, once the table's own announcement has gone out.
    QMetaObject::invokeMethod(this, &TaskListView::announceCurrentCell, Qt::QueuedConnection);
}

// Qt tells assistive technology of each new current cell as a focus even
// while the focus is elsewhere, so a screen reader would leave the filter
// field for the list at every keystroke. Only the focused list says so.
void TaskListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (hasFocus())
        QTableView::currentChanged(current, previous);
    else
        QAbstractItemView::currentChanged(current, previous);
}

void TaskListView::announceCurrentCell()
{
    if (!hasFocus() || !currentIndex().isValid() || !QAccessible::isActive())
        return;
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(this);
    QAccessibleInterface *cell = table->tableInterface()->cellAt(currentIndex().row(), currentIndex().column());
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(table->indexOfChild(cell));
    QAccessible::updateAccessibility(&focus);
}

void TaskListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    QTableView::dataChanged(topLeft, bottomRight, roles);
    if (bottomRight.column() >= TaskListModel::DueColumn
        && (roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::FontRole)))
        widenDueColumnFor(topLeft.row(), bottomRight.row());
    if (!roles.contains(Qt::CheckStateRole) || topLeft.column() != TaskListModel::CompletedColumn
        || !QAccessible::isActive())
        return;
    // A tick is heard: the check cell tells that its state changed.
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(this);
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(table->tableInterface()->cellAt(row, TaskListModel::CompletedColumn), changed);
        QAccessible::updateAccessibility(&event);
    }
}

int TaskListView::selectedRow() const
{
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TaskListView::sortBy(int column, Qt::SortOrder order)
{
    if (!model() || column >= model()->columnCount())
        column = -1;
    sortByColumn(column, column < 0 ? Qt::AscendingOrder : order);
}

QString TaskListView::emptyHint() const
{
    if (!model() || model()->rowCount() > 0)
        return {};
    const int hidden = model()->headerData(0, Qt::Horizontal, TaskListModel::HiddenCountRole).toInt();
    const QString filterText = model()->headerData(0, Qt::Horizontal, TaskListModel::FilterTextRole).toString();
    if (hidden > 0 && !filterText.isEmpty())
        return tr("No task holds “%1”.").arg(filterText);
    if (hidden > 0)
        return tr("All tasks are completed and hidden. View → Hide Completed Tasks shows them again.");
    return tr("No tasks yet. Tasks → New Task adds one.");
}

void TaskListView::updateEmptyHint()
{
    const QString hint = emptyHint();
    if (accessibleDescription() != hint)
        setAccessibleDescription(hint);
    viewport()->update();
}

void TaskListView::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    const QString hint = emptyHint();
    if (hint.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect().marginsRemoved({kHintMargin, kHintMargin, kHintMargin, kHintMargin}),
                     Qt::AlignCenter | Qt::TextWordWrap, hint);
}

void TaskListView::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Space) {
        toggleSelectedRow();
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        emit deleteRequested();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TaskListView::mouseDoubleClickEvent(QMouseEvent *)
{
    emit editRequested();
}

void TaskListView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    fitTitleColumn();
}

void TaskListView::toggleSelectedRow()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    TaskListModel::toggleCompleted(model(), row);
}

void TaskListView::rememberSelectedTask()
{
    keptRow_ = selectedRow();
    keptScroll_ = verticalScrollBar()->value();
}

// The task selected before stays selected; where it has gone, the row that
// took its place does.
void TaskListView::restoreSelectedTask()
{
    const int row = rowOf(chosenKey_);
    if (row >= 0)
        selectRowAsCurrent(row);
    else
        keepACurrentRow();
    verticalScrollBar()->setValue(keptScroll_);
}

void TaskListView::rememberLayout()
{
    keptInSight_ = currentIndex().isValid() && viewport()->rect().intersects(visualRect(currentIndex()));
}

// Filtered or sorted anew: the task chosen last stays selected, and in sight
// if it was. While the filter hides it, the first row stands in for it, and
// it is selected again once it shows.
void TaskListView::followLayout()
{
    const int row = rowOf(chosenKey_);
    if (row >= 0) {
        selectRowAsCurrent(row);
    } else if (model()->rowCount() > 0) {
        const QScopedValueRollback standingIn(standingIn_, true);
        selectRowAsCurrent(0);
    }
    if (keptInSight_ && currentIndex().isValid())
        scrollTo(currentIndex());
}

// As designed, or wider where the header's text needs it (a translation, a
// larger font), with room for the sort mark whether it shows or not, so that
// sorting never cuts the text short.
int TaskListView::widthFor(int column, int designed) const
{
    return qMax(designed, horizontalHeader()->sectionSizeHint(column));
}

void TaskListView::fitTitleColumn()
{
    int others = columnWidth(TaskListModel::CompletedColumn) + columnWidth(TaskListModel::PriorityColumn);
    if (model() && model()->columnCount() > TaskListModel::DueColumn)
        others += columnWidth(TaskListModel::DueColumn);
    const int least = model() ? widthFor(TaskListModel::TitleColumn, kMinimumTitleWidth) : kMinimumTitleWidth;
    setColumnWidth(TaskListModel::TitleColumn, qMax(width() - others - kScrollBarRoom, least));
}

// The Due column, while there is one, is as wide as what it shows.
void TaskListView::fitDueColumn()
{
    if (model()->columnCount() > TaskListModel::DueColumn)
        resizeColumnToContents(TaskListModel::DueColumn);
    fitTitleColumn();
}

// Rows that changed widen the column where they need it, once the changes
// of the moment are in; a bounded number of them is measured, so that
// thousands of changes at once (every overdue task announced at start) cost
// what a few do. Their texts differ little in width.
void TaskListView::widenDueColumnFor(int first, int last)
{
    for (int row = first; row <= last && rowsToMeasure_.size() < kMostRowsMeasured; ++row)
        rowsToMeasure_.append(QPersistentModelIndex(model()->index(row, TaskListModel::DueColumn)));
    if (!widening_.isActive())
        widening_.start();
}

void TaskListView::widenDueColumn()
{
    const QList<QPersistentModelIndex> rows = std::exchange(rowsToMeasure_, {});
    if (model()->columnCount() <= TaskListModel::DueColumn)
        return;
    int width = columnWidth(TaskListModel::DueColumn);
    const int before = width;
    for (const QPersistentModelIndex &due : rows) {
        if (due.isValid() && due.column() == TaskListModel::DueColumn)
            width = qMax(width, sizeHintForIndex(due).width() + (showGrid() ? 1 : 0));
    }
    if (width == before)
        return;
    setColumnWidth(TaskListModel::DueColumn, width);
    fitTitleColumn();
}
