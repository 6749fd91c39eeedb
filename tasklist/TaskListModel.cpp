/*
 * Holds the tasks as table rows sorted by key, and works out what views, the sort and the filter
 * ask of them. Beside rows_ runs kept_, one entry per row, with values that cost something to
 * make: the folded title, the search text, the collation key and the priority rank. They are made
 * when first asked for and dropped when the row changes, so both lists must grow and shrink
 * together. Details stay in the store and are read on demand or ahead by DetailsReader. The Due
 * column exists only while some task has a due, and a timer refreshes it when the day changes.
 */
#include "tasklist/TaskListModel.h"

#include "store/Priority.h"
#include "store/TaskStore.h"
#include "store/TextLines.h"
#include "tasklist/DetailsReader.h"
#include "tasklist/SearchText.h"
#include "widgets/Colors.h"
#include "widgets/DueText.h"
#include "widgets/PriorityNames.h"
#include "widgets/RepeatText.h"

#include <QFont>
#include <QLocale>

#include <algorithm>
#include <array>

namespace {

// The place of a name in this array is its column number, which columnName and columnNamed both
// rely on. These names are not translated; the titles users see come from headerData.
const std::array<QLatin1String, 4> kColumnNames = {QLatin1String("Completed"), QLatin1String("Priority"),
                                                       QLatin1String("Title"), QLatin1String("Due")};

// Smaller ranks come first in ascending order, so High leads. The last return serves a value
// outside the enumeration.
int sortRank(Priority priority)
{
    switch (priority) {
    case Priority::High:
        return 0;
    case Priority::Normal:
        return 1;
    case Priority::Low:
        return 2;
    }
    return 3;
}

// High tasks are drawn on pale yellow; priority matching is exact. Their text
// is near-black whatever the colour scheme, so that it stays readable on the
// yellow in a dark palette too (contrast above 15:1).
constexpr quint32 kHighRowColor = 0x0066FFF6;
constexpr quint32 kHighRowTextColor = 0x00202020;
constexpr qint64 kNowKeptMs = 1000;

} // namespace

TaskListModel::TaskListModel(const TaskStore &store, QObject *parent)
    : QAbstractTableModel(parent), store_(store), collator_(QLocale()), detailsReader_(new DetailsReader(store, this))
{
    connect(detailsReader_, &DetailsReader::shareRead, this, [this](const QList<DetailsReader::Read> &share) {
        for (const DetailsReader::Read &read : share) {
            // Rows may have moved since the read began, so the key finds the row and the stamp
            // tells whether the text is still wanted. If a row waits with stamp 5 and
            // announceDetailsChanged sets it to 0, a read that carries 5 is passed over.
            const int row = rowOf(read.key);
            // A row that changed meanwhile reads its details when asked.
            if (row < 0 || kept_[row].detailsStamp != read.stamp || kept_[row].searchText)
                continue;
            kept_[row].searchText = foldedTitle(row) + QLatin1Char('\n') + read.folded;
            // Zero means that no read is awaited for this row.
            kept_[row].detailsStamp = 0;
        }
    });
    connect(detailsReader_, &DetailsReader::finished, this, &TaskListModel::searchTextsRead);
    dayChange_.setSingleShot(true);
    dayChange_.setTimerType(Qt::VeryCoarseTimer);
    connect(&dayChange_, &QTimer::timeout, this, [this] {
        // The kept time still belongs to the old day; without this, the dues redrawn next could be
        // worded against yesterday's date.
        nowRead_.invalidate();
        if (rowsWithDue_ > 0 && !rows_.isEmpty())
            emit dataChanged(index(0, DueColumn), index(int(rows_.size()) - 1, DueColumn),
                             {Qt::DisplayRole, Qt::AccessibleTextRole});
        // The timer is single-shot, so it is set again for the next midnight.
        scheduleDayChange();
    });
    scheduleDayChange();
}

// Sets the timer for the coming midnight by the store's clock. At 23:59:30 that is 30000 + 1000 =
// 31000 ms. The bounds keep it from firing without pause and hold it to 90,000,000 ms, which fits
// the int.
void TaskListModel::scheduleDayChange()
{
    const QDateTime now = store_.now();
    const QDateTime midnight(now.date().addDays(1), QTime(0, 0));
    // A second after it, so that the clock read then is in the new day.
    dayChange_.start(int(qBound(qint64(1000), now.msecsTo(midnight) + 1000, qint64(25) * 3600 * 1000)));
}

TaskListModel::~TaskListModel() = default;

void TaskListModel::readDetailsAhead()
{
    // Remembered so that setRows starts reading ahead again for the rows it brings.
    readsDetailsAhead_ = true;
    QList<DetailsReader::Wanted> wanted;
    wanted.reserve(rows_.size());
    for (qsizetype row = 0; row < rows_.size(); ++row) {
        if (kept_[row].searchText)
            continue;
        // Stamps keep counting up over all runs, so a late result of an earlier run does not match
        // a row that has since been asked for again.
        kept_[row].detailsStamp = ++lastStamp_;
        wanted.append({rows_.at(row).key, lastStamp_});
    }
    detailsReader_->start(std::move(wanted));
}

QString TaskListModel::columnName(int column)
{
    return column >= 0 && column < int(kColumnNames.size()) ? QString(kColumnNames.at(column)) : QString();
}

int TaskListModel::columnNamed(QStringView name)
{
    const auto found = std::find_if(kColumnNames.cbegin(), kColumnNames.cend(), [name](QLatin1String known) {
        return name.compare(known, Qt::CaseInsensitive) == 0;
    });
    return found == kColumnNames.cend() ? -1 : int(found - kColumnNames.cbegin());
}

// The rows must come sorted by key, without duplicates: they are stored as given, and lowerBound
// searches them on that ground.
void TaskListModel::setRows(QList<TaskRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    // Everything that depends on the rows is set before endResetModel, because the filter rebuilds
    // during that signal and asks for sort keys, search texts and the column count.
    kept_ = QList<Kept>(rows_.size());
    // In UTC, which the dues compare with without a conversion each.
    rowsSetAt_ = store_.now().toUTC();
    rowsWithDue_ = int(std::count_if(rows_.cbegin(), rows_.cend(), [](const TaskRow &row) { return row.due.has_value(); }));
    endResetModel();
    if (readsDetailsAhead_)
        readDetailsAhead();
}

// Keeps the number of tasks with a due, where a null before means a new task and a null after a
// removed one. Only the steps from 0 to 1 and from 1 to 0 add or remove the column. The count
// changes between begin and end because columnCount is worked out from it.
void TaskListModel::countDue(const TaskRow *before, const TaskRow *after)
{
    const int change = int(after && after->due.has_value()) - int(before && before->due.has_value());
    if (change > 0 && rowsWithDue_ == 0) {
        beginInsertColumns({}, DueColumn, DueColumn);
        rowsWithDue_ += change;
        endInsertColumns();
    } else if (change < 0 && rowsWithDue_ == 1) {
        beginRemoveColumns({}, DueColumn, DueColumn);
        rowsWithDue_ += change;
        endRemoveColumns();
    } else {
        rowsWithDue_ += change;
    }
}

// Also answers where a missing key would go: with keys "a" and "c", "b" gives 1. The result may
// equal the number of rows, so callers check it before use.
int TaskListModel::lowerBound(const QString &key) const
{
    const auto at = std::lower_bound(rows_.cbegin(), rows_.cend(), key,
                                     [](const TaskRow &row, const QString &wanted) { return row.key < wanted; });
    return int(at - rows_.cbegin());
}

int TaskListModel::rowOf(const QString &key) const
{
    const int row = lowerBound(key);
    return row < rows_.size() && rows_.at(row).key == key ? row : -1;
}

void TaskListModel::putRow(const TaskRow &task)
{
    const int row = lowerBound(task.key);
    if (row < rows_.size() && rows_.at(row).key == task.key) {
        // An unchanged task sends no signal and keeps its derived values, so putting the same task
        // repeatedly costs little.
        if (rows_.at(row) == task)
            return;
        // The column comes before the row needs it, and goes after.
        const TaskRow before = rows_.at(row);
        if (task.due)
            countDue(&before, &task);
        rows_[row] = task;
        // Title, priority or conflict may differ, so the values made from them are dropped before
        // dataChanged makes the filter ask for them.
        kept_[row] = {};
        kept_[row].changedSinceSet = true;
        if (!task.due)
            countDue(&before, &task);
        // columnCount is read after countDue. If the last due just went, the range already ends at
        // the title column.
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        return;
    }
    countDue(nullptr, &task);
    beginInsertRows({}, row, row);
    rows_.insert(row, task);
    // Put in before endInsertRows, since the filter sorts and filters the new row during that
    // signal and reads kept_ at its number.
    kept_.insert(row, {});
    kept_[row].changedSinceSet = true;
    endInsertRows();
}

void TaskListModel::removeTask(const QString &key)
{
    const int row = rowOf(key);
    if (row < 0)
        return;
    // Copied because countDue needs to know of its due after the row is gone. The column goes
    // last, so that the remaining rows do not lose it while this one still has a due.
    const TaskRow removed = rows_.at(row);
    beginRemoveRows({}, row, row);
    rows_.removeAt(row);
    kept_.removeAt(row);
    endRemoveRows();
    countDue(&removed, nullptr);
}

void TaskListModel::announceDetailsChanged(const QString &key)
{
    const int row = rowOf(key);
    if (row < 0)
        return;
    // TaskRow does not hold the details, so putRow cannot notice this change. The text is dropped
    // and the stamp cleared, which also turns away a read still under way with the old content.
    kept_[row].searchText.reset();
    kept_[row].detailsStamp = 0;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1),
                     {DetailsRole, Qt::AccessibleDescriptionRole, SearchTextRole});
}

void TaskListModel::announceDueCame(const QString &key)
{
    nowRead_.invalidate(); // the time that came is now
    const int row = rowOf(key);
    if (row < 0 || rowsWithDue_ == 0)
        return;
    // A row read after its due shows overdue from the first: the thousands
    // overdue at start change nothing.
    if (!kept_.at(row).changedSinceSet && *rows_.at(row).due <= rowsSetAt_)
        return;
    // Reached for a due that came after the rows were set, or for a row changed since. With rows
    // set at 09:00, a due at 09:30 is redrawn when it comes, while one at 08:00 was overdue from
    // the start. No roles are named, as the font and the spoken text change together.
    emit dataChanged(index(row, DueColumn), index(row, DueColumn));
}

// Asked for every due cell drawn or measured: the clock is read once a
// second, and the dues compared by their dates and times, without a look at
// the time zone for each.
const QDateTime &TaskListModel::now() const
{
    // Two dues asked for within the same second see the same time. Callers that know the time has
    // moved on call nowRead_.invalidate() first.
    if (!nowRead_.isValid() || nowRead_.hasExpired(kNowKeptMs)) {
        now_ = store_.now();
        nowRead_.start();
    }
    return now_;
}

bool TaskListModel::isOverdue(const TaskRow &row) const
{
    if (!row.due || row.completed)
        return false;
    const QDateTime &now = this->now();
    // A due counts as overdue from its very minute on: due at 14:00, it is overdue at 14:00 today,
    // and on a later day whatever the time.
    return row.due->date() < now.date() || (row.due->date() == now.date() && row.due->time() <= now.time());
}

// The due, with a mark for a task that repeats and the time a snooze ends.
QString TaskListModel::dueShown(const TaskRow &row) const
{
    if (!row.due)
        return {};
    QString text = DueText::shown(*row.due, now().date());
    if (row.repeat)
        text += QStringLiteral(" \u21bb"); // an arrow that comes round
    // A completed task keeps its snoozedUntil in the row, but it is left out here, in dueSpoken
    // and in SnoozedRole.
    if (row.snoozedUntil && !row.completed)
        text += QLatin1Char(' ') + tr("(snoozed until %1)").arg(DueText::shown(*row.snoozedUntil, now().date()));
    return text;
}

// What a screen reader says of the due: its time, whether it is overdue,
// how it repeats and until when it is snoozed.
QString TaskListModel::dueSpoken(const TaskRow &row) const
{
    if (!row.due)
        return {};
    QStringList parts{DueText::shown(*row.due, now().date())};
    if (isOverdue(row))
        parts.append(tr("overdue"));
    if (row.repeat)
        parts.append(RepeatText::spoken(row.repeat));
    if (row.snoozedUntil && !row.completed)
        parts.append(tr("snoozed until %1").arg(DueText::shown(*row.snoozedUntil, now().date())));
    return parts.join(QStringLiteral(", "));
}

// Reads the store at each call and keeps nothing. A failed read shows as empty, one closing line
// break is dropped, and long text is cut at kMaxDetailsShown; searchText takes the details uncut.
QString TaskListModel::detailsShown(const QString &key) const
{
    QString text = TextLines::editorTextFromFile(store_.tryReadDetails(key).value_or(QByteArray()));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.size() > kMaxDetailsShown)
        text.truncate(kMaxDetailsShown);
    return text;
}

QString TaskListModel::titleShown(const TaskRow &row) const
{
    // An untitled conflict copy shows the mark alone, without a blank before it. Folding and
    // collation start from this text, so the mark can be filtered for and counts in sorting.
    if (row.conflict)
        return row.title.isEmpty() ? tr("(conflict)") : row.title + QLatin1Char(' ') + tr("(conflict)");
    return row.title;
}

const QString &TaskListModel::foldedTitle(int row) const
{
    std::optional<QString> &kept = kept_[row].foldedTitle;
    // The empty optional means not yet made, which differs from a title that folds to nothing. The
    // reference points into kept_, so it should not be held while rows come or go.
    if (!kept)
        kept = SearchText::fold(titleShown(rows_.at(row)));
    return *kept;
}

// Gives the title and the details, folded, with a line break between, and makes them once per row.
// A failed read counts as empty details and is kept like any other.
const QString &TaskListModel::searchText(int row) const
{
    Kept &kept = kept_[row];
    if (kept.searchText)
        return *kept.searchText;
    // Its details are on their way.
    if (kept.detailsStamp != 0 && detailsReader_->isReading())
        return foldedTitle(row);
    const QString details =
        TextLines::editorTextFromFile(store_.tryReadDetails(rows_.at(row).key).value_or(QByteArray()));
    kept.searchText = foldedTitle(row) + QLatin1Char('\n') + SearchText::fold(details);
    kept.detailsStamp = 0;
    return *kept.searchText;
}

const QCollatorSortKey &TaskListModel::titleKey(int row) const
{
    std::optional<QCollatorSortKey> &kept = kept_[row].titleKey;
    // A sort compares a title many times; the key is worked out once and then compared without the
    // collator's rules being applied again.
    if (!kept)
        kept = collator_.sortKey(titleShown(rows_.at(row)));
    return *kept;
}

const std::optional<int> &TaskListModel::priorityRank(int row) const
{
    Kept &kept = kept_[row];
    // An unknown priority has no rank, so an empty priorityRank is a valid result. The separate
    // flag keeps such rows from being read again at each comparison.
    if (!kept.priorityRanked) {
        const std::optional<Priority> priority = Priorities::readExact(rows_.at(row).priority);
        kept.priorityRank = priority ? std::optional<int>(sortRank(*priority)) : std::nullopt;
        kept.priorityRanked = true;
    }
    return kept.priorityRank;
}

// To be asked before compareSortKeys, which dereferences the rank and the due of both rows.
// TaskListFilter::comesBefore goes on only when both have a key.
bool TaskListModel::hasSortKey(int row, int column) const
{
    switch (column) {
    case PriorityColumn:
        return priorityRank(row).has_value();
    case DueColumn:
        return rows_.at(row).due.has_value();
    default:
        return true;
    }
}

int TaskListModel::compareSortKeys(int left, int right, int column) const
{
    const TaskRow &a = rows_.at(left);
    const TaskRow &b = rows_.at(right);
    switch (column) {
    case CompletedColumn:
        return int(a.completed) - int(b.completed);
    case PriorityColumn:
        // Negative means that the left row comes first in ascending order. High against Low is 0 -
        // 2 = -2, so High leads.
        return *priorityRank(left) - *priorityRank(right);
    case TitleColumn:
        return titleKey(left).compare(titleKey(right));
    case DueColumn:
        return *a.due < *b.due ? -1 : *b.due < *a.due ? 1 : 0;
    default:
        return 0;
    }
}

int TaskListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int TaskListModel::columnCount(const QModelIndex &parent) const
{
    // Due is the last column, so its number is also the count without it, and the other columns
    // keep their numbers when it comes or goes.
    return parent.isValid() ? 0 : rowsWithDue_ > 0 ? DueColumn + 1 : DueColumn;
}

QVariant TaskListModel::data(const QModelIndex &index, int role) const
{
    // A row beyond the end gives an empty value. The column is looked at only by the roles that
    // depend on it, so KeyRole, for one, answers from whichever cell is asked.
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const TaskRow &row = rows_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case PriorityColumn:
            return priorityDisplayText(row.priority);
        case TitleColumn:
            return titleShown(row);
        case DueColumn:
            return dueShown(row);
        default:
            return {};
        }
    case Qt::AccessibleTextRole:
        // The check cell shows no text; a screen reader reads its state.
        if (index.column() == CompletedColumn)
            return row.completed ? tr("Completed") : tr("Not completed");
        if (index.column() == DueColumn)
            return dueSpoken(row);
        return {};
    case RepeatRole:
        return RepeatText::spoken(row.repeat);
    case SnoozedRole:
        return row.snoozedUntil && !row.completed ? QVariant(*row.snoozedUntil) : QVariant();
    case Qt::FontRole:
        // Bold reads in any colour scheme, the pale yellow of a High row too.
        if (index.column() == DueColumn && isOverdue(row)) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    // The plain date and time, where the display role gives worded text.
    case DueRole:
        return row.due ? QVariant(*row.due) : QVariant();
    case OverdueRole:
        return isOverdue(row);
    case DetailsRole:
    case Qt::AccessibleDescriptionRole:
        return detailsShown(row.key);
    case KeyRole:
        return row.key;
    case ConflictRole:
        return row.conflict;
    case SearchTextRole:
        return searchText(index.row());
    case Qt::CheckStateRole:
        if (index.column() == CompletedColumn)
            return row.completed ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole:
        // readExact gives an empty optional for a priority it does not know, and that does not
        // equal High, so such rows keep the palette's colours.
        if (Priorities::readExact(row.priority) == Priority::High)
            return colorFromBgr(kHighRowColor);
        return {};
    case Qt::ForegroundRole:
        if (Priorities::readExact(row.priority) == Priority::High)
            return colorFromBgr(kHighRowTextColor);
        return {};
    default:
        return {};
    }
}

bool TaskListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Conflict copies refuse a tick here as well as in flags, so a direct call cannot change one
    // either.
    if (!index.isValid() || index.column() != CompletedColumn || role != Qt::CheckStateRole
        || rows_.at(index.row()).conflict)
        return false;
    // Nothing in kept_ is made from the completed state, so the entry stays valid. A value other
    // than Checked, a partial check included, counts as not completed.
    rows_[index.row()].completed = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    // Sent after dataChanged, when the filter has already placed the row. The number is the row in
    // this model, not in the filter.
    emit completedToggled(index.row());
    return true;
}

// Changes the state as setData does but without completedToggled, so listeners to that signal do
// not take it for a tick. The row must exist, and conflict copies are not turned away here.
void TaskListModel::setCompleted(int row, bool completed)
{
    rows_[row].completed = completed;
    const QModelIndex cell = index(row, CompletedColumn);
    emit dataChanged(cell, cell, {Qt::CheckStateRole});
}

// Goes through the model it is given. With a TaskListFilter the tick passes its setData, which
// notes it and keeps the row in sight; row is then a row of that filter.
void TaskListModel::toggleCompleted(QAbstractItemModel *model, int row)
{
    const QModelIndex check = model->index(row, CompletedColumn);
    model->setData(check, check.data(Qt::CheckStateRole).toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked,
                   Qt::CheckStateRole);
}

Qt::ItemFlags TaskListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Must agree with setData, or a box would be offered that does nothing when clicked.
    if (index.column() == CompletedColumn && !rows_.at(index.row()).conflict)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant TaskListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // This model hides nothing and filters by nothing, so it answers with 0 and an empty text. A
    // header can thus ask the same roles with or without the filter in between.
    if (orientation == Qt::Horizontal && role == HiddenCountRole)
        return 0;
    if (orientation == Qt::Horizontal && role == FilterTextRole)
        return QString();
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case CompletedColumn:
        return tr("Completed");
    case PriorityColumn:
        return tr("Priority");
    case TitleColumn:
        return tr("Task Description");
    case DueColumn:
        return tr("Due");
    default:
        return {};
    }
}
