/*
 * Puts the rows of a TaskListModel in order and picks those that show. order_ holds the source
 * rows as sorted, placeOf_ is its inverse, accepted_ says which pass the filter, and shown_ is the
 * part of order_ that passes, in the same order. A proxy row is an index into shown_, so mapping
 * to the source is one look-up and mapping back a binary search by place. Changes in the source
 * patch these four lists row by row, while a new sort or filter goes through a layout change. They
 * must agree whenever a signal goes out, since views call back at once.
 */
#include "tasklist/TaskListFilter.h"

#include "tasklist/SearchText.h"
#include "tasklist/TaskListModel.h"

#include <algorithm>
#include <numeric>

TaskListFilter::TaskListFilter(QObject *parent) : QAbstractProxyModel(parent)
{
    // The model listens to its own signals, so whatever path changes the rows shown, the count in
    // the header follows without each path having to say so.
    for (const auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(this, changed, this, &TaskListFilter::announceHiddenCount);
    connect(this, &QAbstractItemModel::modelReset, this, &TaskListFilter::announceHiddenCount);
    connect(this, &QAbstractItemModel::layoutChanged, this, &TaskListFilter::announceHiddenCount);
}

void TaskListFilter::setSourceModel(QAbstractItemModel *model)
{
    beginResetModel();
    // The old source is let go before the new one is connected; otherwise its later changes would
    // still be applied to lists that describe other rows.
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    QAbstractProxyModel::setSourceModel(model);
    // A null model or one of another type leaves tasks_ null. rebuild then empties the lists, and
    // the model reports no rows and no columns.
    tasks_ = qobject_cast<TaskListModel *>(model);
    if (tasks_) {
        // Read afresh, the tasks show as they are.
        connect(tasks_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
            beginResetModel();
            keptShown_.clear();
            completedBeforeTick_.clear();
        });
        connect(tasks_, &QAbstractItemModel::modelReset, this, [this] {
            rebuild();
            endResetModel();
        });
        connect(tasks_, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) { sourceRowsInserted(first, last); });
        // Removal takes two steps. Shown rows leave while the source still has them, and the
        // remaining row numbers are closed up once the source has dropped them.
        connect(tasks_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex &, int first, int last) { sourceRowsAboutToBeRemoved(first, last); });
        connect(tasks_, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex &, int first, int last) { sourceRowsRemoved(first, last); });
        connect(tasks_, &QAbstractItemModel::dataChanged, this, &TaskListFilter::sourceDataChanged);
        connect(tasks_, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
        // Columns have the same numbers here as in the source, so their coming and going is passed
        // on unchanged. columnCount asks the source, which changes its count between the two
        // signals.
        connect(tasks_, &QAbstractItemModel::columnsAboutToBeInserted, this,
                [this](const QModelIndex &, int first, int last) { beginInsertColumns({}, first, last); });
        connect(tasks_, &QAbstractItemModel::columnsInserted, this, [this] { endInsertColumns(); });
        connect(tasks_, &QAbstractItemModel::columnsAboutToBeRemoved, this,
                [this](const QModelIndex &, int first, int last) { beginRemoveColumns({}, first, last); });
        connect(tasks_, &QAbstractItemModel::columnsRemoved, this, [this](const QModelIndex &, int first, int last) {
            // The removal is ended first, because sort(-1) sends a layout change of its own, which
            // must not fall inside an open column removal.
            endRemoveColumns();
            // Sorted by a column that went (Due, with the last due): the key order.
            if (sortColumn_ >= first && sortColumn_ <= last)
                sort(-1);
        });
        // Tasks compared by their titles alone so far may hold the text in
        // their details.
        connect(tasks_, &TaskListModel::searchTextsRead, this, [this] {
            if (!foldedFilterText_.isEmpty())
                reorder(false);
        });
    }
    rebuild();
    endResetModel();
    announceHiddenCount();
}

bool TaskListFilter::accepts(int sourceRow) const
{
    const TaskRow &task = tasks_->rows().at(sourceRow);
    // A conflict copy passes even when completed, and so does a task ticked here since Hide
    // Completed was last chosen. The filter text still applies to both.
    if (hideCompleted_ && task.completed && !task.conflict && !keptShown_.contains(task.key))
        return false;
    // The empty text is tested first because searchText may read the task's details from the
    // store, which an unfiltered list should not pay for.
    return foldedFilterText_.isEmpty() || tasks_->searchText(sourceRow).contains(foldedFilterText_);
}

bool TaskListFilter::completedAsSorted(int sourceRow) const
{
    const TaskRow &task = tasks_->rows().at(sourceRow);
    // A task ticked since the last sort answers with the state it had before its first tick;
    // others answer with their current state.
    return completedBeforeTick_.value(task.key, task.completed);
}

// This is a strict order with no two rows equal, since ties fall back to the row number. The
// binary searches over order_ therefore find exactly one place for a row.
bool TaskListFilter::comesBefore(int left, int right) const
{
    const bool leftHas = tasks_->hasSortKey(left, sortColumn_);
    // Decided before sortOrder_ is looked at, so rows without a key go last both ways. Priority
    // descending gives Low, Normal, High and then the unknown ones.
    if (leftHas != tasks_->hasSortKey(right, sortColumn_))
        return leftHas;
    int order = 0;
    // While ticks are remembered, Completed is compared as it was when sorted. Otherwise a ticked
    // row would jump away from under the pointer.
    if (sortColumn_ == TaskListModel::CompletedColumn && !completedBeforeTick_.isEmpty())
        order = int(completedAsSorted(left)) - int(completedAsSorted(right));
    else if (leftHas)
        order = tasks_->compareSortKeys(left, right, sortColumn_);
    // For descending order the sign is turned rather than the result negated, which would make
    // equal rows come before each other and break the sort.
    if (order != 0)
        return sortOrder_ == Qt::AscendingOrder ? order < 0 : order > 0;
    // Ties keep the key order, whichever the order.
    return left < right;
}

// Searches shown_ by place in order_, and works for a row that is not shown too. With order_ {4,
// 1, 3, 0, 2} and shown_ {4, 3, 2}, the shown places are 0, 2 and 4; row 0 has place 3, so the
// answer is 2, where it would be inserted.
int TaskListFilter::shownPlaceOf(int sourceRow) const
{
    const int place = placeOf_.at(sourceRow);
    const auto at = std::lower_bound(shown_.cbegin(), shown_.cend(), place,
                                     [this](int row, int wanted) { return placeOf_.at(row) < wanted; });
    return int(at - shown_.cbegin());
}

// Brings placeOf_ back in step after order_ changed at this place or later. Places before it must
// still be right, as they are not touched.
void TaskListFilter::renumberFrom(qsizetype place)
{
    for (qsizetype i = place; i < order_.size(); ++i)
        placeOf_[order_.at(i)] = int(i);
}

// Makes the four lists anew and sends no signal, so callers wrap it in a model reset.
void TaskListFilter::rebuild()
{
    const int count = tasks_ ? tasks_->rowCount() : 0;
    order_.resize(count);
    std::iota(order_.begin(), order_.end(), 0);
    if (sortColumn_ >= 0)
        std::stable_sort(order_.begin(), order_.end(), [this](int a, int b) { return comesBefore(a, b); });
    placeOf_.resize(count);
    renumberFrom(0);
    accepted_.resize(count);
    shown_.clear();
    for (const int row : std::as_const(order_)) {
        accepted_[row] = accepts(row);
        if (accepted_.at(row))
            shown_.append(row);
    }
}

void TaskListFilter::reorder(bool sortAgain)
{
    emit layoutAboutToBeChanged({}, sortAgain ? VerticalSortHint : NoLayoutChangeHint);
    // Taken after layoutAboutToBeChanged, because views may make persistent indexes of their
    // selection or current row in answer to that signal.
    const QModelIndexList before = persistentIndexList();
    QList<int> sourceRows;
    sourceRows.reserve(before.size());
    // Proxy rows are turned into source rows while shown_ still has the old order; after it is
    // refilled, the old row numbers would point at other tasks.
    for (const QModelIndex &index : before)
        sourceRows.append(index.isValid() ? shown_.at(index.row()) : -1);
    if (sortAgain) {
        std::stable_sort(order_.begin(), order_.end(), [this](int a, int b) { return comesBefore(a, b); });
        renumberFrom(0);
    }
    shown_.clear();
    // Sorting does not change who passes, so accepted_ is reused then. Filtering does not change
    // the order, so order_ is walked as it stands and shown_ comes out sorted.
    for (const int row : std::as_const(order_)) {
        if (!sortAgain)
            accepted_[row] = accepts(row);
        if (accepted_.at(row))
            shown_.append(row);
    }
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int row = sourceRows.at(i);
        // A row that no longer passes gets an invalid index, so a selection or current row on it
        // is dropped instead of sliding to a neighbour.
        after.append(row >= 0 && accepted_.at(row) ? createIndex(shownPlaceOf(row), before.at(i).column())
                                                   : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, sortAgain ? VerticalSortHint : NoLayoutChangeHint);
}

void TaskListFilter::sourceRowsInserted(int first, int last)
{
    const int count = last - first + 1;
    // Existing rows at or after the new ones move up by their number. With rows 2 and 3 inserted,
    // order_ {0, 2, 1} becomes {0, 4, 1}, and the new rows join it one at a time below.
    for (int &row : order_)
        row += row >= first ? count : 0;
    for (int &row : shown_)
        row += row >= first ? count : 0;
    // The new rows have no place yet; -1 stands in until renumberFrom gives them one.
    placeOf_.insert(first, count, -1);
    accepted_.insert(first, count, false);
    for (int row = first; row <= last; ++row) {
        const auto at = std::lower_bound(order_.cbegin(), order_.cend(), row, [this](int other, int added) {
            return sortColumn_ >= 0 ? comesBefore(other, added) : other < added;
        });
        const qsizetype place = at - order_.cbegin();
        order_.insert(place, row);
        // Needed before shownPlaceOf below, which compares by placeOf_ and would find the -1 or
        // outdated places otherwise.
        renumberFrom(place);
        if (!accepts(row))
            continue;
        accepted_[row] = true;
        const int shownAt = shownPlaceOf(row);
        beginInsertRows({}, shownAt, shownAt);
        shown_.insert(shownAt, row);
        endInsertRows();
    }
    // A task that came out of sight changes the count alone.
    announceHiddenCount();
}

void TaskListFilter::sourceRowsAboutToBeRemoved(int first, int last)
{
    // Neighbours in the source may lie far apart when sorted, so each shown row is removed on its
    // own. order_ and placeOf_ stay whole meanwhile, which keeps shownPlaceOf valid through the
    // loop.
    for (int row = last; row >= first; --row) {
        if (!accepted_.at(row))
            continue;
        const int shownAt = shownPlaceOf(row);
        beginRemoveRows({}, shownAt, shownAt);
        shown_.removeAt(shownAt);
        accepted_[row] = false;
        endRemoveRows();
    }
}

void TaskListFilter::sourceRowsRemoved(int first, int last)
{
    const int count = last - first + 1;
    // The relative order of the others is unaffected, so nothing is sorted: the gone rows are
    // dropped and later ones move down. With rows 2 and 3 gone, row 5 becomes 3.
    order_.removeIf([first, last](int row) { return row >= first && row <= last; });
    for (int &row : order_)
        row -= row > last ? count : 0;
    for (int &row : shown_)
        row -= row > last ? count : 0;
    placeOf_.remove(first, count);
    accepted_.remove(first, count);
    renumberFrom(0);
    // Counted again here because the source's row count includes the removed rows until now.
    announceHiddenCount();
}

void TaskListFilter::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                       const QList<int> &roles)
{
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
        placeAgain(row, roles);
    announceHiddenCount();
}

// A task that changed: shown or not, in its place or another.
void TaskListFilter::placeAgain(int sourceRow, const QList<int> &roles)
{
    const bool wasShown = accepted_.at(sourceRow);
    // Found before order_ and placeOf_ change, as it says where views have the row at present.
    const int shownBefore = wasShown ? shownPlaceOf(sourceRow) : -1;
    const bool isShown = accepts(sourceRow);
    const qsizetype place = placeOf_.at(sourceRow);
    // Comparing with the two neighbours is enough to tell whether the row may stay, as the others
    // are in order among themselves.
    const bool inOrder = sortColumn_ < 0
        || ((place == 0 || comesBefore(order_.at(place - 1), sourceRow))
            && (place + 1 == order_.size() || comesBefore(sourceRow, order_.at(place + 1))));
    if (!inOrder) {
        // The row is taken out before the search, since lower_bound needs the rest to be sorted
        // and this row is what breaks that.
        order_.removeAt(place);
        const auto at = std::lower_bound(order_.cbegin(), order_.cend(), sourceRow,
                                         [this](int other, int changed) { return comesBefore(other, changed); });
        const qsizetype newPlace = at - order_.cbegin();
        order_.insert(newPlace, sourceRow);
        // Only places between the old and the new one shift. A row going from place 2 to 6 changes
        // places 2 to 6.
        for (qsizetype i = std::min(place, newPlace); i <= std::max(place, newPlace); ++i)
            placeOf_[order_.at(i)] = int(i);
    }
    accepted_[sourceRow] = isShown;
    if (wasShown && isShown) {
        // Where it goes among the others shown, which keep their order.
        const int newPlace = placeOf_.at(sourceRow);
        // A binary search over shown_ as if the row were not in it: positions from shownBefore on
        // are read one further. With four rows shown and row 1 now belonging last, middle is 1 and
        // then 2, which read positions 2 and 3, and low ends at 3.
        int low = 0;
        int high = int(shown_.size()) - 1;
        while (low < high) {
            const int middle = (low + high) / 2;
            const int other = shown_.at(middle < shownBefore ? middle : middle + 1);
            if (placeOf_.at(other) < newPlace)
                low = middle + 1;
            else
                high = middle;
        }
        const int shownAfter = low;
        if (shownAfter != shownBefore) {
            // beginMoveRows counts the target before the row is taken out, while QList::move wants
            // the final position. Going from 1 to 3 passes 4 here; going from 3 to 1 passes 1.
            beginMoveRows({}, shownBefore, shownBefore, {}, shownAfter > shownBefore ? shownAfter + 1 : shownAfter);
            shown_.move(shownBefore, shownAfter);
            endMoveRows();
        }
        // Sent after the move, so the indexes name the row where it now is. The whole width is
        // covered, as the source's column range is not carried along.
        emit dataChanged(index(shownAfter, 0), index(shownAfter, columnCount() - 1), roles);
    } else if (wasShown) {
        beginRemoveRows({}, shownBefore, shownBefore);
        shown_.removeAt(shownBefore);
        endRemoveRows();
    } else if (isShown) {
        const int shownAt = shownPlaceOf(sourceRow);
        beginInsertRows({}, shownAt, shownAt);
        shown_.insert(shownAt, sourceRow);
        endInsertRows();
    }
}

void TaskListFilter::setHideCompleted(bool hide)
{
    hideCompleted_ = hide;
    // Cleared even when the setting stays the same, so choosing it again sweeps out rows kept
    // since a tick.
    keptShown_.clear();
    reorder(false);
    announceHiddenCount();
}

int TaskListFilter::hiddenCount() const
{
    return tasks_ ? tasks_->rowCount() - int(shown_.size()) : 0;
}

void TaskListFilter::setFilterText(const QString &text)
{
    if (text == filterText_)
        return;
    filterText_ = text;
    QString folded = SearchText::fold(text);
    // searchText puts a line break between title and details. With none left in the filter text, a
    // match cannot run from one into the other.
    folded.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // reorder may already announce a new count through layoutChanged. Going from 0 to 7 hidden
    // sends that one signal; staying at 7 leaves it to the end of this method.
    const int announced = announcedHidden_;
    if (folded != foldedFilterText_) {
        foldedFilterText_ = folded;
        // One change of the layout, however scattered the rows that come and go.
        reorder(false);
    }
    // The header tells of the new text once, with the count or without.
    if (announcedHidden_ == announced)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void TaskListFilter::sort(int column, Qt::SortOrder order)
{
    // Forgotten before sorting, so ticked rows now go where their real state puts them.
    completedBeforeTick_.clear();
    // A column outside the present ones, which without a source is every column, becomes -1, the
    // mark for the key order.
    if (column < 0 || column >= columnCount()) {
        column = -1;
        order = Qt::AscendingOrder;
    }
    sortColumn_ = column;
    sortOrder_ = order;
    if (!tasks_)
        return;
    if (column < 0) {
        // The key order is the tasks' own.
        emit layoutAboutToBeChanged({}, VerticalSortHint);
        const QModelIndexList before = persistentIndexList();
        QList<int> sourceRows;
        for (const QModelIndex &index : before)
            sourceRows.append(index.isValid() ? shown_.at(index.row()) : -1);
        // In key order a row's place is its own number, so no keys are compared and shown_ is
        // sorted by plain row numbers: {7, 2, 5} becomes {2, 5, 7}. Who passes the filter stays
        // the same.
        std::iota(order_.begin(), order_.end(), 0);
        renumberFrom(0);
        std::sort(shown_.begin(), shown_.end());
        QModelIndexList after;
        for (qsizetype i = 0; i < before.size(); ++i)
            after.append(sourceRows.at(i) >= 0 ? createIndex(shownPlaceOf(sourceRows.at(i)), before.at(i).column())
                                               : QModelIndex());
        changePersistentIndexList(before, after);
        emit layoutChanged({}, VerticalSortHint);
        return;
    }
    reorder(true);
}

QModelIndex TaskListFilter::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || !tasks_ || proxyIndex.row() >= shown_.size())
        return {};
    return tasks_->index(shown_.at(proxyIndex.row()), proxyIndex.column());
}

QModelIndex TaskListFilter::mapFromSource(const QModelIndex &sourceIndex) const
{
    // Filtered-out tasks have no proxy index. value() answers false for a row beyond the list,
    // where at() would not do.
    if (!sourceIndex.isValid() || sourceIndex.model() != tasks_ || !accepted_.value(sourceIndex.row()))
        return {};
    return createIndex(shownPlaceOf(sourceIndex.row()), sourceIndex.column());
}

QModelIndex TaskListFilter::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= shown_.size() || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex TaskListFilter::parent(const QModelIndex &) const
{
    return {};
}

QModelIndex TaskListFilter::sibling(int row, int column, const QModelIndex &) const
{
    return index(row, column);
}

int TaskListFilter::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(shown_.size());
}

int TaskListFilter::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !tasks_ ? 0 : tasks_->columnCount();
}

bool TaskListFilter::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Noted before the base class passes the value on, because the source's dataChanged comes back
    // through placeAgain during that call, and accepts and comesBefore must already know of the
    // tick.
    if (role == Qt::CheckStateRole && index.isValid()) {
        const QString key = index.data(TaskListModel::KeyRole).toString();
        if (hideCompleted_)
            keptShown_.insert(key);
        // Only the first tick since the last sort is noted. Ticking and unticking again must not
        // replace the state the row was sorted by.
        if (!completedBeforeTick_.contains(key))
            completedBeforeTick_.insert(key, index.data(Qt::CheckStateRole).toInt() == Qt::Checked);
    }
    return QAbstractProxyModel::setData(index, value, role);
}

QVariant TaskListFilter::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Answered here before the source is asked, since the source answers these roles with 0 and an
    // empty text.
    if (orientation == Qt::Horizontal && role == TaskListModel::HiddenCountRole)
        return hiddenCount();
    if (orientation == Qt::Horizontal && role == TaskListModel::FilterTextRole)
        return filterText_;
    if (orientation == Qt::Horizontal && tasks_)
        return tasks_->headerData(section, orientation, role);
    return QAbstractItemModel::headerData(section, orientation, role);
}

// May be called as often as wanted: announcedHidden_ holds the last count told, and the same count
// again sends nothing.
void TaskListFilter::announceHiddenCount()
{
    const int hidden = hiddenCount();
    if (hidden == announcedHidden_)
        return;
    announcedHidden_ = hidden;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}
