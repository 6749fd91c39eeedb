#pragma once

#include <QAbstractTableModel>
#include <QCollator>
#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTimer>

#include <optional>

class DetailsReader;
class TaskStore;

// One row of the task list: whether the task is completed, its priority, its
// title and when it is due.
// The task's key travels with the row but is never shown, not even to
// assistive technology.
struct TaskRow {
    bool completed = false;
    QString priority;
    QString title;
    QString key;
    // A sync tool's conflict copy of the task: its title carries a mark, and
    // it is kept (edited) or deleted, never ticked.
    bool conflict = false;
    std::optional<QDateTime> due = std::nullopt; // a due the program can read
    // The user acted on the reminder of this due; its reminder comes again then.
    bool reminded = false;
    std::optional<QDateTime> snoozedUntil = std::nullopt;
    // The Repeat key as the file holds it, read or not.
    std::optional<QString> repeat = std::nullopt;

    bool operator==(const TaskRow &) const = default;
};

// Every task of the folder, one row each, in key order; a filter above it
// (TaskListFilter) decides what the list shows and in which order. What the
// filter compares (a row's search text, a title's collation key) is made
// when first asked for and kept until the row changes; the details in the
// search texts are read on a thread of their own once asked for
// (readDetailsAhead), and until they have come a row is compared by its
// title alone. A tick through setData
// changes the row here and asks for it to be written (completedToggled).
// The Due column is there only while some task has a due, so that a list
// without dues has just the three columns it always had; a due reads as
// "Today 17:00", "Tomorrow 09:00" or "Yesterday 09:00" near today, and as
// the short date and time (DueText) otherwise.
class TaskListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { CompletedColumn, PriorityColumn, TitleColumn, DueColumn };
    enum Role {
        // A glance at the task's details, read from its file when asked for:
        // at most kMaxDetailsShown characters, empty when unreadable.
        DetailsRole = Qt::UserRole + 1,
        KeyRole,
        ConflictRole, // a sync tool's conflict copy: always shown, never ticked
        // Of the horizontal header: how many tasks a filter above the list
        // leaves out (none here).
        HiddenCountRole,
        DueRole,     // when the task is due (a QDateTime), or nothing
        // How it repeats, in words ("repeats every week"), or empty.
        RepeatRole,
        // When its reminder comes again (a QDateTime), or nothing.
        SnoozedRole,
        OverdueRole, // due, not completed, and the time has come
        // The title as shown and the whole details as the filter compares
        // them (SearchText), a line break apart.
        SearchTextRole,
        // Of the horizontal header: the text a filter above the list narrows
        // it to (none here).
        FilterTextRole,
    };
    static constexpr qsizetype kMaxDetailsShown = 1023;

    explicit TaskListModel(const TaskStore &store, QObject *parent = nullptr);
    ~TaskListModel() override;

    // A column's name as the settings keep it, the same in every language;
    // and the column of a name, or -1.
    static QString columnName(int column);
    static int columnNamed(QStringView name);

    void setRows(QList<TaskRow> rows);
    const QList<TaskRow> &rows() const { return rows_; }

    // The row of a task, or -1.
    int rowOf(const QString &key) const;
    // Changes one row: a task that came or changed.
    void putRow(const TaskRow &row);
    void removeTask(const QString &key);
    // Tells the views that a task's details file changed.
    void announceDetailsChanged(const QString &key);
    // Tells the views that a task's due time has come, so it shows overdue.
    void announceDueCame(const QString &key);
    // Sets whether a row is completed without asking for a write: a tick put back.
    void setCompleted(int row, bool completed);
    // Whether a row has what a column sorts by: a due, a priority the
    // program knows (as the list shows it); every row has a completed mark
    // and a title.
    bool hasSortKey(int row, int column) const;
    // How two rows that have it compare in a column: below 0 when `left`
    // comes first (pending before completed; High, Normal, Low; titles in the
    // locale's collation; the earlier due), 0 for a tie.
    int compareSortKeys(int left, int right, int column) const;

    // Starts reading every task's details for the search texts, off the
    // window's thread; searchTextsRead() tells when they have all come.
    void readDetailsAhead();
    // The title as shown and the whole details as the filter compares them,
    // a line break apart; the title alone while the details are being read.
    const QString &searchText(int row) const;

    // Ticks or unticks a row of the tasks, or of a model above them (what the
    // list shows), as a click on its check box does.
    static void toggleCompleted(QAbstractItemModel *model, int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // A tick or an untick to write; `row` shows the new state.
    void completedToggled(int row);
    // The details read ahead have all come: the search texts hold them now.
    void searchTextsRead();

private:
    // What is made of a row for the filter when first asked for.
    struct Kept {
        std::optional<QString> searchText; // with the details
        std::optional<QString> foldedTitle;
        std::optional<QCollatorSortKey> titleKey;
        std::optional<int> priorityRank; // High first; none for a priority the program does not know
        bool priorityRanked = false;
        quint64 detailsStamp = 0; // the details being read ahead for it
        bool changedSinceSet = false; // since setRows, when rowsSetAt_ was
    };

    // Where a row with this key is, or would go.
    int lowerBound(const QString &key) const;
    QString detailsShown(const QString &key) const;
    QString titleShown(const TaskRow &row) const;
    const QString &foldedTitle(int row) const;
    const QCollatorSortKey &titleKey(int row) const;
    const std::optional<int> &priorityRank(int row) const;
    QString dueShown(const TaskRow &row) const;
    QString dueSpoken(const TaskRow &row) const;
    bool isOverdue(const TaskRow &row) const;
    // The local time, read from the store's clock at most once a second.
    const QDateTime &now() const;
    // At midnight "Tomorrow" becomes "Today": every due shown anew.
    void scheduleDayChange();
    // Keeps the count of rows with a due, adding or taking away the column.
    void countDue(const TaskRow *before, const TaskRow *after);

    const TaskStore &store_;
    QList<TaskRow> rows_;
    mutable QList<Kept> kept_; // beside rows_
    QCollator collator_;
    int rowsWithDue_ = 0;
    DetailsReader *detailsReader_;
    bool readsDetailsAhead_ = false; // once asked, also after the rows are set anew
    QDateTime rowsSetAt_;
    mutable QDateTime now_;          // what isOverdue compares with
    mutable QElapsedTimer nowRead_;
    QTimer dayChange_;
    quint64 lastStamp_ = 0;
};
