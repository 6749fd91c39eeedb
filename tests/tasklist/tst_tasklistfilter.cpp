/*
 * Tests how the task list filters and sorts, and how it keeps doing both while the files
 * underneath change. Apart from the check of text folding, a test sets up a data folder, writes
 * tasks into it, builds a list over the shared store and then compares the titles or keys of the
 * shown rows, in order, with what it expects. The folder has to come before the tasks, and the
 * tasks before the list that loads them. Changes made after that arrive through the folder's
 * notifications, so those tests poll while events run. Where collation matters, the process-wide
 * default locale is replaced for the length of the test.
 */
#include "FollowedList.h"
#include "FolderEvents.h"
#include "TestSupport.h"

#include "store/FolderWatcher.h"
#include "store/TaskStore.h"
#include "tasklist/SearchText.h"
#include "tasklist/TaskListFilter.h"
#include "tasklist/TaskListModel.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

namespace {

// The name carries its full ending: "d.tsk" for a task, "d.tsk.des" for its details.
QString tasksPath(const QString &name)
{
    return testFolder().tasksFolder() + '/' + name;
}

// Filled by position in braces, so the order of the fields is part of how the tests read. The
// defaults let a row stop after the details: a pending task of Normal priority without a due.
struct Task {
    QString key;
    QString title;
    QString details;
    bool completed = false;
    // Plain text rather than an enumeration, so that a test can also write a value outside High,
    // Normal and Low.
    QString priority = QStringLiteral("Normal");
    // Either a date with a time, "2024-05-02 10:00", or a date alone, "2024-06-01".
    std::optional<QString> due = std::nullopt;
};

// Goes through the store, with the details passed beside the profile. Writing a key that exists
// replaces the task, fields left at their defaults included, which is how a test takes a due away
// again.
void writeTasks(const QList<Task> &tasks)
{
    for (const Task &task : tasks)
        testStore().writeTask({task.key, task.title, task.completed, task.priority, task.due}, task.details);
}

// Keeps the row order of the model it is given, so one comparison checks both which rows show and
// where.
QStringList titles(const QAbstractItemModel &model)
{
    QStringList titles;
    for (int row = 0; row < model.rowCount(); ++row)
        titles.append(model.index(row, TaskListModel::TitleColumn).data().toString());
    return titles;
}

// Tells apart tasks that share a title, such as the two named "alpha" in sortsByEachColumn.
QStringList keys(const QAbstractItemModel &model)
{
    QStringList keys;
    for (int row = 0; row < model.rowCount(); ++row)
        keys.append(model.index(row, 0).data(TaskListModel::KeyRole).toString());
    return keys;
}

// Every file of the data folder with its bytes and modification time.
QStringList folderSnapshot()
{
    QStringList files;
    QDir folder(testFolder().path());
    // Hidden files count too, so a temporary file left behind would show. The fixed order by name
    // makes two snapshots comparable as lists.
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        const QFileInfo file(folder.filePath(name));
        // The time is kept to the millisecond beside the bytes, so a file rewritten with the same
        // content still differs.
        files.append(name + ' ' + file.lastModified().toString(Qt::ISODateWithMs) + ' '
                     + readTestFile(file.filePath()).toHex());
    }
    QDir tasks(testFolder().tasksFolder());
    for (const QString &name : tasks.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QFileInfo file(tasks.filePath(name));
        // The prefix keeps a file in Tasks distinct from one of the same name in the folder above.
        files.append("Tasks/" + name + ' ' + file.lastModified().toString(Qt::ISODateWithMs) + ' '
                     + readTestFile(file.filePath()).toHex());
    }
    return files;
}

// A list as the window shows it, made afresh with the same filter and order:
// what a change followed row by row must come to.
QStringList freshTitles(const QString &filterText, int column, Qt::SortOrder order)
{
    // Declared first and so destroyed last: the two objects below are handed a pointer to it.
    TaskListModel model(testStore());
    TaskChanges changes(&model, testStore());
    TaskListFilter shown;
    shown.setSourceModel(&model);
    // Text and order are set before the load, so the load itself has to bring the rows filtered
    // and in place.
    shown.setFilterText(filterText);
    shown.sort(column, order);
    changes.load();
    return titles(shown);
}

// The folder the filter texts are tried on.
const QList<Task> kFilterFolder{
    {"a.tsk", "Buy café beans", "At the market\nstall 4"},
    {"b.tsk", "Call Zoë", "About the CONCERT tickets"},
    {"c.tsk", "Water the plants", "Ficus, cactus", true},
    {"d.tsk", "PAY RENT", ""},
    // Written decomposed: e and a combining acute accent.
    {"e.tsk", "Cre\u0300me bru\u0302le\u0301e", "Ask \u00c9lodie"},
    {"f.tsk", "Übung", "İstanbul trip"},
};

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills a table, and
// the slot of the same name without that ending runs once per row of it.
class TestTaskListFilter : public QObject {
    Q_OBJECT

private slots:
    void foldsForComparing_data();
    void foldsForComparing();
    void filterTexts_data();
    void filterTexts();
    void filterSaysWhatItHides();
    void sortsByEachColumn_data();
    void sortsByEachColumn();
    void titlesSortInTheLocalesCollation_data();
    void titlesSortInTheLocalesCollation();
    void changesFromTheFolderLandInTheirPlace();
    void dueColumnComesAndGoesWhileSortedByIt();
    void tickedRowsKeepTheirPlaceUntilSortedOrReadAfresh();
    void detailsReadAheadCome();
};


void TestTaskListFilter::foldsForComparing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::newRow("plain") << "plain" << "plain";
    QTest::newRow("letter case") << "MiXeD Case" << "mixed case";
    QTest::newRow("precomposed accents") << "Café Crème" << "cafe creme";
    QTest::newRow("decomposed accents") << "Cafe\u0301" << "cafe";
    QTest::newRow("capital with accent") << "\u00c9LODIE" << "elodie";
    QTest::newRow("dotted capital I") << "\u0130stanbul" << "istanbul";
    QTest::newRow("Greek tonos") << "\u0386\u03b8\u03ae\u03bd\u03b1" << "\u03b1\u03b8\u03b7\u03bd\u03b1";
    QTest::newRow("no decomposition") << "Øre æble" << "øre æble";
    QTest::newRow("enclosing mark") << "a\u20dd" << "a";
    QTest::newRow("mark beyond the first plane") << "b\U0001D167c" << "bc";
    QTest::newRow("letter beyond the first plane") << "\U00010400x" << "\U00010428x";
    QTest::newRow("empty") << "" << "";
}

void TestTaskListFilter::foldsForComparing()
{
    QFETCH(QString, text);
    // Compares with the "folded" column of the current row.
    QTEST(SearchText::fold(text), "folded");
}

// The keys are given without ".tsk", which the test appends, and in key order, as the list is not
// sorted here.
void TestTaskListFilter::filterTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hideCompleted");
    QTest::addColumn<QStringList>("shown"); // keys
    QTest::newRow("empty shows every task") << "" << false << QStringList{"a", "b", "c", "d", "e", "f"};
    QTest::newRow("in a title") << "call" << false << QStringList{"b"};
    QTest::newRow("in the details") << "market" << false << QStringList{"a"};
    QTest::newRow("in a later line of the details") << "stall 4" << false << QStringList{"a"};
    QTest::newRow("upper case finds lower") << "BEANS" << false << QStringList{"a"};
    QTest::newRow("lower case finds upper") << "concert" << false << QStringList{"b"};
    QTest::newRow("without the accent") << "cafe" << false << QStringList{"a"};
    QTest::newRow("with the accent") << "CAFÉ" << false << QStringList{"a"};
    // The typed è and the é in the file both fold to e, so the accents need not agree.
    QTest::newRow("another accent on the same letter") << "cafè" << false << QStringList{"a"};
    QTest::newRow("diaeresis") << "zoe" << false << QStringList{"b"};
    QTest::newRow("decomposed in the file") << "crème brûlée" << false << QStringList{"e"};
    QTest::newRow("decomposed in the text") << "cre\u0300me" << false << QStringList{"e"};
    QTest::newRow("capital with accent in the details") << "elodie" << false << QStringList{"e"};
    QTest::newRow("umlaut") << "ubung" << false << QStringList{"f"};
    QTest::newRow("dotted capital I") << "istanbul" << false << QStringList{"f"};
    QTest::newRow("a task without details") << "rent" << false << QStringList{"d"};
    // Title and details both count: "Crème brûlée" has no a, but its details "Ask Élodie" do, and
    // "Übung" is found through "İstanbul trip".
    QTest::newRow("in many") << "a" << false << QStringList{"a", "b", "c", "d", "e", "f"};
    QTest::newRow("punctuation") << "ficus, cac" << false << QStringList{"c"};
    // The title ends in "plants" and the details begin with "Ficus". Joined by a space the two
    // would match, so they have to be searched apart.
    QTest::newRow("not across title and details") << "plants ficus" << false << QStringList{};
    QTest::newRow("no match") << "xylophone" << false << QStringList{};
    QTest::newRow("with Hide Completed") << "a" << true << QStringList{"a", "b", "d", "e", "f"};
    // The text matches c.tsk alone, which Hide Completed leaves out: a row must pass both
    // conditions.
    QTest::newRow("only a completed task holds it") << "ficus" << true << QStringList{};
}

// Through the list's proxy, as the window shows it; nothing is written.
void TestTaskListFilter::filterTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, hideCompleted);
    QFETCH(QStringList, shown);
    DataFolderFixture folder;
    writeTasks(kFilterFolder);
    // writeTasks writes a details file even for empty details. Removing it gives a task with no
    // such file, and the check fails if there was none to remove.
    QVERIFY(QFile::remove(tasksPath("d.tsk.des")));
    // Taken before the list exists, so that loading is held to writing nothing, as well as
    // filtering.
    const QStringList before = folderSnapshot();
    FollowedList list(testStore());
    list.shown.setHideCompleted(hideCompleted);
    list.shown.setFilterText(text);
    QStringList expected;
    for (const QString &key : shown)
        expected.append(key + ".tsk");
    QCOMPARE(keys(list.shown), expected);
    // Emptied, the field shows the tasks again.
    list.shown.setFilterText(QString());
    // Of the six tasks c.tsk is the completed one, which leaves five with Hide Completed on.
    QCOMPARE(list.shown.rowCount(), hideCompleted ? 5 : 6);
    QCOMPARE(folderSnapshot(), before);
}

// The count of tasks left out and the filter text, as the empty list's hint
// tells them, each said when it changes.
void TestTaskListFilter::filterSaysWhatItHides()
{
    DataFolderFixture folder;
    writeTasks(kFilterFolder);
    FollowedList list(testStore());
    // Created after the list, so signals sent while it loads are not counted.
    QSignalSpy told(&list.shown, &QAbstractItemModel::headerDataChanged);
    // The values belong to the whole list, not to a row, so they are read as roles of the first
    // header section and remain readable when no row is left.
    const auto header = [&list](int role) { return list.shown.headerData(0, Qt::Horizontal, role); };
    QCOMPARE(header(TaskListModel::FilterTextRole).toString(), QString());
    list.shown.setFilterText("Call");
    QCOMPARE(header(TaskListModel::FilterTextRole).toString(), QString("Call"));
    // "Call" is found in b.tsk alone, so five of the six tasks are left out.
    QCOMPARE(header(TaskListModel::HiddenCountRole).toInt(), 5);
    // The text and the count changed together, yet that is told once.
    QCOMPARE(told.count(), 1);
    // The same text in another case shows the same rows, but is what the
    // field holds.
    list.shown.setFilterText("CALL");
    QCOMPARE(header(TaskListModel::FilterTextRole).toString(), QString("CALL"));
    QCOMPARE(told.count(), 2);
    list.shown.setFilterText("CALL");
    // Setting the text it already has tells nothing.
    QCOMPARE(told.count(), 2);
    list.shown.setFilterText(QString());
    QCOMPARE(header(TaskListModel::HiddenCountRole).toInt(), 0);
    QCOMPARE(told.count(), 3);
}

void TestTaskListFilter::sortsByEachColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QStringList>("shown"); // keys
    const Qt::SortOrder up = Qt::AscendingOrder;
    const Qt::SortOrder down = Qt::DescendingOrder;
    // The folder: see sortsByEachColumn.
    QTest::newRow("key order") << -1 << up << QStringList{"1", "2", "3", "4", "5", "6", "7"};
    QTest::newRow("completed: pending first, ties in key order")
        << int(TaskListModel::CompletedColumn) << up << QStringList{"2", "3", "5", "7", "1", "4", "6"};
    // Descending is not the ascending list read backwards: the groups swap, while 1, 4, 6 and 2,
    // 3, 5, 7 keep their key order inside them.
    QTest::newRow("completed reversed, ties still in key order")
        << int(TaskListModel::CompletedColumn) << down << QStringList{"1", "4", "6", "2", "3", "5", "7"};
    // Task 7 has the priority "high". Names are compared with their letter case, so it stands with
    // "Whenever" among the others.
    QTest::newRow("priority: High, Normal, Low, then others")
        << int(TaskListModel::PriorityColumn) << up << QStringList{"3", "6", "1", "5", "2", "4", "7"};
    QTest::newRow("priority reversed: others still last")
        << int(TaskListModel::PriorityColumn) << down << QStringList{"2", "1", "5", "3", "6", "4", "7"};
    QTest::newRow("title") << int(TaskListModel::TitleColumn) << up
                           << QStringList{"4", "6", "2", "7", "1", "5", "3"};
    // The two tasks titled "alpha", 4 and 6, stay in key order here too.
    QTest::newRow("title reversed") << int(TaskListModel::TitleColumn) << down
                                    << QStringList{"3", "5", "1", "7", "2", "4", "6"};
    // Tasks 2 and 7 share a due and fall back to key order; 1, 4 and 6 have none and follow in key
    // order.
    QTest::newRow("due: earliest first, none last")
        << int(TaskListModel::DueColumn) << up << QStringList{"5", "2", "7", "3", "1", "4", "6"};
    QTest::newRow("due reversed: none still last")
        << int(TaskListModel::DueColumn) << down << QStringList{"3", "2", "7", "5", "1", "4", "6"};
}

// Sorting shows the rows in another order and writes nothing.
void TestTaskListFilter::sortsByEachColumn()
{
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QStringList, shown);
    // A default-constructed QLocale is a copy of the current default, which the guard below puts
    // back.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // A failed QCOMPARE returns from the function at once, so the restoring has to hang on the
    // scope, or later tests would run in this locale.
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    DataFolderFixture folder;
    // Built to hold ties and odd values: equal titles in 4 and 6, equal dues in 2 and 7, and
    // priorities outside the three names in 4 and 7.
    writeTasks({
        {"1.tsk", "delta", "", true, "Normal"},
        {"2.tsk", "Bravo", "", false, "Low", "2024-05-02 10:00"},
        {"3.tsk", "golf", "", false, "High", "2024-06-01"},
        {"4.tsk", "alpha", "", true, "Whenever"},
        {"5.tsk", "Echo", "", false, "Normal", "2024-05-01 23:59"},
        {"6.tsk", "alpha", "", true, "High"},
        {"7.tsk", "charlie", "", false, "high", "2024-05-02 10:00"},
    });
    const QStringList files = folderSnapshot();
    FollowedList list(testStore());
    list.shown.sort(column, order);
    QStringList expected;
    for (const QString &key : shown)
        expected.append(key + ".tsk");
    QCOMPARE(keys(list.shown), expected);
    // Read afresh, the order stays.
    list.changes.load();
    QCOMPARE(keys(list.shown), expected);
    // The key order again.
    list.shown.sort(-1, Qt::AscendingOrder);
    QCOMPARE(keys(list.shown), (QStringList{"1.tsk", "2.tsk", "3.tsk", "4.tsk", "5.tsk", "6.tsk", "7.tsk"}));
    // Neither sorting nor the second load may have touched a file.
    QCOMPARE(folderSnapshot(), files);
}

// The expected orders turn on letters rather than accents or case. "Äpfel" comes before "apple"
// because f precedes p in the third place, and "eclair" before "école" because l precedes o. In
// Swedish Ä is a letter of its own.
void TestTaskListFilter::titlesSortInTheLocalesCollation_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("shown");
    // By code point it would be Birne, Zebra, apple, eclair, Äpfel, école.
    QTest::newRow("English") << "en_US" << QStringList{"Äpfel", "apple", "Birne", "eclair", "école", "Zebra"};
    QTest::newRow("German") << "de_DE" << QStringList{"Äpfel", "apple", "Birne", "eclair", "école", "Zebra"};
    // Swedish sorts Ä after Z.
    QTest::newRow("Swedish") << "sv_SE" << QStringList{"apple", "Birne", "eclair", "école", "Zebra", "Äpfel"};
}

void TestTaskListFilter::titlesSortInTheLocalesCollation()
{
    QFETCH(QString, locale);
    const QLocale before;
    // Set before the list is built, so that the list starts out under the locale being tested.
    QLocale::setDefault(QLocale(locale));
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    DataFolderFixture folder;
    // Counted up before use, so the titles get the keys 1.tsk to 6.tsk in the order listed, which
    // matches none of the expected orders. A list left in key order would fail.
    int key = 0;
    for (const char *title : {"Zebra", "apple", "Äpfel", "Birne", "école", "eclair"})
        testStore().writeTask({QString("%1.tsk").arg(++key), QString::fromUtf8(title), false, "Normal"}, "");
    FollowedList list(testStore());
    list.shown.sort(TaskListModel::TitleColumn, Qt::AscendingOrder);
    QTEST(titles(list.shown), "shown");
}

// Sorted and filtered, the list follows the folder row by row: each task
// that comes, changes or goes lands where a fresh list would show it, and
// the list is never rebuilt.
void TestTaskListFilter::changesFromTheFolderLandInTheirPlace()
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    DataFolderFixture folder;
    writeTasks({
        {"1.tsk", "Paint the fence", "blue"},
        {"2.tsk", "Buy paint", "white"},
        {"3.tsk", "Mow the lawn", "paint the shed after"},
        {"4.tsk", "Call Anna", ""},
    });
    const QString filterText = "paint";
    FollowedList list(testStore());
    list.shown.setFilterText(filterText);
    list.shown.sort(TaskListModel::TitleColumn, Qt::AscendingOrder);
    // "Mow the lawn" is found through its details, "paint the shed after"; "Call Anna" holds the
    // text nowhere.
    QCOMPARE(titles(list.shown), (QStringList{"Buy paint", "Mow the lawn", "Paint the fence"}));
    // One change to the folder, the titles to be shown after it, and a name that a failed check
    // prints.
    struct Step {
        const char *what;
        std::function<void()> change;
        QStringList shown;
    };
    // The steps build on one another. Task 1 leaves the list when its title becomes "Fix the
    // fence" and returns, under that title, when its details turn to "paint it later". The order
    // of the steps therefore cannot be changed without working out the expected titles again.
    const QList<Step> steps{
        {"a new task that holds the text", [] { writeTasks({{"5.tsk", "Another paint pot", ""}}); },
         {"Another paint pot", "Buy paint", "Mow the lawn", "Paint the fence"}},
        {"a new task that does not", [] { writeTasks({{"6.tsk", "Water", ""}}); },
         {"Another paint pot", "Buy paint", "Mow the lawn", "Paint the fence"}},
        {"a title changes its place", [] { writeTestFile(tasksPath("2.tsk"), "[Task]\r\nTitle=Sell paint\r\n"); },
         {"Another paint pot", "Mow the lawn", "Paint the fence", "Sell paint"}},
        {"a title no longer holds it", [] { writeTestFile(tasksPath("1.tsk"), "[Task]\r\nTitle=Fix the fence\r\n"); },
         {"Another paint pot", "Mow the lawn", "Sell paint"}},
        {"its details do", [] { writeTestFile(tasksPath("1.tsk.des"), "paint it later"); },
         {"Another paint pot", "Fix the fence", "Mow the lawn", "Sell paint"}},
        {"details no longer do", [] { writeTestFile(tasksPath("3.tsk.des"), "then rake"); },
         {"Another paint pot", "Fix the fence", "Sell paint"}},
        {"a task that did not hold it now does",
         [] { writeTestFile(tasksPath("4.tsk"), "[Task]\r\nTitle=Call Anna about paint\r\n"); },
         {"Another paint pot", "Call Anna about paint", "Fix the fence", "Sell paint"}},
        {"a task goes", [] { QVERIFY(QFile::remove(tasksPath("5.tsk"))); },
         {"Call Anna about paint", "Fix the fence", "Sell paint"}},
    };
    for (const Step &step : steps) {
        // A new spy for each step, so that a reset is reported under the step that caused it.
        QSignalSpy resets(&list.shown, &QAbstractItemModel::modelReset);
        step.change();
        // Polls while events are processed, as a change reaches the list through the event loop.
        QTRY_COMPARE(titles(list.shown), step.shown);
        // The expected titles are written by hand; this second check holds the followed list
        // against one loaded from the same folder.
        QVERIFY2(titles(list.shown) == freshTitles(filterText, TaskListModel::TitleColumn, Qt::AscendingOrder),
                 step.what);
        QVERIFY2(resets.isEmpty(), step.what);
    }
}

// While no task has a due there is no Due column to sort by: the key order,
// either way. Sorted by it, the rows follow the dues as they change; with
// the last due the column goes, and the key order is back.
void TestTaskListFilter::dueColumnComesAndGoesWhileSortedByIt()
{
    DataFolderFixture folder;
    writeTasks({{"1.tsk", "One", ""}, {"2.tsk", "Two", ""}, {"3.tsk", "Three", ""}});
    FollowedList list(testStore());
    for (Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder}) {
        list.shown.sort(TaskListModel::DueColumn, order);
        // The request to sort by the absent column is turned into -1, the key order, rather than
        // kept.
        QCOMPARE(list.shown.sortColumn(), -1);
        QCOMPARE(titles(list.shown), (QStringList{"One", "Two", "Three"}));
    }
    writeTasks({{"3.tsk", "Three", "", false, "Normal", "2024-05-01 10:00"}});
    QTRY_COMPARE(list.shown.columnCount(), 4);
    // The column is back, but the earlier request to sort by it is not taken up: Three, the one
    // task with a due, stays last until sort is called again.
    QCOMPARE(titles(list.shown), (QStringList{"One", "Two", "Three"}));
    list.shown.sort(TaskListModel::DueColumn, Qt::AscendingOrder);
    QCOMPARE(titles(list.shown), (QStringList{"Three", "One", "Two"}));
    writeTasks({{"2.tsk", "Two", "", false, "Normal", "2024-04-01 10:00"}});
    // Two is now due in April, ahead of Three in May, and moves without another call to sort.
    QTRY_COMPARE(titles(list.shown), (QStringList{"Two", "Three", "One"}));
    list.shown.sort(TaskListModel::DueColumn, Qt::DescendingOrder);
    // May before April when descending, while One, without a due, stays last.
    QCOMPARE(titles(list.shown), (QStringList{"Three", "Two", "One"}));
    // Written without a due, Two loses the one it had and joins One behind Three, in key order.
    writeTasks({{"2.tsk", "Two", ""}});
    QTRY_COMPARE(titles(list.shown), (QStringList{"Three", "One", "Two"}));
    writeTasks({{"3.tsk", "Three", ""}});
    // Three held the last due, so the fourth column goes with it.
    QTRY_COMPARE(list.shown.columnCount(), 3);
    QTRY_COMPARE(titles(list.shown), (QStringList{"One", "Two", "Three"}));
    QCOMPARE(list.shown.sortColumn(), -1);
}

// Sorted by Completed, a row ticked in the list stays where it is, so that a
// mistaken tick can be undone on the spot; a task completed elsewhere moves
// at once. Sorted or read afresh, every row goes to its place.
void TestTaskListFilter::tickedRowsKeepTheirPlaceUntilSortedOrReadAfresh()
{
    DataFolderFixture folder;
    writeTasks({{"1.tsk", "One", ""}, {"2.tsk", "Two", ""}, {"3.tsk", "Three", "", true}, {"4.tsk", "Four", ""}});
    FollowedList list(testStore());
    list.shown.sort(TaskListModel::CompletedColumn, Qt::AscendingOrder);
    // Three is the one completed task, so it goes behind Four in spite of its smaller key.
    QCOMPARE(titles(list.shown), (QStringList{"One", "Two", "Four", "Three"}));
    QSignalSpy refreshed(&list.watcher, &FolderWatcher::tasksChanged);
    TaskListModel::toggleCompleted(&list.shown, 0);
    QCOMPARE(testStore().readTask("1.tsk").completed, true);
    // The list's own write comes back as a folder change. The rows are compared after that, since
    // following the change is what could move the ticked row.
    QTRY_VERIFY(refreshed.count() > 0);
    QApplication::processEvents();
    QCOMPARE(titles(list.shown), (QStringList{"One", "Two", "Four", "Three"}));
    // Unticked again on the spot, and ticked once more.
    TaskListModel::toggleCompleted(&list.shown, 0);
    // Unticked by the call before and ticked by this one, One ends up completed, which the later
    // orders rely on.
    TaskListModel::toggleCompleted(&list.shown, 0);
    QCOMPARE(titles(list.shown), (QStringList{"One", "Two", "Four", "Three"}));
    writeTasks({{"2.tsk", "Two", "", true}});
    // Two, completed from outside, moves into the completed group ahead of Three by key. One is
    // completed as well but keeps its place at the top.
    QTRY_COMPARE(titles(list.shown), (QStringList{"One", "Four", "Two", "Three"}));
    // A filter text keeps the places too.
    list.shown.setFilterText("o");
    // "Three" has no o and is left out; the others keep their order, One still first.
    QCOMPARE(titles(list.shown), (QStringList{"One", "Four", "Two"}));
    list.shown.setFilterText(QString());
    list.shown.sort(TaskListModel::CompletedColumn, Qt::DescendingOrder);
    // Sorting places One by its real state: One, Two and Three are completed and stand in key
    // order before Four.
    QCOMPARE(titles(list.shown), (QStringList{"One", "Two", "Three", "Four"}));
    // Unticks One, which is pending from here on but stays on top until the load below.
    TaskListModel::toggleCompleted(&list.shown, 0);
    QCOMPARE(titles(list.shown), (QStringList{"One", "Two", "Three", "Four"}));
    list.changes.load();
    QCOMPARE(titles(list.shown), (QStringList{"Two", "Three", "One", "Four"}));
}

// The details are read off the window's thread, and typing then reads no
// file. A text typed before they have all come is compared with the titles
// at first, and with the details too once they are there; details that
// change while they are read show as they are now.
void TestTaskListFilter::detailsReadAheadCome()
{
    DataFolderFixture folder;
    // The tasks below are written as plain files and not through the store, so the folder is made
    // first.
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    QList<Task> tasks;
    for (int i = 0; i < 3000; ++i) {
        // The number is padded to five digits, so key order is number order: 7 gives
        // "202400007.tsk". Tasks 7, 1007 and 2007 get the details with the needle.
        const QString key = QString("2024%1.tsk").arg(i, 5, 10, QChar('0'));
        tasks.append({key, QString("Task %1").arg(i), i % 1000 == 7 ? "Bring the NEEDLE" : "Plain details"});
    }
    // Found by its title alone, so it shows before any details have been read. Its key sorts
    // behind those that begin with digits.
    tasks.append({"needle.tsk", "A needle in its title", ""});
    for (const Task &task : std::as_const(tasks)) {
        writeTestFile(testStore().filePath(task.key), ("[Task]\r\nTitle=" + task.title + "\r\n").toUtf8());
        writeTestFile(testStore().detailsPath(task.key), task.details.toUtf8());
    }
    FollowedList list(testStore());
    QSignalSpy read(&list.model, &TaskListModel::searchTextsRead);
    list.model.readDetailsAhead();
    // Changed before any of what was read has come back.
    writeTestFile(testStore().detailsPath("202400007.tsk"), "no longer");
    writeTestFile(testStore().detailsPath("202401000.tsk"), "now with a needle");
    // The names are handed over directly instead of waiting for the watcher, so the first
    // comparison below comes before the wait for the read.
    list.changes.refresh({"202400007.tsk.des", "202401000.tsk.des"});
    list.shown.setFilterText("needle");
    // The refreshed details of task 1000 are already known and match. Tasks 1007 and 2007 are
    // still missing, as their details have not come yet.
    QCOMPARE(keys(list.shown), (QStringList{"202401000.tsk", "needle.tsk"}));
    QVERIFY(read.wait(30000));
    // Task 7 must stay out: the read ahead may have found "Bring the NEEDLE" in it, but the newer
    // "no longer" has to win over what comes back late.
    const QStringList expected{"202401000.tsk", "202401007.tsk", "202402007.tsk", "needle.tsk"};
    QCOMPARE(keys(list.shown), expected);
    // Begins recording after the details have been read, so that it sees what typing alone does to
    // the folder.
    FolderEvents opened(testFolder().tasksFolder());
    list.shown.setFilterText("plain");
    // The text before matched other rows, so this one is compared anew with the details of the
    // whole list, and still without opening a file.
    list.shown.setFilterText("needl");
    QCOMPARE(keys(list.shown), expected);
    QCOMPARE(opened.take(), QStringList());
}

// Supplies main and the application object. The moc output is included below because a class with
// Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(TestTaskListFilter)
#include "tst_tasklistfilter.moc"
