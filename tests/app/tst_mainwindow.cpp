/*
 * Drives MainWindow through its widgets, menu actions and keys, and checks what the list shows,
 * what the data folder holds and what the message boxes said. A test lays down files, builds a
 * window on testFolder() and testClock(), acts and compares; the helpers at the top find widgets
 * by object name and read the model on show. Modal dialogs block the command that opens them, so
 * their handling is queued beforehand with onNextModal or MessageBox::setNextAnswer. Changes made
 * to the folder from outside arrive after a delay and are waited for, while the window's own
 * commands are checked at once.
 */
#include "FolderEvents.h"
#include "GuiSupport.h"
#include "TestSupport.h"

#include "app/TodoApplication.h"
#include "tasklist/DetailsTip.h"
#include "app/PopUpReminder.h"
#include "tasklist/TaskListModel.h"
#include "tasklist/TaskListView.h"
#include "app/MainWindow.h"
#include "store/FolderWatcher.h"
#include "widgets/ErrorBox.h"
#include "widgets/LinkLabel.h"
#include "widgets/MessageBox.h"
#include "store/AppError.h"
#include "desktop/Autostart.h"
#include "desktop/TrayIcon.h"
#include "store/DueTime.h"
#include "widgets/DueText.h"
#include "store/TaskStore.h"
#include "tasklist/TaskChanges.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QSignalSpy>
#include <QStatusBar>
#include <QUndoStack>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Goes through the store, which writes a details file even when details is empty: tests below
// remove that file or count it. Tests that need other bytes write the file by hand afterwards.
void addTask(const QString &key, const QString &title, bool completed, const QString &priority,
             const QString &details = QString())
{
    testStore().writeTask({key, title, completed, priority}, details);
}

QTableView *listOf(const MainWindow &window)
{
    return find<QTableView>(&window, "taskList");
}

QAction *action(const MainWindow &window, const char *name)
{
    return find<QAction>(&window, name);
}

// What the list shows.
QAbstractItemModel *shownOf(const MainWindow &window)
{
    // Row numbers here count the rows on show, in the order shown. They need not fit
    // window.taskModel()->rows(), so tests that go from one to the other do it by key.
    return listOf(window)->model();
}

QStringList titles(const MainWindow &window)
{
    QStringList result;
    for (int row = 0; row < shownOf(window)->rowCount(); ++row)
        result.append(shownOf(window)->index(row, TaskListModel::TitleColumn).data().toString());
    return result;
}

bool completedAt(const MainWindow &window, int row)
{
    return shownOf(window)->index(row, TaskListModel::CompletedColumn).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

QPoint cellCentre(const MainWindow &window, int row, int column = TaskListModel::TitleColumn)
{
    // The point is in the viewport's coordinates, which moveMouse and doubleClick expect. Tests
    // that use it show the window first, so that the view has its layout.
    return listOf(window)->visualRect(shownOf(window)->index(row, column)).center();
}

// Sends the event straight to the viewport, so the handlers have run when this returns and the
// real pointer plays no part. No button is down, which makes it hovering and not dragging.
void moveMouse(const MainWindow &window, const QPoint &position)
{
    QWidget *viewport = listOf(window)->viewport();
    QMouseEvent move(QEvent::MouseMove, position, viewport->mapToGlobal(position), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

// Sends the double click alone, without the press and release that a real mouse gives before it.
// When the click opens a modal dialog, this returns after the dialog has closed.
void doubleClick(const MainWindow &window, const QPoint &position)
{
    QWidget *viewport = listOf(window)->viewport();
    QMouseEvent click(QEvent::MouseButtonDblClick, position, viewport->mapToGlobal(position), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &click);
}

void selectRow(const MainWindow &window, int row)
{
    listOf(window)->selectRow(row);
}

// Goes through the model on show, so the window treats it as a tick of its own and writes it. The
// answer of setData is not looked at; a refused tick is seen in the state afterwards.
void setChecked(const MainWindow &window, int row, bool checked)
{
    shownOf(window)->setData(shownOf(window)->index(row, TaskListModel::CompletedColumn),
                             checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

// Pixels in the middle third of the list that are not its background: the
// empty list's hint, as no row reaches there in these tests.
int hintPixels(const MainWindow &window)
{
    QWidget *viewport = listOf(window)->viewport();
    const QImage image = viewport->grab().toImage();
    const QRgb background = viewport->palette().color(QPalette::Base).rgb();
    int count = 0;
    for (int y = image.height() / 3; y < image.height() * 2 / 3; ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != background;
    }
    return count;
}

// The task dialog that an action opens, cancelled at once: its title, or
// "no dialog" when none opened.
QString taskDialogDuring(const std::function<void()> &action)
{
    // A new task's dialog has an empty title, so an empty string cannot stand for "nothing opened"
    // and this text does.
    QString title = "no dialog";
    // A dialog that opens blocks action() in an event loop of its own. The timer still fires in
    // that loop, which is how the dialog is reached and closed; if none opens, action() returns
    // and the timer ends with this function.
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        // A dialog can be the active modal one before it is on screen; such a tick leaves it to
        // the next, 5 ms later.
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before the click, so that no further tick acts on the dialog while it closes.
        watch.stop();
        title = find<QLineEdit>(dialog, "titleEdit")->text();
        find<QPushButton>(dialog, "cancelButton")->click();
    });
    watch.start();
    action();
    return title;
}

// Every file of the data folder and of its Tasks folder, with its bytes and
// modification time.
QStringList folderSnapshot()
{
    QStringList files;
    for (const QString &folder : {testFolder().path(), testFolder().tasksFolder()}) {
        const QDir dir(folder);
        // Sorting by name makes two snapshots comparable as lists, and Hidden lets a stray dot
        // file show up as a difference.
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
            const QFileInfo file(dir.filePath(name));
            // One string for each file: path, time and the bytes in hex, parted by blanks.
            // undoDeleteBringsTasksBack cuts out the time at those blanks, so the path must hold
            // none. With the time in it, a rewrite with the same bytes shows as a change too.
            files.append(file.filePath() + ' ' + file.lastModified().toString(Qt::ISODateWithMs) + ' '
                         + readTestFile(file.filePath()).toHex());
        }
    }
    return files;
}

QLineEdit *filterOf(const MainWindow &window)
{
    return find<QLineEdit>(&window, "filterEdit");
}

QString selectedTitle(const MainWindow &window)
{
    const QModelIndexList rows = listOf(window)->selectionModel()->selectedRows();
    return rows.isEmpty() ? QString() : rows.first().siblingAtColumn(TaskListModel::TitleColumn).data().toString();
}

void clickHeader(const MainWindow &window, int column)
{
    QHeaderView *header = listOf(window)->horizontalHeader();
    // The click lands in the middle of the section, away from its edges, where a press would take
    // hold of the column's width instead of sorting. The position is the one in the viewport, so a
    // scrolled header is allowed for.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                             header->height() / 2));
}

// Compared letter for letter with what the list says, so a new wording in the program has to be
// made here too.
const QString kNoTasksHint = QStringLiteral("No tasks yet. Tasks → New Task adds one.");
const QString kAllHiddenHint =
    QStringLiteral("All tasks are completed and hidden. View → Hide Completed Tasks shows them again.");

// A throwing event handler that is not guarded by its own wrapper.
class Thrower : public QObject {
public:
    bool event(QEvent *event) override
    {
        // QEvent::User is the trigger that errorsReachTheErrorBox sends by hand; other events take
        // QObject's normal way. The exception leaves this function in the middle of event
        // delivery, which is where the application has to catch it.
        if (event->type() == QEvent::User)
            throw AppError(QStringLiteral("Escaped from a handler"));
        return QObject::event(event);
    }
};

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after each test function and, for one with data,
    // around each row, so setup_ starts and finishes once for each row.
    void init();
    void cleanup();
    void listsTasksFromTheFolder();
    void windowLayout();
    void highRowsArePaleYellowUnlessSelected();
    void hideCompletedTasks();
    void ticksAreWrittenAtOnceAndAlone();
    void spaceTicksTheSelectedTaskFromAnyCell_data();
    void spaceTicksTheSelectedTaskFromAnyCell();
    void listFollowsTheFolder();
    void emptyListShowsTheWay_data();
    void emptyListShowsTheWay();
    void emptyListHintFollowsTheFolder();
    void refreshesOnceAfterABurstAndNotForOwnWrites();
    void refreshWaitsForOpenDialogs();
    void deleteTask();
    void deleteKeepsOtherRowsCheckMarks();
    void undoDeleteBringsTasksBack_data();
    void undoDeleteBringsTasksBack();
    void ctrlZInTheFilterIsTheFieldsOwn();
    void undoThatCannotBringATaskBackSaysSo();
    void statusBarShowsOnlyWhileItHasSomethingToSay();
    void conflictCopyRows();
    void columnWidthFollowsTheWindow();
    void detailsTip();
    void hotTrackSelectsTheRowUnderThePointer();
    void quitConfirmation();
    void refusedTickGoesBackToTheFile();
    void endingFromOutsideAsksNothing();
    void editWithoutSelectionOnlyWritesCheckStates();
    void editAndNewCommandsOpenTheTaskDialog();
    void aNewTaskAskedFromOutside();
    void errorsReachTheErrorBox();
    void reminderFollowsTheSettings_data();
    void reminderFollowsTheSettings();
    void scheduleCommandReloadsTheReminder();
    void startsAtLogInWhileAReminderIsOn_data();
    void startsAtLogInWhileAReminderIsOn();
    void reminderPopsUpEvenUnderADialog();
    void trayMenuCommands();
    void windowComesBackAsItWasLeft();
    void aPlaceOnNoScreenIsCentred_data();
    void aPlaceOnNoScreenIsCentred();
    void minimiseWithoutNotificationAreaStaysReachable();
    void startsMinimisedWithoutNotificationArea();
    void keyboardShortcuts_data();
    void keyboardShortcuts();
    void keysInTheMenuBarAreItsOwn_data();
    void keysInTheMenuBarAreItsOwn();
    void filterAsYouType();
    void filterKeepsTheSelectedTask();
    void taskHiddenByTheFilterIsShownWhenSelected();
    void headerClicksSortAndAreRemembered();
    void sortIsReadFromTheSettings_data();
    void sortIsReadFromTheSettings();
    void everyChangeTouchesOnlyItsOwnRow_data();
    void everyChangeTouchesOnlyItsOwnRow();
    void completingARepeatingTaskMovesItOn_data();
    void completingARepeatingTaskMovesItOn();
    void snoozeFromTheListIsKeptAndShown_data();
    void snoozeFromTheListIsKeptAndShown();

private:
    // One object serves the whole run. Tests take paths from its folder(), which reaches beside
    // the Tasks folder too, to Config.cfg, xdg-data and xdg-config.
    WindowTestSetup setup_;
};

void TestMainWindow::init()
{
    setup_.start();
}

void TestMainWindow::cleanup()
{
    setup_.finish();
}

void TestMainWindow::listsTasksFromTheFolder()
{
    // The later key is written first, so the order checked below must come from the keys and not
    // from the order of writing.
    addTask("20240102000000000.tsk", "Second", true, "Normal");
    addTask("20240101000000000.tsk", "First", false, "High");
    // A file that is no task profile still makes a row. It gets the defaults, which the checks of
    // rows[2] below give as priority Low and an empty title.
    writeTestFile(setup_.folder().path("Tasks/20240103000000000.tsk"), "garbage\x00\xff");
    MainWindow window(testFolder(), testClock());
    const QList<TaskRow> &rows = window.taskModel()->rows();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].key, QString("20240101000000000.tsk"));
    QCOMPARE(rows[0].completed, false);
    QCOMPARE(rows[0].priority, QString("High"));
    QCOMPARE(rows[0].title, QString("First"));
    QCOMPARE(rows[1].completed, true);
    QCOMPARE(rows[1].priority, QString("Normal"));
    QCOMPARE(rows[2].priority, QString("Low"));
    QCOMPARE(rows[2].title, QString());
    // The row caption stays empty: only the check box shows in column 1.
    const QModelIndex first = shownOf(window)->index(0, TaskListModel::CompletedColumn);
    QVERIFY(first.data(Qt::DisplayRole).isNull());
    QCOMPARE(first.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(first.flags() & Qt::ItemIsUserCheckable);
    // A list with rows has a current row, and it is the selected one.
    QCOMPARE(listOf(window)->selectionModel()->selectedRows(), QModelIndexList{first});
    QCOMPARE(listOf(window)->currentIndex(), first);
}

void TestMainWindow::windowLayout()
{
    MainWindow window(testFolder(), testClock());
    QTableView *list = listOf(window);
    QHeaderView *header = list->horizontalHeader();
    QStringList headers;
    for (int column = 0; column < window.taskModel()->columnCount(); ++column)
        headers.append(window.taskModel()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    QCOMPARE(headers, (QStringList{"Completed", "Priority", "Task Description"}));
    // As designed, or wider where the header's text and its sort mark need it.
    QCOMPARE(header->sectionSize(TaskListModel::CompletedColumn),
             qMax(75, header->sectionSizeHint(TaskListModel::CompletedColumn)));
    QCOMPARE(header->sectionSize(TaskListModel::PriorityColumn),
             qMax(50, header->sectionSizeHint(TaskListModel::PriorityColumn)));
    // A click on a header sorts; until then the list is in the key order.
    QVERIFY(header->sectionsClickable());
    QVERIFY(list->isSortingEnabled());
    QVERIFY(header->isSortIndicatorShown());
    // Section -1 is Qt's way to say that no column carries the sort mark.
    QCOMPARE(header->sortIndicatorSection(), -1);
    QVERIFY(list->showGrid());
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);

    QStringList menuBar;
    for (QAction *item : window.menuBar()->actions())
        menuBar.append(item->text());
    QCOMPARE(menuBar, (QStringList{"Tasks", "View", "Summary", "Schedule"}));
    QStringList tasks;
    for (QAction *item : find<QMenu>(&window, "tasksMenu")->actions())
        tasks.append(item->text());
    // The empty texts are the separators, which are actions too, so their places are checked along
    // with the commands.
    QCOMPARE(tasks, (QStringList{"New Task", "Edit Task", "Delete Task", "Undo Delete", "", "Sync Account…", "Sync Now", "",
                                 "Quit"}));
    // Nothing to undo yet.
    QVERIFY(!action(window, "undoDeleteAction")->isEnabled());
    QStringList view;
    for (QAction *item : find<QMenu>(&window, "viewMenu")->actions())
        view.append(item->text());
    QCOMPARE(view, (QStringList{"Hide Completed Tasks", "Filter Tasks"}));
    QStringList popup;
    for (QAction *item : find<QMenu>(&window, "contextMenu")->actions())
        popup.append(item->objectName() + '=' + item->text());
    // The context menu offers the menu's own commands, and Snooze.
    QCOMPARE(popup, (QStringList{"newTaskAction=New Task", "editTaskAction=Edit Task", "deleteTaskAction=Delete Task",
                                 "=Snooze"}));
    QVERIFY(action(window, "hideCompletedAction")->isCheckable());
    QVERIFY(action(window, "hideCompletedAction")->actionGroup()); // drawn as a radio item
    QVERIFY(!action(window, "hideCompletedAction")->isChecked());
    // The menus show the usual keys; Enter and Delete act from the list alone.
    const QMap<QString, QList<QKeySequence>> keys{
        {"newTaskAction", {QKeySequence("Ctrl+N")}},
        {"editTaskAction", {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_F2)}},
        {"deleteTaskAction", {QKeySequence(Qt::Key_Delete)}},
        {"undoDeleteAction", QKeySequence::keyBindings(QKeySequence::Undo)},
        {"quitAction", {QKeySequence("Ctrl+Q")}},
        {"hideCompletedAction", {QKeySequence("Ctrl+H")}},
        {"filterAction", {QKeySequence("Ctrl+F")}},
        {"syncNowAction", {QKeySequence(Qt::Key_F5)}},
    };
    // An action whose name is not in the map gets an empty list from value(), so a named action
    // without an entry must have no shortcut. A new shortcut therefore has to be added to the map.
    // Unnamed actions, such as separators, are passed over.
    for (QAction *item : window.findChildren<QAction *>()) {
        if (!item->objectName().isEmpty())
            QCOMPARE(item->shortcuts(), keys.value(item->objectName()));
    }
    // WidgetShortcut fires when the widget that holds the action has the focus. The list must
    // therefore hold both actions, and Enter or Delete typed in the filter field does not reach a
    // task.
    for (const char *onTask : {"editTaskAction", "deleteTaskAction"}) {
        QCOMPARE(action(window, onTask)->shortcutContext(), Qt::WidgetShortcut);
        QVERIFY(list->actions().contains(action(window, onTask)));
    }
    // The filter field is above the list, and comes before it.
    auto *filter = find<QLineEdit>(&window, "filterEdit");
    // Its clear button comes once the first frame is out.
    QVERIFY(!filter->isClearButtonEnabled());
    window.show();
    QTRY_VERIFY(filter->isClearButtonEnabled());
    QCOMPARE(filter->placeholderText(), QString("Filter tasks by title or details"));

    // The window and what it holds are in the design's font.
    for (const QWidget *widget : std::initializer_list<const QWidget *>{&window, list, filter}) {
        // font() gives the family that was asked for and not the one the system put in its place,
        // so this holds on a machine without that font.
        QCOMPARE(widget->font().family(), QString("MS Sans Serif"));
        QCOMPARE(widget->font().pointSize(), 8);
    }

    // Unbranded, the links have no text: their panel takes no room, nor does
    // the status bar while it has nothing to say.
    QVERIFY(!find<QWidget>(&window, "linkPanel")->isVisibleTo(&window));
    QVERIFY(!window.statusBar()->isVisibleTo(&window));
    QVERIFY(find<LinkLabel>(&window, "link1Label"));
    QVERIFY(find<LinkLabel>(&window, "link2Label"));
    QCOMPARE(find<LinkLabel>(&window, "link1Label")->cursor().shape(), Qt::PointingHandCursor);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(QApplication::focusWidget(), list);
    // Both points are mapped to the window before they are compared, as coordinates of two widgets
    // mean nothing side by side. The list then has to reach the window's lower edge, which leaves
    // no room for a panel or bar below it.
    QVERIFY(filter->mapTo(&window, QPoint(0, filter->height())).y() <= list->mapTo(&window, QPoint(0, 0)).y());
    QCOMPARE(list->mapTo(&window, QPoint(0, list->height())).y(), window.height());
    QVERIFY(QTest::qWaitForWindowActive(&window));
    filter->setFocus();
    QCOMPARE(tabWalk(1), (QStringList{"filterEdit", "taskList"}));
}

void TestMainWindow::highRowsArePaleYellowUnlessSelected()
{
    addTask("a.tsk", "Upper", false, "High");
    addTask("b.tsk", "Lower", false, "high");
    MainWindow window(testFolder(), testClock());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTableView *list = listOf(window);
    const auto pixel = [&](int row) {
        const QRect cell = list->visualRect(shownOf(window)->index(row, TaskListModel::TitleColumn));
        // Takes a pixel 4 in from the right end of the title cell at mid height. The titles here
        // are too short to reach it and the grid line is beyond it, so it shows the row's fill.
        return list->viewport()->grab().toImage().pixelColor(cell.right() - 4, cell.center().y());
    };
    const QColor paleYellow(246, 255, 102);
    // The first row is selected from the start, so the selection has to move away before that
    // row's own colour can be seen.
    selectRow(window, 1);
    QCOMPARE(pixel(0), paleYellow);
    QVERIFY(pixel(1) != paleYellow);
    selectRow(window, 0);
    QVERIFY(pixel(0) != paleYellow);
}

void TestMainWindow::hideCompletedTasks()
{
    addTask("a.tsk", "Open", false, "Low");
    addTask("b.tsk", "Done", true, "Low");
    MainWindow window(testFolder(), testClock());
    QAction *hide = action(window, "hideCompletedAction");
    hide->trigger();
    QVERIFY(hide->isChecked());
    QCOMPARE(titles(window), QStringList{"Open"});
    // A box checked while hidden stays until the next reload, also after its
    // own write comes back from the folder and when others change the folder.
    setChecked(window, 0, true);
    // Three settling periods give the watcher time to report the window's own write. A reload
    // caused by it would have taken the ticked row away by now.
    QTest::qWait(3 * FolderWatcher::kSettleMs);
    QCOMPARE(titles(window), QStringList{"Open"});
    addTask("c.tsk", "New elsewhere", false, "Low");
    addTask("d.tsk", "Done elsewhere", true, "Low");
    // Of the two tasks from outside the completed one gets no row, while the task ticked in this
    // window keeps its row although it is completed as well.
    QTRY_COMPARE(titles(window), (QStringList{"Open", "New elsewhere"}));
    QCOMPARE(completedAt(window, 0), true);
    // A reload hides it.
    hide->trigger();
    // Two triggers switch the hiding off and on again. The second one hides afresh, and now the
    // task ticked above counts as completed.
    hide->trigger();
    QVERIFY(hide->isChecked());
    QCOMPARE(titles(window), QStringList{"New elsewhere"});
    hide->trigger();
    QVERIFY(!hide->isChecked());
    // Back in key order, a to d, with the completed ones among them: hiding took rows from view
    // and nothing from the folder.
    QCOMPARE(titles(window), (QStringList{"Open", "Done", "New elsewhere", "Done elsewhere"}));
    QCOMPARE(completedAt(window, 0), true);
    QCOMPARE(testStore().readTask("a.tsk").completed, true);
}

void TestMainWindow::ticksAreWrittenAtOnceAndAlone()
{
    addTask("a.tsk", "A", false, "Low");
    addTask("b.tsk", "B", false, "Low");
    // Hand-made files keep their bytes unless a value changes.
    writeTestFile(setup_.folder().path("Tasks/b.tsk"), "[task]\ncompleted=0\n");
    MainWindow window(testFolder(), testClock());
    setChecked(window, 0, true);
    // The whole file is compared, so the tick may change Completed and nothing else: not the order
    // of the lines, the other values or the line ends.
    QCOMPARE(readTestFile(setup_.folder().path("Tasks/a.tsk")),
             QByteArray("[Task]\r\nTitle=A\r\nCompleted=1\r\nPriority=Low\r\n"));
    QCOMPARE(readTestFile(setup_.folder().path("Tasks/b.tsk")), QByteArray("[task]\ncompleted=0\n"));
    // What another program writes meanwhile is no change of ours: a command
    // afterwards leaves it alone, also a file that went.
    writeTestFile(setup_.folder().path("Tasks/b.tsk"), "[Task]\r\nCompleted=1\r\n");
    QVERIFY(QFile::remove(setup_.folder().path("Tasks/a.tsk")));
    // Two triggers leave the hiding off again. A command that wrote back the check marks the
    // window remembers would undo the other program's tick here and bring a.tsk back.
    action(window, "hideCompletedAction")->trigger();
    action(window, "hideCompletedAction")->trigger();
    QCOMPARE(readTestFile(setup_.folder().path("Tasks/b.tsk")), QByteArray("[Task]\r\nCompleted=1\r\n"));
    QVERIFY(!QFile::exists(setup_.folder().path("Tasks/a.tsk")));
}

void TestMainWindow::spaceTicksTheSelectedTaskFromAnyCell_data()
{
    QTest::addColumn<int>("column");
    QTest::newRow("check cell") << int(TaskListModel::CompletedColumn);
    QTest::newRow("priority cell") << int(TaskListModel::PriorityColumn);
    QTest::newRow("title cell") << int(TaskListModel::TitleColumn);
}

void TestMainWindow::spaceTicksTheSelectedTaskFromAnyCell()
{
    QFETCH(int, column);
    addTask("a.tsk", "A", false, "Low");
    MainWindow window(testFolder(), testClock());
    window.show();
    QTableView *list = listOf(window);
    // Makes the cell in the given column the current one while the whole row is selected, which is
    // the state after a click on that cell.
    list->selectionModel()->setCurrentIndex(shownOf(window)->index(0, column),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Qt's item views toggle a check box with Space when the current cell is the one that holds
    // it. In the priority and title columns the tick has to come from the list's own handling of
    // the key.
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(completedAt(window, 0), true);
    QCOMPARE(testStore().readTask("a.tsk").completed, true);
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(testStore().readTask("a.tsk").completed, false);
}

void TestMainWindow::listFollowsTheFolder()
{
    addTask("a.tsk", "A", false, "Low");
    addTask("b.tsk", "B", false, "Low");
    MainWindow window(testFolder(), testClock());
    window.show();
    window.resize(500, 120);
    selectRow(window, 1);
    const auto selectedTitle = [&] {
        const QModelIndexList rows = listOf(window)->selectionModel()->selectedRows();
        return rows.isEmpty() ? QString() : rows.first().siblingAtColumn(TaskListModel::TitleColumn).data().toString();
    };
    // Added, and rewritten in place by an editor.
    addTask("c.tsk", "C", false, "High");
    writeTestFile(setup_.folder().path("Tasks/a.tsk"), "[Task]\r\nTitle=A edited\r\n");
    QTRY_COMPARE(titles(window), (QStringList{"A edited", "B", "C"}));
    // The selection stays on the same task while the rows around it change. It is compared by
    // title, as a row number could match by chance.
    QCOMPARE(selectedTitle(), QString("B"));
    // Renamed and removed.
    QVERIFY(QFile::rename(setup_.folder().path("Tasks/c.tsk"), setup_.folder().path("Tasks/0.tsk")));
    QVERIFY(QFile::remove(setup_.folder().path("Tasks/a.tsk")));
    // The key 0.tsk sorts before b.tsk, so the renamed task now leads the list; its title is in
    // the file and went along with it.
    QTRY_COMPARE(titles(window), (QStringList{"C", "B"}));
    QCOMPARE(selectedTitle(), QString("B"));
    // The folder goes and comes back.
    QVERIFY(QDir(setup_.folder().path("Tasks")).removeRecursively());
    QTRY_VERIFY(titles(window).isEmpty());
    // The store makes the Tasks folder anew for this task. The window has to notice a new folder
    // of that name, since a watch on the removed one hears nothing more.
    addTask("d.tsk", "D", false, "Low");
    QTRY_COMPARE(titles(window), QStringList{"D"});
    // The reminder follows Config.cfg.
    QVERIFY(!window.reminder()->isCounting());
    // Written by hand, as another program would, so the reminder can start here only by following
    // the file.
    writeTestFile(setup_.folder().path("Config.cfg"), "[PopUp]\r\nInterval=15\r\nEnable=1\r\n");
    QTRY_VERIFY(window.reminder()->isCounting());
}

void TestMainWindow::emptyListShowsTheWay_data()
{
    QTest::addColumn<QList<bool>>("completed"); // a task for each
    QTest::addColumn<bool>("hideCompleted");
    QTest::addColumn<QString>("hint");
    QTest::newRow("no tasks") << QList<bool>{} << false << kNoTasksHint;
    QTest::newRow("a task") << QList<bool>{false} << false << QString();
    QTest::newRow("a completed task") << QList<bool>{true} << false << QString();
    QTest::newRow("no tasks, Hide Completed") << QList<bool>{} << true << kNoTasksHint;
    // Tasks are there but none shows, so the hint has to point to the hiding; "No tasks yet" would
    // be untrue.
    QTest::newRow("all completed and hidden") << QList<bool>{true, true} << true << kAllHiddenHint;
    QTest::newRow("one pending among hidden") << QList<bool>{true, false} << true << QString();
}

// The hint is painted in the list, never over a row, and is the list's
// accessible description, so that a screen reader reads it.
void TestMainWindow::emptyListShowsTheWay()
{
    QFETCH(QList<bool>, completed);
    QFETCH(bool, hideCompleted);
    QFETCH(QString, hint);
    // The index goes into the key, as in 20240101000000000.tsk for the second task, so each entry
    // of completed gets a file of its own.
    for (int i = 0; i < completed.size(); ++i)
        addTask(QStringLiteral("2024010%1000000000.tsk").arg(i), "Task", completed[i], "Normal");
    MainWindow window(testFolder(), testClock());
    if (hideCompleted)
        action(window, "hideCompletedAction")->trigger();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TaskListView *list = find<TaskListView>(&window, "taskList");
    QCOMPARE(list->emptyHint(), hint);
    QCOMPARE(list->accessibleDescription(), hint);
    // Pixels off the background must be there exactly when a hint is due. This catches a hint that
    // is set but not drawn, and one that is drawn although there are rows.
    QCOMPARE(hintPixels(window) > 0, !hint.isEmpty());
    QCOMPARE(QApplication::focusWidget(), list);
}

void TestMainWindow::emptyListHintFollowsTheFolder()
{
    MainWindow window(testFolder(), testClock());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTableView *list = listOf(window);
    // The window was built on an empty folder, so the hint is there from the start and not just
    // after a change.
    QCOMPARE(list->accessibleDescription(), kNoTasksHint);
    addTask("a.tsk", "A", false, "Low");
    QTRY_COMPARE(list->accessibleDescription(), QString());
    QCOMPARE(hintPixels(window), 0);
    QVERIFY(QFile::remove(setup_.folder().path("Tasks/a.tsk")));
    QTRY_COMPARE(list->accessibleDescription(), kNoTasksHint);
    // With Hide Completed on, a completed task that comes adds no row, but
    // changes what the list says.
    action(window, "hideCompletedAction")->trigger();
    addTask("b.tsk", "B", true, "Low");
    // The number of rows stays at zero all along here, so the hint cannot depend on rows coming
    // and going alone.
    QTRY_COMPARE(list->accessibleDescription(), kAllHiddenHint);
    QVERIFY(hintPixels(window) > 0);
    action(window, "hideCompletedAction")->trigger();
    QCOMPARE(titles(window), QStringList{"B"});
    QCOMPARE(list->accessibleDescription(), QString());
}

void TestMainWindow::refreshesOnceAfterABurstAndNotForOwnWrites()
{
    addTask("a.tsk", "A", false, "Low");
    MainWindow window(testFolder(), testClock());
    QSignalSpy resets(window.taskModel(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(window.taskModel(), &QAbstractItemModel::dataChanged);
    setChecked(window, 0, true);
    QCOMPARE(changes.count(), 1); // the tick itself
    QTest::qWait(3 * FolderWatcher::kSettleMs);
    // The write comes back through the folder watcher within the wait. A second signal would mean
    // that the window took its own write for a change by another program.
    QCOMPARE(changes.count(), 1);
    // The names run from burst000 to burst499 and sort after a.tsk, so the ticked task is still
    // row 0 for the last check.
    for (int i = 0; i < 500; ++i)
        writeTestFile(setup_.folder().path(QString("Tasks/burst%1.tsk").arg(i, 3, 10, QChar('0'))),
                      "[Task]\r\nTitle=x\r\n");
    // 500 tasks of the burst and the one from before.
    QTRY_COMPARE(window.taskModel()->rowCount(), 501);
    QTest::qWait(3 * FolderWatcher::kSettleMs);
    // Rows came one by one; the list was never rebuilt.
    QCOMPARE(resets.count(), 0);
    QCOMPARE(window.taskModel()->rows().at(0).completed, true);
}

void TestMainWindow::refreshWaitsForOpenDialogs()
{
    addTask("a.tsk", "A", false, "Low");
    MainWindow window(testFolder(), testClock());
    QStringList whileOpen;
    // Runs inside the dialog's event loop, so the folder changes while the dialog is open. The
    // titles are only collected here and are compared after the dialog has gone.
    onNextModal([&](QWidget *dialog) {
        addTask("b.tsk", "B", false, "Low");
        // Longer than the watcher needs to settle, so the change has been noticed by the time the
        // titles are read, and a list that did not wait would show B.
        QTest::qWait(4 * FolderWatcher::kSettleMs);
        whileOpen = titles(window);
        find<QPushButton>(dialog, "cancelButton")->click();
    });
    // Returns once the dialog has closed, so whileOpen is filled when the next line reads it.
    action(window, "scheduleAction")->trigger();
    QCOMPARE(whileOpen, QStringList{"A"});
    // The refresh that was held back is made up for after the dialog, without another change in
    // the folder.
    QTRY_COMPARE(titles(window), (QStringList{"A", "B"}));
}

void TestMainWindow::deleteTask()
{
    addTask("a.tsk", "A", false, "Low", "details");
    addTask("b.tsk", "B", false, "Low");
    MainWindow window(testFolder(), testClock());
    // Nothing selected: nothing happens.
    listOf(window)->clearSelection();
    // With the selection cleared there is no task to act on, and the command must not fall back on
    // the current cell.
    action(window, "deleteTaskAction")->trigger();
    QCOMPARE(titles(window), (QStringList{"A", "B"}));

    selectRow(window, 0);
    action(window, "deleteTaskAction")->trigger();
    QCOMPARE(titles(window), QStringList{"B"});
    QVERIFY(!QFile::exists(setup_.folder().path("Tasks/a.tsk")));
    QVERIFY(!QFile::exists(setup_.folder().path("Tasks/a.tsk.des")));
    // The row that took the deleted one's place is the current one.
    QCOMPARE(listOf(window)->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(listOf(window)->selectionModel()->selectedRows().first().row(), 0);

    // The Delete key in the list, whatever the modifiers.
    selectRow(window, 0);
    // The action's shortcut is plain Delete and does not match with Shift and Control held, so the
    // list has to handle the key itself.
    QTest::keyClick(listOf(window), Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier);
    QVERIFY(titles(window).isEmpty());
    QVERIFY(testStore().enumerateTasks().isEmpty());
}

void TestMainWindow::deleteKeepsOtherRowsCheckMarks()
{
    addTask("a.tsk", "A", true, "Low");
    addTask("b.tsk", "B", false, "Low");
    MainWindow window(testFolder(), testClock());
    // The check mark now differs from the one the row was loaded with. If deleting the other task
    // brought rows back to their loaded state, A would show as completed again.
    setChecked(window, 0, false);
    selectRow(window, 1);
    action(window, "deleteTaskAction")->trigger();
    QCOMPARE(titles(window), QStringList{"A"});
    QCOMPARE(completedAt(window, 0), false);
    QCOMPARE(testStore().readTask("a.tsk").completed, false);
}

// Each delete of the run comes back, the last first: under its own key,
// both files byte for byte, in its old place and selected, whether or not
// the trash took it. The status bar says how, for a while.
void TestMainWindow::undoDeleteBringsTasksBack_data()
{
    QTest::addColumn<bool>("withTrash");
    QTest::newRow("with a trash") << true;
    QTest::newRow("without a trash") << false;
}

void TestMainWindow::undoDeleteBringsTasksBack()
{
    QFETCH(bool, withTrash);
    // The trash is made below xdg-data. A plain file of that name keeps the folder from being
    // created, so the delete has to keep the bytes by itself.
    if (!withTrash)
        writeTestFile(setup_.folder().path("xdg-data"), "a file where the trash would be");
    addTask("a.tsk", "Apples", false, "Low", "green\nand red");
    addTask("b.tsk", "Bread", true, "High", "rye");
    addTask("c.tsk", "Cheese", false, "Normal");
    addTask("d.tsk", "Dates", false, "Low");
    // Bytes of another program's making, which a write of ours would change.
    writeTestFile(setup_.folder().path("Tasks/b.tsk"), "[task]\nTITLE=Bread\ncompleted=1\npriority=High\n; mine\n");
    // Two kinds of line end and a byte that is not valid UTF-8: details that had been decoded to
    // text and encoded again would not come back the same.
    writeTestFile(setup_.folder().path("Tasks/a.tsk.des"), "green\r\nand red\n\xff");
    // Taken before the window opens and cut down to the files under Tasks, which are what the undo
    // has to bring back.
    const QStringList files = folderSnapshot().filter("/Tasks/");
    MainWindow window(testFolder(), testClock());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QAction *undo = action(window, "undoDeleteAction");
    listOf(window)->setFocus();

    // Deleted out of key order, from the middle, the end and the start of the list, so that coming
    // back in the old place means more than being put at either end.
    for (const QString &title : QStringList{"Bread", "Dates", "Apples"}) {
        selectRow(window, int(titles(window).indexOf(title)));
        QTest::keyClick(listOf(window), Qt::Key_Delete);
        QVERIFY(!titles(window).contains(title));
        QCOMPARE(window.statusText(), "Deleted “" + title + "”. Ctrl+Z brings it back.");
        QVERIFY(undo->isEnabled());
    }
    QCOMPARE(titles(window), QStringList{"Cheese"});
    // Three tasks with two files each, a profile and its details, make 6; Dates has an empty
    // details file. Without a trash the folder does not exist and the listing is empty.
    QCOMPARE(QDir(setup_.folder().path("xdg-data/Trash/files")).entryList(QDir::Files).size(), withTrash ? 6 : 0);

    QSignalSpy resets(window.taskModel(), &QAbstractItemModel::modelReset);
    // The deletes were Bread, Dates, Apples, so Apples comes back first, then Dates, then Bread.
    // Each list is in key order, which puts Bread between Apples and Cheese.
    const QList<QStringList> comingBack{{"Apples", "Cheese"}, {"Apples", "Cheese", "Dates"},
                                        {"Apples", "Bread", "Cheese", "Dates"}};
    for (const QStringList &shown : comingBack) {
        QTest::keySequence(listOf(window), QKeySequence("Ctrl+Z"));
        QCOMPARE(titles(window), shown);
    }
    QCOMPARE(selectedTitle(window), QString("Bread"));
    // Each task came back as a row put in its place; a rebuilt list would lose the user's scroll
    // and selection.
    QCOMPARE(resets.count(), 0);
    // Out of the trash they keep their times too; from memory, their bytes.
    const auto withoutTimes = [](QStringList snapshot) {
        for (QString &file : snapshot)
            file = file.section(' ', 0, 0) + ' ' + file.section(' ', 2);
        return snapshot;
    };
    QCOMPARE(withoutTimes(folderSnapshot().filter("/Tasks/")), withoutTimes(files));
    if (withTrash)
        QCOMPARE(folderSnapshot().filter("/Tasks/"), files);
    // The files were moved out of the trash and not copied, so nothing of them stays there.
    // Without a trash the folder was never made.
    QCOMPARE(QDir(setup_.folder().path("xdg-data/Trash/files")).entryList(QDir::Files), QStringList());
    QVERIFY(!undo->isEnabled());
    // Nothing more to bring back.
    QTest::keySequence(listOf(window), QKeySequence("Ctrl+Z"));
    QCOMPARE(titles(window), comingBack.last());
    // The message goes by itself (once is enough to see it go).
    if (withTrash) {
        // Twice the time the message is given, so a slow machine does not fail the test.
        QTRY_COMPARE_WITH_TIMEOUT(window.statusText(), QString(), MainWindow::kDeletedStatusMs * 2);
        QVERIFY(!window.statusBar()->isVisible());
    }
}

// While the filter field has the focus, Ctrl+Z undoes what was typed there.
void TestMainWindow::ctrlZInTheFilterIsTheFieldsOwn()
{
    addTask("a.tsk", "Apples", false, "Low");
    addTask("b.tsk", "Bread", false, "Low");
    MainWindow window(testFolder(), testClock());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    listOf(window)->setFocus();
    // The first row is selected when the window opens, so this deletes Apples.
    QTest::keyClick(listOf(window), Qt::Key_Delete);
    QCOMPARE(titles(window), QStringList{"Bread"});
    QLineEdit *filter = filterOf(window);
    filter->setFocus();
    QTest::keyClicks(filter, "br");
    QTest::keySequence(filter, QKeySequence("Ctrl+Z"));
    // A line edit may undo one letter or the whole word at a time, so the check asks no more than
    // that the text changed.
    QVERIFY(filter->text() != "br");
    QCOMPARE(testStore().enumerateTasks(), QStringList{"b.tsk"});
    // The filter is emptied before the undo: a text left in it, such as "b", would hide Apples and
    // the comparison would fail although the task had come back.
    listOf(window)->setFocus();
    filter->clear();
    QTest::keySequence(listOf(window), QKeySequence("Ctrl+Z"));
    QCOMPARE(titles(window), (QStringList{"Apples", "Bread"}));
}

// Another file where the deleted task was (a sync tool brought one back)
// stays; the error says why, and the delete can be undone once it is gone.
void TestMainWindow::undoThatCannotBringATaskBackSaysSo()
{
    addTask("a.tsk", "Apples", false, "Low", "mine");
    MainWindow window(testFolder(), testClock());
    selectRow(window, 0);
    action(window, "deleteTaskAction")->trigger();
    writeTestFile(setup_.folder().path("Tasks/a.tsk"), "[Task]\r\nTitle=Theirs\r\n");
    // Tells the window about this key at once, so the test does not have to wait for the folder
    // watcher.
    window.taskChanges()->refresh({"a.tsk"});
    action(window, "undoDeleteAction")->trigger();
    const QList<MessageBox::Record> shown = MessageBox::takeShownForTesting();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].icon, QMessageBox::Critical);
    QCOMPARE(shown[0].text, "Cannot create file \"" + setup_.folder().path("Tasks/a.tsk") + "\". File exists.");
    QCOMPARE(titles(window), QStringList{"Theirs"});
    // index() counts the commands on the stack that are done and not undone. At 1 the failed undo
    // has left the delete where it was, so that it can be tried again.
    QCOMPARE(window.undoStack()->index(), 1);
    QVERIFY(action(window, "undoDeleteAction")->isEnabled());

    QVERIFY(QFile::remove(setup_.folder().path("Tasks/a.tsk")));
    window.taskChanges()->refresh({"a.tsk"});
    action(window, "undoDeleteAction")->trigger();
    QCOMPARE(titles(window), QStringList{"Apples"});
    // The details come back as well as the profile, although their file was not in the way during
    // the first try.
    QCOMPARE(readTestFile(setup_.folder().path("Tasks/a.tsk.des")), QByteArray("mine"));
    QVERIFY(!action(window, "undoDeleteAction")->isEnabled());
}

// The bar takes room only while it says something: a message for a while,
// or the lasting one (a sync's state) whenever no message is showing.
void TestMainWindow::statusBarShowsOnlyWhileItHasSomethingToSay()
{
    MainWindow window(testFolder(), testClock());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTableView *list = listOf(window);
    // The list's lower edge, in the window's coordinates, equals the window's height as long as
    // nothing below it takes room.
    const auto listReachesTheBottom = [&] {
        return list->mapTo(&window, QPoint(0, list->height())).y() == window.height();
    };
    auto *message = find<QLabel>(&window, "statusMessage");
    QVERIFY(listReachesTheBottom());
    // With this role a screen reader can announce the text when it appears, although the label
    // never has the focus. The name has to be the message itself, as is checked below.
    QCOMPARE(QAccessible::queryAccessibleInterface(message)->role(), QAccessible::Notification);

    window.showStatus("Something happened", 200);
    QCOMPARE(window.statusText(), QString("Something happened"));
    // The layout follows in a later pass of the event loop, so the change is waited for.
    QTRY_VERIFY(!listReachesTheBottom());
    QVERIFY(message->isVisible());
    QCOMPARE(QAccessible::queryAccessibleInterface(message)->text(QAccessible::Name),
             QString("Something happened"));
    QTRY_COMPARE(window.statusText(), QString());
    QTRY_VERIFY(listReachesTheBottom());

    window.setLastingStatus("Synced");
    QCOMPARE(window.statusText(), QString("Synced"));
    // A message covers the lasting text without replacing it: when its 200 ms are over, "Synced"
    // shows again without being set a second time.
    window.showStatus("For now", 200);
    QCOMPARE(window.statusText(), QString("For now"));
    QTRY_COMPARE(window.statusText(), QString("Synced"));
    window.showStatus("Until the next");
    // Shown without a time, the message stays. 400 ms is twice what the timed ones were given, so
    // one that went by itself would be gone.
    QTest::qWait(400);
    QCOMPARE(window.statusText(), QString("Until the next"));
    // An empty message takes away the one on show at once and lets the lasting text through.
    window.showStatus(QString());
    QCOMPARE(window.statusText(), QString("Synced"));
    window.setLastingStatus(QString());
    QCOMPARE(window.statusText(), QString());
    QVERIFY(!window.statusBar()->isVisibleTo(&window));
}

// A sync tool's conflict copies: a row each, marked, shown with Hide
// Completed too, never ticked; deleting one trashes the copy alone.
void TestMainWindow::conflictCopyRows()
{
    // The mark goes in front of the last extension. On k.tsk it gives a copy that ends in .tsk, a
    // profile; on l.tsk.des it gives one that begins with l.tsk and ends in .des, which are
    // details.
    const QString mark = ".sync-conflict-20240402-101500-ABCDEF2";
    const QString profileCopy = "k" + mark + ".tsk";
    const QString detailsCopy = "l.tsk" + mark + ".des";
    addTask("k.tsk", "Mine", false, "Low", "mine");
    addTask("l.tsk", "Done", true, "Normal", "done here");
    writeTestFile(setup_.folder().path("Tasks/" + profileCopy), "[Task]\r\nTitle=Theirs\r\nCompleted=1\r\n");
    writeTestFile(setup_.folder().path("Tasks/" + detailsCopy), "done there");
    MainWindow window(testFolder(), testClock());
    window.show();
    const auto shown = [&] {
        QStringList rows;
        for (int row = 0; row < shownOf(window)->rowCount(); ++row)
            rows.append(shownOf(window)->index(row, TaskListModel::TitleColumn).data().toString());
        return rows;
    };
    // The order is by file name: "k.sync" sorts before "k.tsk", so that copy stands before its
    // task, while the other name begins with l.tsk and follows it. The details copy has no title
    // of its own and shows that of its task.
    QCOMPARE(shown(), (QStringList{"Theirs (conflict)", "Mine", "Done", "Done (conflict)"}));
    // The row of the details copy gives the copy's text, while l.tsk keeps "done here".
    QCOMPARE(window.taskModel()->index(3, 0).data(TaskListModel::DetailsRole).toString(), QString("done there"));
    action(window, "hideCompletedAction")->trigger();
    // Done goes, as a completed task, while both copies stay although they read as completed.
    QCOMPARE(shown(), (QStringList{"Theirs (conflict)", "Mine", "Done (conflict)"}));
    action(window, "hideCompletedAction")->trigger();

    // No tick reaches a copy: not its check box, not Space, not the model.
    const QByteArray copyBytes = readTestFile(setup_.folder().path("Tasks/" + profileCopy));
    // The details copy shows the check mark of its task, so a tick on it could end up in l.tsk;
    // that file is compared as well.
    const QByteArray taskBytes = readTestFile(setup_.folder().path("Tasks/l.tsk"));
    // Rows 0 and 3 are the two copies. Both read as checked, one by its own file and the other by
    // its task, so a tick that got through would show as unchecked.
    for (int row : {0, 3}) {
        const QModelIndex check = shownOf(window)->index(row, TaskListModel::CompletedColumn);
        QVERIFY(!(check.flags() & Qt::ItemIsUserCheckable));
        QCOMPARE(check.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // The model itself has to refuse, as setData can be called without regard to the flags.
        QVERIFY(!shownOf(window)->setData(check, Qt::Unchecked, Qt::CheckStateRole));
        selectRow(window, row);
        QTest::keyClick(listOf(window), Qt::Key_Space);
        QCOMPARE(check.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    }
    QCOMPARE(readTestFile(setup_.folder().path("Tasks/" + profileCopy)), copyBytes);
    QCOMPARE(readTestFile(setup_.folder().path("Tasks/l.tsk")), taskBytes);

    selectRow(window, 3);
    action(window, "deleteTaskAction")->trigger();
    QCOMPARE(shown(), (QStringList{"Theirs (conflict)", "Mine", "Done"}));
    selectRow(window, 0);
    QTest::keyClick(listOf(window), Qt::Key_Delete);
    QCOMPARE(shown(), (QStringList{"Mine", "Done"}));
    QStringList trashed = QDir(setup_.folder().path("xdg-data/Trash/files")).entryList(QDir::Files, QDir::Name);
    // Two files and no more: deleting the profile copy took neither k.tsk nor its details, and
    // deleting the details copy left l.tsk whole.
    QCOMPARE(trashed, (QStringList{profileCopy, detailsCopy}));
    QCOMPARE(testStore().readDetails("l.tsk"), QByteArray("done here"));
    QCOMPARE(testStore().readDetails("k.tsk"), QByteArray("mine"));
}

void TestMainWindow::columnWidthFollowsTheWindow()
{
    MainWindow window(testFolder(), testClock());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTableView *list = listOf(window);
    const int others = list->columnWidth(TaskListModel::CompletedColumn)
        + list->columnWidth(TaskListModel::PriorityColumn) + 20;
    // Never narrower than its header's text and sort mark.
    const int least = qMax(60, list->horizontalHeader()->sectionSizeHint(TaskListModel::TitleColumn));
    // From wide to narrow, so that both cases of the formula below are met: the title column fills
    // the rest of the window, and then it stays at its least width.
    for (int width : {700, 400, 160, 100}) {
        window.resize(width, 300);
        QTRY_COMPARE(list->width(), width);
        // With the other columns at 75 and 50, others is 145. A window of 400 then gives a title
        // column of 255, while one of 160 would leave 15 and the least width holds.
        QCOMPARE(list->columnWidth(TaskListModel::TitleColumn), qMax(width - others, least));
    }
}

void TestMainWindow::detailsTip()
{
    addTask("a.tsk", "A", false, "Low", "Ask for Monday\nRoom 4");
    addTask("b.tsk", "B", false, "Low", "Other");
    addTask("c.tsk", "C", false, "Low");
    // The store wrote an empty details file for C. Without it the row is that of a task with no
    // details file at all.
    QVERIFY(QFile::remove(setup_.folder().path("Tasks/c.tsk.des")));
    // A lone carriage return has to show as a line break and the newline at the end has to go,
    // which gives "Other\nlines" below.
    writeTestFile(setup_.folder().path("Tasks/b.tsk.des"), "Other\rlines\n");
    MainWindow window(testFolder(), testClock());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    DetailsTip *tip = window.detailsTip();

    moveMouse(window, cellCentre(window, 0));
    // Half the resting time is too short for a tip, so one that is shown now came without waiting
    // for the pointer to rest.
    QTest::qWait(DetailsTip::kRestMs / 2);
    QVERIFY(!tip->isShown());
    QTRY_VERIFY_WITH_TIMEOUT(tip->isShown(), 5000);
    QCOMPARE(tip->shownText(), QString("Ask for Monday\nRoom 4"));

    // While shown, the tip follows the pointer from row to row at once.
    moveMouse(window, cellCentre(window, 1));
    // Checked without a wait, as moveMouse has run the handlers: the resting time counts for the
    // first tip and not for moving on while one is shown.
    QVERIFY(tip->isShown());
    QCOMPARE(tip->shownText(), QString("Other\nlines"));
    // A task without details has no tip.
    moveMouse(window, cellCentre(window, 2));
    QVERIFY(!tip->isShown());

    // Shown tips hide by themselves.
    moveMouse(window, cellCentre(window, 0));
    QTRY_VERIFY_WITH_TIMEOUT(tip->isShown(), 5000);
    // The pointer stays where it is, so the tip must go by its own time. Three times that length
    // leaves room for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(!tip->isShown(), DetailsTip::kShowMs * 3);
}

void TestMainWindow::hotTrackSelectsTheRowUnderThePointer()
{
    addTask("a.tsk", "A", false, "Low");
    addTask("b.tsk", "B", false, "Low");
    MainWindow window(testFolder(), testClock());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    moveMouse(window, cellCentre(window, 1));
    // A list with rows starts with one selected, so first() has something to give even before the
    // pointer's row is taken.
    QTRY_COMPARE(listOf(window)->selectionModel()->selectedRows().first().row(), 1);
    QCOMPARE(listOf(window)->selectionModel()->selectedRows().size(), 1);
    // Over the priority cell this time: the whole row reacts to the pointer, not the title alone.
    moveMouse(window, cellCentre(window, 0, TaskListModel::PriorityColumn));
    QTRY_COMPARE(listOf(window)->selectionModel()->selectedRows().first().row(), 0);
}

void TestMainWindow::quitConfirmation()
{
    addTask("a.tsk", "A", false, "Low");
    MainWindow window(testFolder(), testClock());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    setChecked(window, 0, true);

    // No answer was set beforehand, and the close is refused: a question left without an answer
    // counts as No.
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    const QList<MessageBox::Record> asked = MessageBox::takeShownForTesting();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].icon, QMessageBox::Question);
    QCOMPARE(asked[0].caption, QString("Confirm"));
    QCOMPARE(asked[0].text, QString("Are you sure you want to quit?"));
    QCOMPARE(asked[0].buttons, (QStringList{"&Yes", "&No"}));

    QSignalSpy closed(&window, &MainWindow::closed);
    QCOMPARE(closed.count(), 0);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
    QCOMPARE(closed.count(), 1);
    // Taking the record empties it as well as counting it. One entry means that the second close
    // asked again, and once.
    QCOMPARE(MessageBox::takeShownForTesting().size(), 1);
    QCOMPARE(testStore().readTask("a.tsk").completed, true);
}

void TestMainWindow::refusedTickGoesBackToTheFile()
{
    addTask("a.tsk", "A", false, "Low");
    addTask("b.tsk", "B", false, "Low");
    MainWindow window(testFolder(), testClock());
    window.show();
    // No write bit for the owner: read-only for everyone, root included.
    QVERIFY(QFile::setPermissions(setup_.folder().path("Tasks/a.tsk"), QFile::ReadOwner));
    setChecked(window, 0, true);
    const QList<MessageBox::Record> shown = MessageBox::takeShownForTesting();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].icon, QMessageBox::Critical);
    QCOMPARE(shown[0].text, "Unable to write to " + setup_.folder().path("Tasks/a.tsk") + '.');
    // The check box goes back to what the file says, so the list does not show a state that was
    // never stored.
    QCOMPARE(completedAt(window, 0), false);
    QCOMPARE(testStore().readTask("a.tsk").completed, false);
    // The refusal concerns one file; another task can still be ticked and written.
    setChecked(window, 1, true);
    QCOMPARE(testStore().readTask("b.tsk").completed, true);
    // Nothing is left unwritten, so the window closes.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    QVERIFY(window.close());
    QCOMPARE(MessageBox::takeShownForTesting().size(), 1);
}

void TestMainWindow::endingFromOutsideAsksNothing()
{
    addTask("a.tsk", "A", false, "Low");
    MainWindow window(testFolder(), testClock());
    window.show();
    QSignalSpy closed(&window, &MainWindow::closed);
    // Emits closed without going through the quit question. No answer is set in this test, so a
    // question would refuse the close below.
    window.endNow();
    QCOMPARE(closed.count(), 1);
    // The application's quit closes every window: this one without a question.
    QVERIFY(window.close());
    QVERIFY(MessageBox::takeShownForTesting().isEmpty());
}

void TestMainWindow::editWithoutSelectionOnlyWritesCheckStates()
{
    addTask("a.tsk", "A", false, "Low");
    MainWindow window(testFolder(), testClock());
    window.show();
    setChecked(window, 0, true);
    listOf(window)->clearSelection();
    // Below the last row: no task, and no dialog either (it would block).
    doubleClick(window, QPoint(20, listOf(window)->viewport()->height() - 5));
    QCOMPARE(testStore().readTask("a.tsk").completed, true);
    setChecked(window, 0, false);
    // With nothing selected the command has no task to open. Had a dialog come up, trigger() would
    // not return, as nothing here closes it.
    action(window, "editTaskAction")->trigger();
    QCOMPARE(testStore().readTask("a.tsk").completed, false);
}

void TestMainWindow::editAndNewCommandsOpenTheTaskDialog()
{
    addTask("a.tsk", "Old title", false, "Low", "one\ntwo");
    MainWindow window(testFolder(), testClock());
    window.show();
    // Ticked just before the dialog opens, so that the dialog, which reads the task, can show
    // whether the tick was already stored.
    setChecked(window, 0, true);
    selectRow(window, 0);
    QString shownTitle;
    onNextModal([&](QWidget *dialog) {
        shownTitle = find<QLineEdit>(dialog, "titleEdit")->text();
        QVERIFY(find<QCheckBox>(dialog, "completedCheck")->isChecked()); // stored before the dialog opened
        find<QLineEdit>(dialog, "titleEdit")->setText("New title");
        find<QPushButton>(dialog, "okButton")->click();
    });
    doubleClick(window, cellCentre(window, 0));
    QCOMPARE(shownTitle, QString("Old title"));
    QCOMPARE(titles(window), QStringList{"New title"});
    // Still one file under its old key: the edit changed the task in place and did not add a
    // second one.
    QCOMPARE(testStore().enumerateTasks(), QStringList{"a.tsk"});

    onNextModal([](QWidget *dialog) {
        find<QLineEdit>(dialog, "titleEdit")->setText("Brand new");
        find<QComboBox>(dialog, "priorityCombo")->setCurrentIndex(2);
        find<QPushButton>(dialog, "okButton")->click();
    });
    action(window, "newTaskAction")->trigger();
    QCOMPARE(titles(window).size(), 2);
    // The program chooses the new key, so the check asks whether the title is in the list and not
    // in which row.
    QVERIFY(titles(window).contains("Brand new"));

    // Cancel changes nothing, and the list is reloaded all the same.
    onNextModal([](QWidget *dialog) { find<QPushButton>(dialog, "cancelButton")->click(); });
    action(window, "newTaskAction")->trigger();
    QCOMPARE(titles(window).size(), 2);
    QCOMPARE(testStore().enumerateTasks().size(), 2);
}

// The desktop entry's New Task: the window comes forward with the task
// dialog, but a dialog already open is not stacked with another.
void TestMainWindow::aNewTaskAskedFromOutside()
{
    MainWindow window(testFolder(), testClock());
    window.show();
    int opened = 0;
    onNextModal([&opened](QWidget *dialog) {
        ++opened;
        find<QLineEdit>(dialog, "titleEdit")->setText("From the launcher");
        find<QPushButton>(dialog, "okButton")->click();
    });
    window.newTaskFromOutside();
    // The dialog may open after the call has returned, so its result is waited for.
    QTRY_COMPARE(titles(window), QStringList{"From the launcher"});
    QCOMPARE(opened, 1);

    QString underneath;
    onNextModal([&](QWidget *dialog) {
        // Asked again while this dialog is open: nothing stacks on it.
        window.newTaskFromOutside();
        QTest::qWait(100);
        // The active modal widget is compared by address: a second dialog on top would be another
        // object. The result is kept in a variable and checked after the dialog has closed.
        underneath = QApplication::activeModalWidget() == dialog ? "the same dialog" : "another";
        find<QPushButton>(dialog, "cancelButton")->click();
    });
    action(window, "newTaskAction")->trigger();
    QCOMPARE(underneath, QString("the same dialog"));
    // The request made while the dialog was open is dropped and not kept for later; one that was
    // put off would open its dialog within this wait.
    QTest::qWait(100);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(titles(window), QStringList{"From the launcher"});
}

void TestMainWindow::errorsReachTheErrorBox()
{
    // A guarded command: the task dialog cannot read details beyond the limit.
    addTask("a.tsk", "A", false, "Low");
    // One byte over the limit, the smallest size that has to be refused.
    QVERIFY(QFile::resize(setup_.folder().path("Tasks/a.tsk.des"), FileIo::kMaxTextFileSize + 1));
    MainWindow window(testFolder(), testClock());
    selectRow(window, 0);
    action(window, "editTaskAction")->trigger(); // would block if a dialog opened
    QList<MessageBox::Record> shown = MessageBox::takeShownForTesting();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].icon, QMessageBox::Critical);
    QCOMPARE(shown[0].caption, ::applicationTitle());
    QCOMPARE(shown[0].buttons, QStringList{"OK"});
    QCOMPARE(shown[0].text, "Cannot open file \"" + setup_.folder().path("Tasks/a.tsk.des") + "\". File too large.");
    // The list still shows what it showed.
    QCOMPARE(titles(window), QStringList{"A"});

    // The application's last net: an error escaping any event handler.
    Thrower thrower;
    // Sent straight to the object, so the error has been caught and shown when sendEvent returns.
    // One that was not caught would pass through this test and end it.
    QEvent event(QEvent::User);
    QApplication::sendEvent(&thrower, &event);
    shown = MessageBox::takeShownForTesting();
    QCOMPARE(shown.size(), 1);
    // The error was thrown without a full stop and is shown with one.
    QCOMPARE(shown[0].text, QString("Escaped from a handler."));
}

void TestMainWindow::reminderFollowsTheSettings_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<bool>("counting");
    QTest::addColumn<qint64>("minutes");
    // The null array stands for no file at all, as the test writes Config.cfg only when the array
    // is not null. The interval is 5 minutes then, although nothing counts.
    QTest::newRow("no file") << QByteArray() << false << qint64(5);
    QTest::newRow("interval only") << QByteArray("[PopUp]\r\nInterval=5\r\n") << false << qint64(5);
    QTest::newRow("every 5 minutes") << QByteArray("[PopUp]\r\nInterval=5\r\nEnable=1\r\n") << true << qint64(5);
    QTest::newRow("every 15 minutes") << QByteArray("[PopUp]\r\nInterval=15\r\nEnable=1\r\n") << true
                                      << qint64(15);
    QTest::newRow("45 by hand") << QByteArray("[PopUp]\r\nInterval=45\r\nEnable=1\r\n") << true << qint64(45);
    // An interval of 0 is kept as it is, but it switches the counting off even with Enable set.
    QTest::newRow("zero never fires") << QByteArray("[PopUp]\r\nInterval=0\r\nEnable=1\r\n") << false
                                      << qint64(0);
    QTest::newRow("enabled without interval") << QByteArray("[PopUp]\r\nEnable=1\r\n") << true << qint64(5);
}

void TestMainWindow::reminderFollowsTheSettings()
{
    QFETCH(QByteArray, config);
    QFETCH(qint64, minutes);
    if (!config.isNull())
        writeTestFile(setup_.folder().path("Config.cfg"), config);
    MainWindow window(testFolder(), testClock());
    QTEST(window.reminder()->isCounting(), "counting");
    // The interval is compared in milliseconds, so 15 minutes have to give 900000. It is checked
    // for a reminder that is off as well.
    QCOMPARE(window.reminder()->intervalMs(), minutes * 60000);
}

void TestMainWindow::scheduleCommandReloadsTheReminder()
{
    // Makes a minute last 20 ms. The call is static and not bound to one window, so the test ends
    // by setting 0.
    PopUpReminder::setMinuteLengthForTesting(20);
    // 24 hours of 20 ms minutes: no tick comes between the readings below.
    writeTestFile(setup_.folder().path("Config.cfg"),
                  "[PopUp]\r\nInterval=1440\r\nEnable=1\r\n[Autostart]\r\nEnable=0\r\n");
    MainWindow window(testFolder(), testClock());
    window.show();
    QVERIFY(window.reminder()->isCounting());
    QTest::qWait(100);
    // 1440 minutes of 20 ms are a countdown of 28.8 seconds. The pause of 100 ms before this has
    // taken a little off it, so a countdown that begins again can be told from one that goes on.
    const qint64 before = window.reminder()->remainingMs();

    // OK on the choice the dialog stored last keeps the countdown.
    onNextModal([](QWidget *dialog) { find<QPushButton>(dialog, "okButton")->click(); });
    // The file already holds an answer under Autostart, so OK does not bring up the question about
    // starting at log-in.
    action(window, "scheduleAction")->trigger();
    QVERIFY(window.reminder()->isCounting());
    // A countdown that was started again would be back near 28.8 seconds, above the earlier
    // reading.
    QVERIFY(window.reminder()->remainingMs() <= before);

    // "Disable Pop Up" switches it off as soon as the dialog closes.
    onNextModal([](QWidget *dialog) {
        find<QComboBox>(dialog, "intervalCombo")->setCurrentIndex(0);
        find<QPushButton>(dialog, "okButton")->click();
    });
    action(window, "scheduleAction")->trigger();
    QVERIFY(!window.reminder()->isCounting());
    PopUpReminder::setMinuteLengthForTesting(0);
}

void TestMainWindow::startsAtLogInWhileAReminderIsOn_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("yes") << QMessageBox::Yes;
    QTest::newRow("no") << QMessageBox::No;
}

void TestMainWindow::startsAtLogInWhileAReminderIsOn()
{
    QFETCH(QMessageBox::StandardButton, answer);
    const bool yes = answer == QMessageBox::Yes;
    const QString entry = setup_.folder().path("xdg-config/autostart/app.todolist.TodoList.desktop");
    // A reminder that was on before the question existed starts nothing.
    writeTestFile(setup_.folder().path("Config.cfg"), "[PopUp]\r\nInterval=30\r\nEnable=1\r\n");
    MainWindow window(testFolder(), testClock());
    window.show();
    QVERIFY(window.reminder()->isCounting());
    // The reminder is on, but the user was never asked, so the start of the window must not make
    // the entry.
    QVERIFY(!QFile::exists(entry));
    // Picks an entry of the interval list, where 0 switches the reminder off, and presses OK. The
    // question about log-in, if it comes, takes the answer set beforehand with setNextAnswer.
    const auto schedule = [&window](int choice) {
        onNextModal([choice](QWidget *dialog) {
            find<QComboBox>(dialog, "intervalCombo")->setCurrentIndex(choice);
            find<QPushButton>(dialog, "okButton")->click();
        });
        action(window, "scheduleAction")->trigger();
    };

    MessageBox::setNextAnswer(answer);
    schedule(1);
    const QList<MessageBox::Record> asked = MessageBox::takeShownForTesting();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].text, QString("Start Todo List when you log in, so that reminders keep coming?"));
    // Both answers go through the same steps; the entry file must be there after a yes and must
    // not be after a no.
    QCOMPARE(QFile::exists(entry), yes);
    // The line breaks on both sides of the text looked for make it match a whole line, not the
    // beginning of a longer command.
    if (yes)
        QVERIFY(readTestFile(entry).contains(
            "\nExec=" + Autostart::execValue(DataFolder::programFile()).toUtf8() + '\n'));

    // Turned off, the reminder needs no start at log-in.
    schedule(0);
    QVERIFY(!QFile::exists(entry));

    // On again: no question, and the entry only with a yes.
    schedule(3);
    // The first answer is kept, so the question does not come back. A question here would find no
    // answer set and count as refused, and the entry would not be made.
    QCOMPARE(MessageBox::takeShownForTesting().size(), 0);
    QCOMPARE(QFile::exists(entry), yes);

    // A copy that starts with a reminder on keeps the entry too.
    if (yes)
        QVERIFY(QFile::remove(entry));
    // After a yes the entry was removed by hand just above, so finding it below proves that the
    // start itself wrote it again. After a no there must still be none.
    MainWindow restarted(testFolder(), testClock());
    restarted.show();
    // Once its first frame is out.
    QTRY_VERIFY(restarted.dueReminder());
    QCOMPARE(QFile::exists(entry), yes);
}

void TestMainWindow::reminderPopsUpEvenUnderADialog()
{
    // With minutes of 20 ms the interval of 3 comes round every 60 ms, well within the 5 seconds
    // that the dialog is kept open below.
    PopUpReminder::setMinuteLengthForTesting(20);
    writeTestFile(setup_.folder().path("Config.cfg"), "[PopUp]\r\nInterval=3\r\nEnable=1\r\n");
    MainWindow window(testFolder(), testClock());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Maximised and then hidden, so that the reminder has both to show the window and to take it
    // out of its maximised state.
    window.showMaximized();
    window.hide();
    bool poppedUp = false;
    onNextModal([&](QWidget *dialog) {
        // The dialog stays open while this waits, so the reminder has to bring the window up from
        // within the dialog's event loop. Cancel comes afterwards in either case, or the command
        // would not return.
        poppedUp = QTest::qWaitFor([&] { return window.isVisible(); }, 5000);
        find<QPushButton>(dialog, "cancelButton")->click();
    });
    action(window, "scheduleAction")->trigger();
    QVERIFY(poppedUp);
    QVERIFY(!window.isMaximized());
    QVERIFY(!window.isMinimized());
    PopUpReminder::setMinuteLengthForTesting(0);
}

// The tray icon's menu hides the window and shows it again, opens a new
// task, and quits with the quit question.
void TestMainWindow::trayMenuCommands()
{
    MainWindow window(testFolder(), testClock());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The icon may be made later than the window, so it is waited for before its menu is used.
    QTRY_VERIFY(window.findChild<TrayIcon *>());
    QMenu *menu = window.findChild<TrayIcon *>()->menu();
    // Entries are looked up by their text each time, as one of them reads Hide while the window is
    // shown and Show while it is hidden. A text that no entry has gives null.
    const auto item = [menu](const QString &text) {
        for (QAction *action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
        return static_cast<QAction *>(nullptr);
    };
    QVERIFY(item("Hide Todo List"));
    item("Hide Todo List")->trigger();
    QVERIFY(!window.isVisible());
    QVERIFY(item("Show Todo List"));
    item("Show Todo List")->trigger();
    QTRY_VERIFY(window.isVisible());
    // Hidden once more, so that New Task has to bring the window back along with its dialog, as is
    // checked below.
    window.hide();
    onNextModal([](QWidget *dialog) {
        find<QLineEdit>(dialog, "titleEdit")->setText("From the tray");
        find<QPushButton>(dialog, "okButton")->click();
    });
    item("New Task")->trigger();
    QTRY_COMPARE(titles(window), QStringList{"From the tray"});
    QVERIFY(window.isVisible());
    QSignalSpy closed(&window, &MainWindow::closed);
    // The tray's Quit asks the same question as closing the window: with No the window stays and
    // closed is not emitted, with Yes both follow.
    MessageBox::setNextAnswer(QMessageBox::No);
    item("Quit")->trigger();
    QCOMPARE(MessageBox::takeShownForTesting().size(), 1);
    QCOMPARE(closed.count(), 0);
    QVERIFY(window.isVisible());
    MessageBox::setNextAnswer(QMessageBox::Yes);
    item("Quit")->trigger();
    QCOMPARE(MessageBox::takeShownForTesting().size(), 1);
    QCOMPARE(closed.count(), 1);
}

// Size, place and maximised state are kept in Config.cfg for the next
// window, through the quit question and an end from outside alike.
void TestMainWindow::windowComesBackAsItWasLeft()
{
    const QString config = setup_.folder().path("Config.cfg");
    {
        // Each of the first two windows lives in a block of its own and is gone before the next
        // one is built from the file.
        MainWindow window(testFolder(), testClock());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.resize(420, 300);
        window.move(60, 50);
        // The window system moves the window in its own time, and what is written on closing must
        // be the new place.
        QTRY_COMPARE(window.pos(), QPoint(60, 50));
        MessageBox::setNextAnswer(QMessageBox::Yes);
        QVERIFY(window.close());
        QCOMPARE(MessageBox::takeShownForTesting().size(), 1);
    }
    // Left and Top are what pos() gives, which counts the frame, while Width and Height are those
    // of size(), which does not. Mixing the two would shift or grow the window a little with each
    // start.
    QCOMPARE(readTestFile(config), QByteArray("[Window]\r\nLeft=60\r\nTop=50\r\nWidth=420\r\nHeight=300\r\nMaximized=0\r\n"));
    {
        MainWindow window(testFolder(), testClock());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.pos(), QPoint(60, 50));
        QCOMPARE(window.size(), QSize(420, 300));
        window.showMaximized();
        QTRY_VERIFY(window.isMaximized());
        window.endNow();
    }
    // The place and size are still those from before it was maximised. With the maximised size in
    // the file, showNormal in the next window would have nothing smaller to go back to.
    QCOMPARE(readTestFile(config), QByteArray("[Window]\r\nLeft=60\r\nTop=50\r\nWidth=420\r\nHeight=300\r\nMaximized=1\r\n"));
    MainWindow window(testFolder(), testClock());
    window.show();
    QTRY_VERIFY(window.isMaximized());
    window.showNormal();
    // This window was built maximised, so the size it goes back to can only come from the file.
    QTRY_COMPARE(window.size(), QSize(420, 300));
    QCOMPARE(window.pos(), QPoint(60, 50));
}

// A place that no screen shows any more (a screen that has gone) gives the
// first start's place, centred; a size larger than the screen shrinks.
void TestMainWindow::aPlaceOnNoScreenIsCentred_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QSize>("size");
    QTest::newRow("right of every screen") << QPoint(5000, 100) << QSize(400, 300);
    QTest::newRow("above every screen") << QPoint(100, -2000) << QSize(400, 300);
    // A window 400 wide at -390 reaches 10 pixels into a screen that begins at 0, with its top 20
    // pixels above the edge. Some of it is in sight, but too little to take hold of.
    QTest::newRow("only the frame's corner in sight") << QPoint(-390, -20) << QSize(400, 300);
    QTest::newRow("larger than the screen") << QPoint(5000, 5000) << QSize(9000, 9000);
}

void TestMainWindow::aPlaceOnNoScreenIsCentred()
{
    QFETCH(QPoint, position);
    QFETCH(QSize, size);
    writeTestFile(setup_.folder().path("Config.cfg"),
                  QString("[Window]\r\nLeft=%1\r\nTop=%2\r\nWidth=%3\r\nHeight=%4\r\n")
                      .arg(position.x())
                      .arg(position.y())
                      .arg(size.width())
                      .arg(size.height())
                      .toLatin1());
    MainWindow window(testFolder(), testClock());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect area = window.screen()->availableGeometry();
    // The frame has to fit in the area left free by panels, so the title bar can be reached. For
    // the size of 9000 by 9000 this holds only if the window was made smaller.
    QVERIFY(area.contains(window.frameGeometry()));
    // The distance adds the horizontal and the vertical offset. A few pixels are allowed, as the
    // frame's borders and rounding move the centre.
    QVERIFY2((window.frameGeometry().center() - area.center()).manhattanLength() <= 40,
             qPrintable(QString("%1,%2").arg(window.frameGeometry().center().x()).arg(window.frameGeometry().center().y())));
    // boundedTo takes the smaller value of each side, so the two are equal exactly when the window
    // is no wider and no higher than was asked for.
    QCOMPARE(window.size(), size.boundedTo(window.size()));
    // A size that fits on the screen has to be kept to the pixel, although the place was not.
    if (size.width() < area.width())
        QCOMPARE(window.size(), size);
}

void TestMainWindow::minimiseWithoutNotificationAreaStaysReachable()
{
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable()); // the offscreen platform has none
    MainWindow window(testFolder(), testClock());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Where there is a notification area a minimised window can hide in it. Without one, hiding
    // would leave no way back, so the window has to stay visible as a minimised one.
    window.showMinimized();
    QTest::qWait(50);
    QVERIFY(window.isVisible());
    window.bringToFront();
    QVERIFY(window.isVisible());
    QVERIFY(!window.isMinimized());
}

// --minimized where the desktop has no notification area (the desktop tests
// start it with one).
void TestMainWindow::startsMinimisedWithoutNotificationArea()
{
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    MainWindow window(testFolder(), testClock());
    window.showMinimizedAtStart();
    QVERIFY(window.isVisible());
    // Visible and minimised at once: Qt counts a minimised window as visible, and a hidden one
    // could not be reached here.
    QVERIFY(window.isMinimized());
    window.bringToFront();
    QVERIFY(window.isVisible());
    QVERIFY(!window.isMinimized());
}

void TestMainWindow::keyboardShortcuts_data()
{
    QTest::addColumn<QString>("focus");  // where the focus is: the list or the filter field
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QStringList>("done");
    // An empty list means that the key does none of the things the test looks for.
    const QStringList nothing;
    QTest::newRow("Ctrl+N in the list") << "list" << QKeySequence("Ctrl+N") << QStringList{"dialog ''"};
    QTest::newRow("Ctrl+N in the filter") << "filter" << QKeySequence("Ctrl+N") << QStringList{"dialog ''"};
    QTest::newRow("Enter in the list") << "list" << QKeySequence(Qt::Key_Return) << QStringList{"dialog 'Bread'"};
    QTest::newRow("keypad Enter in the list") << "list" << QKeySequence(Qt::Key_Enter) << QStringList{"dialog 'Bread'"};
    QTest::newRow("F2 in the list") << "list" << QKeySequence(Qt::Key_F2) << QStringList{"dialog 'Bread'"};
    QTest::newRow("Enter in the filter") << "filter" << QKeySequence(Qt::Key_Return) << nothing;
    QTest::newRow("F2 in the filter") << "filter" << QKeySequence(Qt::Key_F2) << nothing;
    QTest::newRow("Delete in the list") << "list" << QKeySequence(Qt::Key_Delete) << QStringList{"Bread deleted"};
    // The field holds "rea" with the cursor at the front, so Delete takes the r and leaves "ea";
    // the task stays.
    QTest::newRow("Delete in the filter") << "filter" << QKeySequence(Qt::Key_Delete) << QStringList{"filter 'ea'"};
    QTest::newRow("Ctrl+H in the list") << "list" << QKeySequence("Ctrl+H") << QStringList{"completed hidden"};
    QTest::newRow("Ctrl+H in the filter") << "filter" << QKeySequence("Ctrl+H") << QStringList{"completed hidden"};
    QTest::newRow("Ctrl+F in the list") << "list" << QKeySequence("Ctrl+F") << QStringList{"focus in filterEdit"};
    QTest::newRow("Ctrl+Q in the list") << "list" << QKeySequence("Ctrl+Q") << QStringList{"asked to quit"};
    QTest::newRow("Ctrl+Q in the filter") << "filter" << QKeySequence("Ctrl+Q") << QStringList{"asked to quit"};
    // Esc does two things, given in the order in which the test collects them.
    QTest::newRow("Esc in the filter") << "filter" << QKeySequence(Qt::Key_Escape)
                                       << QStringList{"filter ''", "focus in taskList"};
}

// Each key does its command, and only that, from where it acts.
void TestMainWindow::keyboardShortcuts()
{
    QFETCH(QString, focus);
    QFETCH(QKeySequence, keys);
    QFETCH(QStringList, done);
    addTask("a.tsk", "Apples", true, "Low");
    addTask("b.tsk", "Bread", false, "Low");
    MainWindow window(testFolder(), testClock());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QLineEdit *filter = filterOf(window);
    if (focus == "filter") {
        // Bread is shown and selected, which a key that reached the list would act on.
        filter->setText("rea");
        filter->setCursorPosition(0);
        filter->setFocus();
        QCOMPARE(titles(window), QStringList{"Bread"});
    } else {
        listOf(window)->setFocus();
        // Bread is the second row and Apples the first, which is selected from the start. A key
        // that acted on the first row by mistake would show below.
        selectRow(window, 1);
    }
    QCOMPARE(selectedTitle(window), QString("Bread"));
    const QString startText = filter->text();
    // Kept from before the key is sent, so that a change of focus can be told afterwards.
    QWidget *focused = QApplication::focusWidget();
    QCOMPARE(focused, focus == "filter" ? static_cast<QWidget *>(filter) : listOf(window));

    // Collects every effect it knows of and not just the expected one, so a key that does two
    // things fails the comparison at the end. The order of the checks below is the order that the
    // data rows use.
    QStringList happened;
    // Nothing is expected to block for Ctrl+Q: its question goes to the MessageBox record, which
    // is read further down, and no task dialog opens.
    const QString dialog = taskDialogDuring([&] { QTest::keySequence(focused, keys); });
    if (dialog != "no dialog") {
        happened.append("dialog '" + dialog + "'");
        // No window manager gives the window back its activation.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    if (!QFile::exists(setup_.folder().path("Tasks/b.tsk")))
        happened.append("Bread deleted");
    if (filter->text() != startText)
        happened.append("filter '" + filter->text() + "'");
    if (action(window, "hideCompletedAction")->isChecked())
        happened.append("completed hidden");
    // A dialog took the focus and gave it back by now, so a difference here comes from the key
    // itself.
    if (QApplication::focusWidget() != focused)
        happened.append("focus in " + (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "nothing"));
    // Taken in each row, whether or not a question is expected, so a box that comes up by mistake
    // does not stay on the record.
    const QList<MessageBox::Record> asked = MessageBox::takeShownForTesting();
    if (asked.size() == 1 && asked.first().text == "Are you sure you want to quit?")
        happened.append("asked to quit");
    QCOMPARE(happened, done);
    // Apples was never selected, so its file must be there whatever the key did.
    QVERIFY(QFile::exists(setup_.folder().path("Tasks/a.tsk")));
    QVERIFY(window.isVisible());
}

void TestMainWindow::keysInTheMenuBarAreItsOwn_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Delete") << int(Qt::Key_Delete);
}

// After Alt the menu bar has the keys: Return opens the selected menu rather
// than the list's shortcut for the same key (Edit Task), and Delete deletes
// nothing.
void TestMainWindow::keysInTheMenuBarAreItsOwn()
{
    QFETCH(int, key);
    addTask("b.tsk", "Bread", false, "Low");
    MainWindow window(testFolder(), testClock());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    listOf(window)->setFocus();
    // With Bread selected, a key that got through to the list would show: Return would open its
    // dialog and Delete would remove its file.
    QCOMPARE(selectedTitle(window), QString("Bread"));
    // Alt pressed and released alone hands the keyboard to the menu bar. The focus moves in its
    // own time and is waited for before the next key is sent.
    QTest::keyClick(listOf(window), Qt::Key_Alt);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(window.menuBar()));
    QMenu *tasks = find<QMenu>(&window, "tasksMenu");
    QCOMPARE(window.menuBar()->activeAction(), tasks->menuAction());

    const QString dialog = taskDialogDuring([&] { QTest::keyClick(window.menuBar(), Qt::Key(key)); });
    QCOMPARE(dialog, QString("no dialog"));
    QVERIFY(QFile::exists(setup_.folder().path("Tasks/b.tsk")));
    // Return and Enter open the menu that is active; Delete has nothing to do in the menu bar, so
    // the menu is not expected then.
    if (key != Qt::Key_Delete)
        QTRY_VERIFY(tasks->isVisible());
}

// Typing narrows the list to the tasks whose title or details hold the text;
// the count of tasks shown is beside the field and its description; an
// empty result says so quietly. Filtering writes nothing.
void TestMainWindow::filterAsYouType()
{
    addTask("a.tsk", "Buy stamps", false, "Low", "at the post office");
    addTask("b.tsk", "Call the office", true, "Normal");
    addTask("c.tsk", "Water plants", false, "High", "the Ficus");
    MainWindow window(testFolder(), testClock());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Taken once the window is up, so that what follows is measured against a folder the window
    // has already read.
    const QStringList files = folderSnapshot();
    auto *list = find<TaskListView>(&window, "taskList");
    QLineEdit *filter = filterOf(window);
    auto *count = find<QLabel>(&window, "filterCountLabel");
    QVERIFY(!count->isVisible());
    QCOMPARE(filter->accessibleDescription(), QString());

    QTest::keySequence(list, QKeySequence("Ctrl+F"));
    QCOMPARE(QApplication::focusWidget(), filter);
    QTest::keyClicks(filter, "OFFICE");
    // The first task holds the word in its details and the second in its title; neither has it in
    // capitals, so letter case does not count.
    QCOMPARE(titles(window), (QStringList{"Buy stamps", "Call the office"}));
    QVERIFY(count->isVisible());
    QCOMPARE(count->text(), QString("Tasks shown: 2"));
    QCOMPARE(filter->accessibleDescription(), QString("Tasks shown: 2"));
    // With Hide Completed.
    QTest::keySequence(filter, QKeySequence("Ctrl+H"));
    // Call the office is completed, so the filter and the hiding together leave one task, and the
    // count follows.
    QCOMPARE(titles(window), QStringList{"Buy stamps"});
    QCOMPARE(filter->accessibleDescription(), QString("Tasks shown: 1"));
    QTest::keySequence(filter, QKeySequence("Ctrl+H"));
    QCOMPARE(titles(window), (QStringList{"Buy stamps", "Call the office"}));

    // The letters go on from where the cursor is, so the field now holds "OFFICEs!", which no
    // title or details contain. The hint gives the text as it was typed.
    QTest::keyClicks(filter, "s!");
    QCOMPARE(titles(window), QStringList());
    QCOMPARE(list->accessibleDescription(), QString("No task holds “OFFICEs!”."));
    QCOMPARE(list->emptyHint(), list->accessibleDescription());
    QVERIFY(hintPixels(window) > 0);
    QCOMPARE(filter->accessibleDescription(), QString("Tasks shown: 0"));
    // Emptied by hand, the field shows every task again.
    filter->selectAll();
    QTest::keyClick(filter, Qt::Key_Backspace);
    QCOMPARE(titles(window), (QStringList{"Buy stamps", "Call the office", "Water plants"}));
    QCOMPARE(list->accessibleDescription(), QString());
    QVERIFY(!count->isVisible());
    QCOMPARE(filter->accessibleDescription(), QString());
    // The snapshot holds times as well as bytes and covers Config.cfg, so neither a rewrite with
    // the same bytes nor a filter kept in the settings would pass.
    QCOMPARE(folderSnapshot(), files);
}

// The task selected before the filter hid it is selected again when the
// filter shows it, by Esc or by emptying the field; a task chosen in the
// filtered list stays selected.
void TestMainWindow::filterKeepsTheSelectedTask()
{
    // The keys are padded to two digits, 00.tsk to 39.tsk, so that key order is number order. The
    // word in the details splits the tasks in halves that the titles do not show.
    for (int i = 0; i < 40; ++i)
        addTask(QString("%1.tsk").arg(i, 2, 10, QChar('0')), QString("Task %1").arg(i), false, "Low",
                i % 2 ? "odd" : "even");
    MainWindow window(testFolder(), testClock());
    window.show();
    window.resize(500, 300);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTableView *list = listOf(window);
    QLineEdit *filter = filterOf(window);
    // True when the current cell lies wholly inside the visible part of the list; a cell cut off
    // at the edge does not count.
    const auto inSight = [list] { return list->viewport()->rect().contains(list->visualRect(list->currentIndex())); };
    selectRow(window, 31);
    list->scrollTo(list->currentIndex());
    QCOMPARE(selectedTitle(window), QString("Task 31"));

    filter->setFocus();
    QTest::keyClicks(filter, "task 3");
    // Eleven titles hold "task 3": Task 3 itself and Task 30 to Task 39. Task 31 is among them, so
    // the selection need not move.
    QCOMPARE(titles(window).size(), 11);
    QCOMPARE(selectedTitle(window), QString("Task 31"));
    QVERIFY(inSight());
    // Hidden: another task stands in, and the list still has a current row.
    QTest::keyClicks(filter, "0");
    // With "task 30" in the field Task 31 is hidden and another row has to be selected, but the
    // user did not choose it.
    QCOMPARE(titles(window), QStringList{"Task 30"});
    QCOMPARE(selectedTitle(window), QString("Task 30"));
    QCOMPARE(list->currentIndex().row(), 0);
    QTest::keyClick(filter, Qt::Key_Backspace);
    QCOMPARE(selectedTitle(window), QString("Task 31"));
    QTest::keyClicks(filter, "0");
    // Esc both empties the field and gives the focus to the list. It is pressed while Task 31 is
    // hidden, so the remembered task has to come back this way too.
    QTest::keyClick(filter, Qt::Key_Escape);
    QCOMPARE(filter->text(), QString());
    QCOMPARE(titles(window).size(), 40);
    QCOMPARE(selectedTitle(window), QString("Task 31"));
    QCOMPARE(QApplication::focusWidget(), list);
    QVERIFY(inSight());

    // Chosen in the filtered list, through the details.
    filter->setFocus();
    // Twenty tasks have "even" in their details. Task 31 is odd and hidden, so the first row, Task
    // 0, stands in.
    QTest::keyClicks(filter, "EVEN");
    QCOMPARE(titles(window).size(), 20);
    QCOMPARE(selectedTitle(window), QString("Task 0"));
    // The rows shown are Task 0, 2, 4 and so on, so row 2 is Task 4. This is a choice by the user
    // and replaces the remembered Task 31.
    selectRow(window, 2);
    QCOMPARE(selectedTitle(window), QString("Task 4"));
    filter->selectAll();
    QTest::keyClick(filter, Qt::Key_Delete);
    QCOMPARE(titles(window).size(), 40);
    // The same task is at row 4 of the full list and was at row 2 of the filtered one: the
    // selection follows the task and not the row number.
    QCOMPARE(selectedTitle(window), QString("Task 4"));
    QVERIFY(inSight());
}

// A task the filter hides is shown when the window is to select it: a task
// just made, or one a notification opens.
void TestMainWindow::taskHiddenByTheFilterIsShownWhenSelected()
{
    addTask("a.tsk", "Apples", false, "Low");
    addTask("b.tsk", "Bread", false, "Low");
    MainWindow window(testFolder(), testClock());
    window.show();
    filterOf(window)->setText("apple");
    QCOMPARE(titles(window), QStringList{"Apples"});
    // The filter "apple" hides b.tsk, so it has to be cleared before the task can be selected.
    window.showTask("b.tsk");
    QCOMPARE(filterOf(window)->text(), QString());
    QCOMPARE(selectedTitle(window), QString("Bread"));

    filterOf(window)->setText("bread");
    onNextModal([](QWidget *dialog) {
        find<QLineEdit>(dialog, "titleEdit")->setText("Cheese");
        find<QPushButton>(dialog, "okButton")->click();
    });
    // The new title does not hold "bread", so without clearing the filter the task just made would
    // be out of sight.
    action(window, "newTaskAction")->trigger();
    QCOMPARE(filterOf(window)->text(), QString());
    QCOMPARE(selectedTitle(window), QString("Cheese"));
    // A task the filter shows leaves it as it is.
    filterOf(window)->setText("e");
    // Bread holds an e, so the task is on show already and the user's filter has to stay.
    window.showTask("b.tsk");
    QCOMPARE(filterOf(window)->text(), QString("e"));
    QCOMPARE(selectedTitle(window), QString("Bread"));
}

// A click on a header sorts by its column, a second reverses the order, a
// third brings back the key order. Each choice is kept in Config.cfg, for the
// next start; no task file is written, and the selected task stays selected.
void TestMainWindow::headerClicksSortAndAreRemembered()
{
    addTask("a.tsk", "Bread", false, "Normal");
    addTask("b.tsk", "Apples", true, "High");
    addTask("c.tsk", "Cheese", false, "Low");
    // A section of another kind, which must stay in front and unchanged while [View] is added
    // after it and rewritten with each click.
    writeTestFile(setup_.folder().path("Config.cfg"), "[PopUp]\r\nInterval=30\r\n");
    const QStringList files = folderSnapshot().filter("/Tasks/");
    MainWindow window(testFolder(), testClock());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QHeaderView *header = listOf(window)->horizontalHeader();
    // Cheese is selected by its place in the key order; after each click below it is looked for by
    // title, wherever it has moved.
    selectRow(window, 2);
    // A click and what has to be true after it. Each click builds on the state left by the one
    // before, so the order of the list counts.
    struct Click {
        int column;
        QStringList titles;
        int indicator;
        Qt::SortOrder order;
        QByteArray config;
    };
    // Ascending priority puts High before Normal before Low, which is no alphabetical order:
    // Apples, Bread, Cheese. The third click on the column takes the sort away, leaving an empty
    // SortColumn and section -1. A click on another column starts ascending again. Under Completed
    // the two open tasks come first, in key order, and then the completed one.
    const QList<Click> clicks{
        {TaskListModel::PriorityColumn, {"Apples", "Bread", "Cheese"}, TaskListModel::PriorityColumn,
         Qt::AscendingOrder, "[View]\r\nSortColumn=Priority\r\nSortOrder=Ascending\r\n"},
        {TaskListModel::PriorityColumn, {"Cheese", "Bread", "Apples"}, TaskListModel::PriorityColumn,
         Qt::DescendingOrder, "[View]\r\nSortColumn=Priority\r\nSortOrder=Descending\r\n"},
        {TaskListModel::PriorityColumn, {"Bread", "Apples", "Cheese"}, -1, Qt::AscendingOrder,
         "[View]\r\nSortColumn=\r\nSortOrder=Ascending\r\n"},
        {TaskListModel::CompletedColumn, {"Bread", "Cheese", "Apples"}, TaskListModel::CompletedColumn,
         Qt::AscendingOrder, "[View]\r\nSortColumn=Completed\r\nSortOrder=Ascending\r\n"},
        {TaskListModel::TitleColumn, {"Apples", "Bread", "Cheese"}, TaskListModel::TitleColumn, Qt::AscendingOrder,
         "[View]\r\nSortColumn=Title\r\nSortOrder=Ascending\r\n"},
        {TaskListModel::TitleColumn, {"Cheese", "Bread", "Apples"}, TaskListModel::TitleColumn, Qt::DescendingOrder,
         "[View]\r\nSortColumn=Title\r\nSortOrder=Descending\r\n"},
    };
    for (const Click &click : clicks) {
        clickHeader(window, click.column);
        QCOMPARE(titles(window), click.titles);
        QCOMPARE(header->sortIndicatorSection(), click.indicator);
        QCOMPARE(header->sortIndicatorOrder(), click.order);
        // The whole file is compared after each click, so the choice is stored at once and not
        // when the window closes, and no second [View] section piles up.
        QCOMPARE(readTestFile(setup_.folder().path("Config.cfg")),
                 "[PopUp]\r\nInterval=30\r\n" + click.config);
        QCOMPARE(selectedTitle(window), QString("Cheese"));
    }
    QCOMPARE(folderSnapshot().filter("/Tasks/"), files);

    // Built while the first window still exists and was never closed, so it can know the last
    // choice only from the file.
    MainWindow restarted(testFolder(), testClock());
    QCOMPARE(titles(restarted), (QStringList{"Cheese", "Bread", "Apples"}));
    QCOMPARE(listOf(restarted)->horizontalHeader()->sortIndicatorSection(), int(TaskListModel::TitleColumn));
    QCOMPARE(listOf(restarted)->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
}

void TestMainWindow::sortIsReadFromTheSettings_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<bool>("withDue");
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QStringList>("shown");
    // The keys a, b and c belong to Bread, Apples and Cheese. This order differs from the orders
    // by title and by priority, so a sort that was not applied can be told from one that was.
    const QStringList keyOrder{"Bread", "Apples", "Cheese"};
    QTest::newRow("no file") << QByteArray() << false << -1 << Qt::AscendingOrder << keyOrder;
    QTest::newRow("title, descending")
        << QByteArray("[View]\r\nSortColumn=Title\r\nSortOrder=Descending\r\n") << false
        << int(TaskListModel::TitleColumn) << Qt::DescendingOrder << QStringList{"Cheese", "Bread", "Apples"};
    QTest::newRow("any letter case, blanks")
        << QByteArray("[view]\nsortorder = ascending \nsortcolumn= priority\n") << false
        << int(TaskListModel::PriorityColumn) << Qt::AscendingOrder << QStringList{"Apples", "Bread", "Cheese"};
    QTest::newRow("completed")
        << QByteArray("[View]\nSortColumn=Completed\nSortOrder=Descending\n") << false
        << int(TaskListModel::CompletedColumn) << Qt::DescendingOrder << QStringList{"Apples", "Bread", "Cheese"};
    // A column without a readable order does not sort ascending by default: both values have to be
    // right, or the list stays in key order.
    QTest::newRow("no order") << QByteArray("[View]\nSortColumn=Title\n") << false << -1 << Qt::AscendingOrder
                              << keyOrder;
    QTest::newRow("an order that cannot be read")
        << QByteArray("[View]\nSortColumn=Title\nSortOrder=Sideways\n") << false << -1 << Qt::AscendingOrder
        << keyOrder;
    QTest::newRow("a column that does not exist")
        << QByteArray("[View]\nSortColumn=Colour\nSortOrder=Ascending\n") << false << -1 << Qt::AscendingOrder
        << keyOrder;
    QTest::newRow("no column") << QByteArray("[View]\nSortColumn=\nSortOrder=Descending\n") << false << -1
                               << Qt::AscendingOrder << keyOrder;
    QTest::newRow("a number") << QByteArray("[View]\nSortColumn=2\nSortOrder=Ascending\n") << false << -1
                              << Qt::AscendingOrder << keyOrder;
    // A sort by Due takes hold only when a task has a due. Otherwise the list opens unsorted,
    // although the setting is well formed.
    QTest::newRow("due, while no task has one")
        << QByteArray("[View]\nSortColumn=Due\nSortOrder=Descending\n") << false << -1 << Qt::AscendingOrder
        << keyOrder;
    // Descending gives Cheese, due on 3 May, before Bread, due on 2 May; Apples has no due and
    // comes last.
    QTest::newRow("due") << QByteArray("[View]\nSortColumn=Due\nSortOrder=Descending\n") << true
                         << int(TaskListModel::DueColumn) << Qt::DescendingOrder
                         << QStringList{"Cheese", "Bread", "Apples"};
    QTest::newRow("another section") << QByteArray("[List]\nSortColumn=Title\nSortOrder=Ascending\n") << false
                                     << -1 << Qt::AscendingOrder << keyOrder;
    // The length of 28 is given because the bytes hold a zero, at which a plain string would end.
    QTest::newRow("garbage") << QByteArray("\xff\xfe[View\r\nSortColumn\x00=Title\r\n", 28) << false << -1
                             << Qt::AscendingOrder << keyOrder;
}

// What Config.cfg says, and where it says nothing readable the key order;
// reading it writes nothing.
void TestMainWindow::sortIsReadFromTheSettings()
{
    QFETCH(QByteArray, config);
    QFETCH(bool, withDue);
    QFETCH(QStringList, shown);
    // Two tasks get a due when the row asks for it, while b.tsk never has one, so a list with and
    // without dues is sorted too.
    testStore().writeTask({"a.tsk", "Bread", false, "Normal", withDue ? std::optional<QString>("2024-05-02") : std::nullopt}, "");
    addTask("b.tsk", "Apples", true, "High");
    testStore().writeTask({"c.tsk", "Cheese", false, "Low", withDue ? std::optional<QString>("2024-05-03") : std::nullopt}, "");
    if (!config.isNull())
        writeTestFile(setup_.folder().path("Config.cfg"), config);
    const QStringList files = folderSnapshot();
    MainWindow window(testFolder(), testClock());
    // QTEST takes the expected value from the data column named as its second argument, which is
    // why column and order are not fetched above.
    QTEST(listOf(window)->horizontalHeader()->sortIndicatorSection(), "column");
    QTEST(listOf(window)->horizontalHeader()->sortIndicatorOrder(), "order");
    QCOMPARE(titles(window), shown);
    QCOMPARE(folderSnapshot(), files);
}

// Every kind of change, made anywhere, changes the rows it concerns and no
// other: the other rows keep their indexes, nothing is read afresh, and the
// user's place in the list stays.
void TestMainWindow::everyChangeTouchesOnlyItsOwnRow_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("hideCompleted");
    QTest::addColumn<QString>("title");  // of the changed row afterwards, or empty when it went
    QTest::addColumn<bool>("completed"); // the same
    QTest::addColumn<int>("rowsGone");   // rows the list no longer shows
    QTest::newRow("a tick") << "tick" << false << "Task 0010" << true << 0;
    // No row goes: a task ticked in this window stays on show until the completed ones are hidden
    // afresh.
    QTest::newRow("a tick, Hide Completed on") << "tick" << true << "Task 0010" << true << 0;
    QTest::newRow("a save in the dialog") << "edit" << false << "Edited" << false << 0;
    QTest::newRow("a new task from the dialog") << "new" << false << "Brand new" << false << 0;
    QTest::newRow("a delete") << "delete" << false << "" << false << 1;
    QTest::newRow("a change from outside") << "outside" << false << "Changed elsewhere" << false << 0;
    QTest::newRow("Mark completed") << "mark completed" << false << "Task 0010" << true << 0;
    QTest::newRow("Mark completed, Hide Completed on") << "mark completed" << true << "Task 0010" << true << 0;
    // One task in ten is completed, which makes 100 of the 1000.
    QTest::newRow("Hide Completed") << "hide completed" << false << "" << false << 100;
}

void TestMainWindow::everyChangeTouchesOnlyItsOwnRow()
{
    QFETCH(QString, change);
    QFETCH(bool, hideCompleted);
    QFETCH(QString, title);
    QFETCH(bool, completed);
    QFETCH(int, rowsGone);
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    // A thousand tasks; every tenth completed, but not the one that changes.
    constexpr int kTasks = 1000;
    // The number is padded to 13 digits, as in 20240000000000010.tsk for task 10, so key order is
    // number order. Completed are 5, 15 and so on up to 995, a hundred in all; task 10, which the
    // test changes, is pending.
    for (int i = 0; i < kTasks; ++i) {
        const QString key = QString("2024%1.tsk").arg(i, 13, 10, QChar('0'));
        writeTestFile(testStore().filePath(key), QString("[Task]\r\nTitle=Task %1\r\nCompleted=%2\r\nPriority=Normal\r\n")
                                                     .arg(i, 4, 10, QChar('0'))
                                                     .arg(i % 10 == 5 ? 1 : 0)
                                                     .toUtf8());
        writeTestFile(testStore().detailsPath(key), "details");
    }
    MainWindow window(testFolder(), testClock());
    window.resize(600, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (hideCompleted)
        action(window, "hideCompletedAction")->trigger();
    QTableView *list = listOf(window);
    QAbstractItemModel *shown = shownOf(window);
    // The testers follow the signals of both models and fail the test when rows, indexes or
    // parents do not agree with them, for instance when a row goes without being announced.
    QAbstractItemModelTester shownTester(shown, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester tasksTester(window.taskModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Goes from a key to the row on show, or -1 when the task is not shown. It searches afresh
    // each time, as rows move when others come and go.
    const auto shownRowOf = [shown](const QString &key) {
        for (int row = 0; row < shown->rowCount(); ++row) {
            if (shown->index(row, 0).data(TaskListModel::KeyRole).toString() == key)
                return row;
        }
        return -1;
    };
    // The key of task 10, written as the loop above writes it.
    const QString changed = QString("2024%1.tsk").arg(10, 13, 10, QChar('0'));
    // The user's place: a row in the middle, in sight; the changed row when
    // the command acts on the selected one.
    const bool selectsChanged = change == "edit" || change == "delete";
    // Task 500 is pending as well, so it is on show whether or not completed tasks are hidden, and
    // it is far from the changed row at 10.
    const QString chosen = selectsChanged ? changed : window.taskModel()->rows().at(500).key;
    selectRow(window, shownRowOf(chosen));
    list->scrollTo(shown->index(shownRowOf(chosen), 0), QAbstractItemView::PositionAtCenter);
    const int scroll = list->verticalScrollBar()->value();
    // A persistent index follows its row when others are inserted or removed and turns invalid
    // when its own row goes. The key kept beside it tells later whether it still leads to the same
    // task; rows taken out and put back would lose theirs.
    QList<QPair<QPersistentModelIndex, QString>> before;
    for (int row = 0; row < shown->rowCount(); ++row)
        before.append({shown->index(row, TaskListModel::TitleColumn),
                       shown->index(row, 0).data(TaskListModel::KeyRole).toString()});
    QSignalSpy shownResets(shown, &QAbstractItemModel::modelReset);
    QSignalSpy tasksResets(window.taskModel(), &QAbstractItemModel::modelReset);
    // Set up after the window has loaded, so the reading of the folder at the start is not counted
    // among the files opened by the change.
    FolderEvents opened(testFolder().tasksFolder());
    QVERIFY(opened.isWatching());

    QString expectedKey = changed;
    if (change == "tick") {
        TaskListModel::toggleCompleted(shown, shownRowOf(changed));
    } else if (change == "edit") {
        onNextModal([](QWidget *dialog) {
            find<QLineEdit>(dialog, "titleEdit")->setText("Edited");
            find<QPushButton>(dialog, "okButton")->click();
        });
        action(window, "editTaskAction")->trigger();
    } else if (change == "new") {
        onNextModal([](QWidget *dialog) {
            find<QLineEdit>(dialog, "titleEdit")->setText("Brand new");
            find<QPushButton>(dialog, "okButton")->click();
        });
        action(window, "newTaskAction")->trigger();
        // The program chose the key. The test takes the last one the store lists, which has to be
        // the new one for the checks below to hold.
        expectedKey = testStore().enumerateTasks().last();
    } else if (change == "delete") {
        action(window, "deleteTaskAction")->trigger();
    } else if (change == "outside") {
        writeTestFile(testStore().filePath(changed), "[Task]\r\nTitle=Changed elsewhere\r\nPriority=Normal\r\n");
        // This change comes from outside the window and reaches it through the watcher, so it is
        // waited for, unlike the commands, which are done when they return.
        QTRY_COMPARE(shown->index(shownRowOf(changed), TaskListModel::TitleColumn).data().toString(), title);
    } else if (change == "mark completed") {
        window.taskChanges()->setCompleted(changed, true);
    } else if (change == "hide completed") {
        action(window, "hideCompletedAction")->trigger();
    }
    // The program's own writes come back from the folder as nothing new.
    QTest::qWait(2 * FolderWatcher::kSettleMs);

    QCOMPARE(shownResets.count(), 0);
    QCOMPARE(tasksResets.count(), 0);
    // When the hiding was on from the start, the 100 completed tasks are gone already; rowsGone
    // counts what the change itself took. After Hide Completed that is 1000 - 100 = 900, after a
    // delete 999 and after a new task 1001.
    QCOMPARE(shown->rowCount(), kTasks + (change == "new" ? 1 : 0) - rowsGone - (hideCompleted ? 100 : 0));
    int kept = 0;
    for (const auto &[index, key] : std::as_const(before)) {
        if (!index.isValid())
            continue; // no longer shown
        QCOMPARE(index.sibling(index.row(), 0).data(TaskListModel::KeyRole).toString(), key);
        ++kept;
    }
    // Each row on show, apart from a new one, has to be one that was there before: 999 indexes
    // live on after a delete, 900 after Hide Completed. Rows removed and inserted again would make
    // the number too small.
    QCOMPARE(kept, shown->rowCount() - (change == "new" ? 1 : 0));
    if (!title.isEmpty()) {
        const int row = shownRowOf(expectedKey);
        QVERIFY(row >= 0);
        QCOMPARE(shown->index(row, TaskListModel::TitleColumn).data().toString(), title);
        QCOMPARE(completedAt(window, row), completed);
    } else if (change == "delete") {
        QCOMPARE(shownRowOf(changed), -1);
        QVERIFY(!QFile::exists(testStore().filePath(changed)));
    }
    // No other task's profile file was opened; Hide Completed opens none.
    for (const QString &name : opened.take()) {
        if (name.endsWith(".tsk"))
            QCOMPARE(name, change == "hide completed" ? QString() : expectedKey);
    }
    // The user's place stays: the chosen row (the one made, after a new
    // task; the one that took the deleted one's place) and the scroll.
    const QString current = list->currentIndex().siblingAtColumn(0).data(TaskListModel::KeyRole).toString();
    // After the delete of task 10, row 10 of the tasks is task 11, the one that moved up.
    if (change == "new")
        QCOMPARE(current, expectedKey);
    else if (change == "delete")
        QCOMPARE(current, window.taskModel()->rows().at(10).key);
    else
        QCOMPARE(current, chosen);
    QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
    // A new task is selected and may scroll into sight, and Hide Completed takes 50 rows from
    // above task 500, so the scroll value is compared for the other changes only.
    if (change != "new" && change != "hide completed")
        QCOMPARE(list->verticalScrollBar()->value(), scroll);
}

// However a weekly task due today at 09:00 is completed at 08:00, it comes
// back due next week, still pending, with one write of its file, and its
// row alone changes.
void TestMainWindow::completingARepeatingTaskMovesItOn_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a click on its check box") << "tick";
    QTest::newRow("Space") << "space";
    QTest::newRow("Mark completed in a notification") << "notification";
    QTest::newRow("the dialog's Completed box and OK") << "dialog";
}

void TestMainWindow::completingARepeatingTaskMovesItOn()
{
    QFETCH(QString, how);
    // The clock is fixed an hour before the task is due, so the next date can be written out below
    // and does not depend on the day of the test run.
    setTestClock([] { return QDateTime(QDate(2027, 1, 4), QTime(8, 0)); });
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    addTask("a.tsk", "Before", false, "Low");
    writeTestFile(testStore().filePath("b.tsk"),
                  "[Task]\r\nTitle=Water the plants\r\nCompleted=0\r\nPriority=Normal\r\nDue=2027-01-04 09:00\r\n"
                  "Repeat=FREQ=WEEKLY\r\nReminded=2027-01-04 09:00\r\n");
    writeTestFile(testStore().detailsPath("b.tsk"), "Both balconies");
    MainWindow window(testFolder(), testClock());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    selectRow(window, 1);
    QSignalSpy resets(shownOf(window), &QAbstractItemModel::modelReset);
    // Saves that end by moving a finished file into place give one IN_MOVED_TO each, so the names
    // collected are the files saved, one for each save.
    FolderEvents saved(testFolder().tasksFolder(), IN_MOVED_TO);
    if (how == "tick") {
        setChecked(window, 1, true);
    } else if (how == "space") {
        listOf(window)->setFocus();
        QTest::keyClick(listOf(window), Qt::Key_Space);
    } else if (how == "notification") {
        window.taskChanges()->setCompleted("b.tsk", true);
    } else if (how == "dialog") {
        onNextModal([](QWidget *dialog) {
            find<QCheckBox>(dialog, "completedCheck")->setChecked(true);
            find<QPushButton>(dialog, "okButton")->click();
        });
        action(window, "editTaskAction")->trigger();
    }
    // One week after 4 January is 11 January, at the same time of day. Completed stays 0, and the
    // Reminded line, which belonged to the old date, is gone.
    QCOMPARE(readTestFile(testStore().filePath("b.tsk")),
             QByteArray("[Task]\r\nTitle=Water the plants\r\nCompleted=0\r\nPriority=Normal\r\nDue=2027-01-11 09:00\r\n"
                        "Repeat=FREQ=WEEKLY\r\n"));
    QCOMPARE(readTestFile(testStore().detailsPath("b.tsk")), QByteArray("Both balconies"));
    // One save of the profile and no other: a first write with Completed=1, or a write of the
    // details, would add a name.
    QCOMPARE(saved.take(), QStringList{"b.tsk"});
    QCOMPARE(completedAt(window, 1), false);
    // Read through DueRole as a date and time, so the check does not depend on how the list words
    // it.
    QCOMPARE(shownOf(window)->index(1, TaskListModel::DueColumn).data(TaskListModel::DueRole).toDateTime(),
             QDateTime(QDate(2027, 1, 11), QTime(9, 0)));
    QCOMPARE(resets.count(), 0);
    // The tick is all the row says; the status bar, heard too, tells the new due.
    QCOMPARE(window.statusText(),
             "“Water the plants” is due again " + DueText::shown(QDateTime(QDate(2027, 1, 11), QTime(9, 0)),
                                                                  QDate(2027, 1, 4)) + ".");
}

// The list's Snooze choices write when the reminder comes again; the row
// shows it, with its repeat, also to a screen reader.
void TestMainWindow::snoozeFromTheListIsKeptAndShown_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("until");
    // Counted from the fixed clock at 08:00 on 4 January, and not from the due, which is a day
    // earlier: ten minutes give 08:10 and an hour gives 09:00. Tomorrow has its own time of day.
    QTest::newRow("10 minutes") << "10 minutes" << "2027-01-04 08:10";
    QTest::newRow("1 hour") << "1 hour" << "2027-01-04 09:00";
    QTest::newRow("tomorrow") << "Tomorrow (at 09:00)" << "2027-01-05 09:00";
}

void TestMainWindow::snoozeFromTheListIsKeptAndShown()
{
    QFETCH(QString, choice);
    QFETCH(QString, until);
    // Dates and times are worded by the default locale, so it is fixed to give the same texts on
    // each machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // A failed QCOMPARE returns from the function at once; the guard puts the locale back in that
    // case too.
    const auto restoreLocale = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
    setTestClock([] { return QDateTime(QDate(2027, 1, 4), QTime(8, 0)); });
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    addTask("a.tsk", "No due", false, "Low");
    writeTestFile(testStore().filePath("b.tsk"), "[Task]\r\nTitle=Rent\r\nCompleted=0\r\nPriority=Normal\r\n"
                                                 "Due=2027-01-03 09:00\r\nRepeat=FREQ=MONTHLY\r\n");
    MainWindow window(testFolder(), testClock());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *menu = window.findChild<QMenu *>("contextMenu");
    auto *snooze = window.findChild<QMenu *>("snoozeMenu");
    QVERIFY(menu && snooze);
    // Without a due there is nothing to snooze.
    selectRow(window, 0);
    // Says what Qt says when the menu is about to open, without opening it, as a menu on screen
    // would block the test. The window sets the state of Snooze at that moment, so the signal is
    // given again after the other task is selected.
    emit menu->aboutToShow();
    QVERIFY(!snooze->isEnabled());
    selectRow(window, 1);
    emit menu->aboutToShow();
    QVERIFY(snooze->isEnabled());
    // If no entry had this text, nothing would be triggered and the check of the file below would
    // fail.
    for (QAction *item : snooze->actions()) {
        if (item->text() == choice)
            item->trigger();
    }
    // The snooze is written as the last line of the profile, in the same form as a due.
    QVERIFY(readTestFile(testStore().filePath("b.tsk")).endsWith("Snoozed=" + until.toUtf8() + "\r\n"));
    const QModelIndex due = shownOf(window)->index(1, TaskListModel::DueColumn);
    const QDate today(2027, 1, 4);
    // The text comes from the data rows and is a valid time, so there is a value to take.
    const QString untilShown = DueText::shown(*DueTime::read(until), today);
    // The sign is the circling arrow that marks a repeating task.
    QVERIFY2(due.data().toString().contains("\u21bb"), qPrintable(due.data().toString()));
    QVERIFY2(due.data().toString().endsWith("(snoozed until " + untilShown + ")"), qPrintable(due.data().toString()));
    // A screen reader gets words where the list shows a sign. The due of 3 January lies before the
    // fixed day, which makes the task overdue, and the snooze does not hide that.
    QCOMPARE(due.data(Qt::AccessibleTextRole).toString(),
             DueText::shown(QDateTime(QDate(2027, 1, 3), QTime(9, 0)), today)
                 + ", overdue, repeats every month, snoozed until " + untilShown);
}

int main(int argc, char **argv)
{
    TodoApplication app(argc, argv);
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
