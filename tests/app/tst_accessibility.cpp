#include "TaskDialogSaving.h"
#include "GuiSupport.h"

#include "app/MainWindow.h"
#include "app/Translations.h"
#include "tasklist/TaskListModel.h"
#include "tasklist/TaskChanges.h"
#include "widgets/Colors.h"
#include "widgets/LinkLabel.h"
#include "dialogs/ScheduleDialog.h"
#include "dialogs/SummaryWindow.h"
#include "dialogs/TaskDialog.h"
#include "store/LinkStyle.h"
#include "store/TaskStore.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleTableInterface>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTest>

#include <functional>

namespace {

QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// Every control that takes the focus has a name.
QStringList unnamedControls(const QWidget &window)
{
    QStringList unnamed;
    for (QWidget *control : window.findChildren<QWidget *>()) {
        if (control->focusPolicy() == Qt::NoFocus || !control->isVisibleTo(&window))
            continue;
        if (control->inherits("QScrollBar") || control->parentWidget()->inherits("QAbstractScrollArea"))
            continue; // parts of a text box or list, which carry the name
        if (accessible(control)->text(QAccessible::Name).isEmpty())
            unnamed.append(control->objectName());
    }
    return unnamed;
}

// The controls Tab reaches, in the order it reaches them.
QList<QWidget *> tabOrder(QWidget &window)
{
    QList<QWidget *> order;
    for (QWidget *next = window.nextInFocusChain(); next != &window; next = next->nextInFocusChain()) {
        if (next->focusPolicy() & Qt::TabFocus)
            order.append(next);
    }
    return order;
}

// The part of a control that can be seen inside its window: what neither the
// window nor a part that scrolls cuts off.
QRect shownPart(QWidget *control)
{
    if (!control->isVisible())
        return QRect();
    QRect shown = control->rect();
    for (QWidget *inner = control; !inner->isWindow(); inner = inner->parentWidget())
        shown = shown.translated(inner->pos()) & inner->parentWidget()->rect();
    return shown;
}

bool wholeInWindow(QWidget *control)
{
    return shownPart(control).size() == control->size();
}

QList<QObject *> labelledBy(QAccessibleInterface *control)
{
    QList<QObject *> labels;
    for (const auto &[label, relation] : control->relations(QAccessible::Label))
        labels.append(label->object());
    return labels;
}

// A dark colour scheme, as a desktop's dark theme gives it.
QPalette darkPalette()
{
    QPalette dark;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        dark.setColor(group, QPalette::Window, QColor(45, 45, 45));
        dark.setColor(group, QPalette::WindowText, QColor(230, 230, 230));
        dark.setColor(group, QPalette::Base, QColor(30, 30, 30));
        dark.setColor(group, QPalette::Text, QColor(240, 240, 240));
        dark.setColor(group, QPalette::Button, QColor(55, 55, 55));
        dark.setColor(group, QPalette::ButtonText, QColor(230, 230, 230));
        dark.setColor(group, QPalette::Highlight, QColor(38, 79, 120));
        dark.setColor(group, QPalette::HighlightedText, QColor(255, 255, 255));
    }
    return dark;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void init() { setup_.start(); }
    void cleanup() { setup_.finish(); }
    void taskListCells();
    void checkCellActionTicksTheTask();
    void conflictCopyCellsShowTheirMarkOnly();
    void taskListChildrenFollowTheView();
    void linksAreLinks();
    void controlsAreNamedByTheirLabels();
    void detailsTipIsAToolTip();
    void readableInADarkPalette();
    void duesReadAtAGlance_data();
    void duesReadAtAGlance();
    void highRowsAndOverdueMarksRead_data();
    void highRowsAndOverdueMarksRead();
    void windowsOpenInsideTheScreen();
    void fixedDialogsScrollWhenTheScreenIsTooSmall();
    void noTextIsCutOff_data();
    void noTextIsCutOff();
    void headersFit_data();
    void headersFit();
    void unbrandedWindowIsNamed();
    void editedTaskIsTheCurrentRowAfterTheDialog();
    void filterFieldSaysHowManyTasksShow();

private:
    WindowTestSetup setup_;
};

void TestAccessibility::taskListCells()
{
    testStore().writeTask({"a.tsk", "Call the printer service", true, "High"}, "Ask for Monday\nRoom 4");
    testStore().writeTask({"b.tsk", "Water the plants", false, "Low"}, "");
    MainWindow window(testFolder(), testClock());
    window.show();
    QAccessibleInterface *list = accessible(find<QTableView>(&window, "taskList"));
    QCOMPARE(list->text(QAccessible::Name), QString("Tasks"));
    QAccessibleTableInterface *table = list->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->columnCount(), 3); // no column for the task's key

    QAccessibleInterface *check = table->cellAt(0, TaskListModel::CompletedColumn);
    QCOMPARE(check->text(QAccessible::Name), QString("Completed"));
    QVERIFY(check->state().checkable);
    QVERIFY(check->state().checked);
    QVERIFY(!table->cellAt(1, TaskListModel::CompletedColumn)->state().checked);
    QCOMPARE(table->cellAt(0, TaskListModel::TitleColumn)->text(QAccessible::Name),
             QString("Call the printer service"));
    // A row's description is its details, as the tip shows them.
    QCOMPARE(table->cellAt(0, TaskListModel::TitleColumn)->text(QAccessible::Description),
             QString("Ask for Monday\nRoom 4"));
    QCOMPARE(table->cellAt(1, TaskListModel::TitleColumn)->text(QAccessible::Description), QString());
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column)
            QVERIFY(!table->cellAt(row, column)->text(QAccessible::Name).endsWith(".tsk"));
    }
}

// A check cell's one action ticks or unticks its task, in the file as on
// screen; the text cells offer none, so nothing there changes the selection.
void TestAccessibility::checkCellActionTicksTheTask()
{
    testStore().writeTask({"a.tsk", "Call the printer service", false, "High"}, "");
    MainWindow window(testFolder(), testClock());
    window.show();
    QTableView *list = find<QTableView>(&window, "taskList");
    list->selectRow(0);
    QAccessibleTableInterface *table = accessible(list)->tableInterface();

    QAccessibleInterface *check = table->cellAt(0, TaskListModel::CompletedColumn);
    QVERIFY(check->actionInterface());
    // Lower case: screen readers on Linux speak the checked state of cells
    // with a "toggle" action only.
    QCOMPARE(check->actionInterface()->actionNames(), QStringList{"toggle"});
    // Its text says the state, which a screen reader reads with the row.
    QCOMPARE(check->text(QAccessible::Name), QString("Not completed"));
    check->actionInterface()->doAction("toggle");
    QVERIFY(check->state().checked);
    QCOMPARE(check->text(QAccessible::Name), QString("Completed"));
    QCOMPARE(testStore().readTask("a.tsk").completed, true);
    check->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(!check->state().checked);
    QCOMPARE(check->text(QAccessible::Name), QString("Not completed"));
    QCOMPARE(testStore().readTask("a.tsk").completed, false);
    QVERIFY(table->isRowSelected(0)); // the action left the selection alone

    for (int column : {int(TaskListModel::PriorityColumn), int(TaskListModel::TitleColumn)}) {
        QAccessibleInterface *cell = table->cellAt(0, column);
        QVERIFY(!cell->actionInterface());
        QVERIFY(!cell->state().checkable);
    }
}

// A conflict copy's check cell says whether the copy is completed, but
// offers nothing to tick; its title says it is a copy.
void TestAccessibility::conflictCopyCellsShowTheirMarkOnly()
{
    testStore().writeTask({"a.tsk", "Mine", false, "High"}, "");
    writeTestFile(testFolder().tasksFolder() + "/a (conflicted copy 2024-04-02 101500).tsk",
                  "[Task]\r\nTitle=Theirs\r\nCompleted=1\r\n");
    MainWindow window(testFolder(), testClock());
    window.show();
    QAccessibleTableInterface *table = accessible(find<QTableView>(&window, "taskList"))->tableInterface();
    QCOMPARE(table->cellAt(0, TaskListModel::TitleColumn)->text(QAccessible::Name), QString("Theirs (conflict)"));
    QAccessibleInterface *check = table->cellAt(0, TaskListModel::CompletedColumn);
    QVERIFY(check->state().checked);
    QVERIFY(!check->state().checkable);
    QVERIFY(!check->actionInterface());
    QVERIFY(table->cellAt(1, TaskListModel::CompletedColumn)->actionInterface());
}

// Children are numbered as the view numbers them in its focus events, follow
// the list through a refresh, and let the table select rows.
void TestAccessibility::taskListChildrenFollowTheView()
{
    testStore().writeTask({"a.tsk", "Buy stamps", false, "Low"}, "");
    testStore().writeTask({"c.tsk", "Water the plants", false, "Low"}, "");
    MainWindow window(testFolder(), testClock());
    window.show();
    QTableView *list = find<QTableView>(&window, "taskList");
    QAccessibleInterface *listAccess = accessible(list);
    QAccessibleTableInterface *table = listAccess->tableInterface();
    const int columns = table->columnCount();

    // A first row of column headers and a first column of (hidden) row headers.
    QCOMPARE(listAccess->childCount(), (table->rowCount() + 1) * (columns + 1));
    QAccessibleInterface *header = listAccess->child(1 + TaskListModel::TitleColumn);
    QCOMPARE(header->role(), QAccessible::ColumnHeader);
    QCOMPARE(header->text(QAccessible::Name),
             list->model()->headerData(TaskListModel::TitleColumn, Qt::Horizontal).toString());
    QVERIFY(listAccess->child(columns + 1)->state().invisible);
    QAccessibleInterface *title = table->cellAt(1, TaskListModel::TitleColumn);
    QCOMPARE(listAccess->child(listAccess->indexOfChild(title)), title);
    QCOMPARE(title->tableCellInterface()->columnHeaderCells(), QList<QAccessibleInterface *>{header});

    QVERIFY(QTest::qWaitForWindowActive(&window));
    list->setFocus();
    // A click on the title makes the row current, through its check cell.
    list->setCurrentIndex(list->model()->index(1, TaskListModel::TitleColumn));
    QAccessibleInterface *check = table->cellAt(1, TaskListModel::CompletedColumn);
    QCOMPARE(listAccess->focusChild(), check);
    QVERIFY(check->state().focused);
    QVERIFY(listAccess->childAt(title->rect().center().x(), title->rect().center().y()) == title);

    testStore().writeTask({"b.tsk", "Pay the rent", false, "Low"}, "");
    window.taskChanges()->refresh({"b.tsk"});
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->cellAt(1, TaskListModel::TitleColumn)->text(QAccessible::Name), QString("Pay the rent"));
    QCOMPARE(table->cellAt(2, TaskListModel::TitleColumn)->text(QAccessible::Name), QString("Water the plants"));

    QVERIFY(table->selectRow(2));
    QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(table->selectedRows(), QList<int>{2});
    QVERIFY(!table->selectColumn(0)); // the list selects whole rows only
    QVERIFY(table->unselectRow(2));
    QCOMPARE(table->selectedRowCount(), 0);
}

void TestAccessibility::linksAreLinks()
{
    MainWindow window(testFolder(), testClock());
    window.show();
    for (const char *name : {"link1Label", "link2Label"}) {
        auto *label = find<LinkLabel>(&window, name);
        label->setText("Visit &us");
        QAccessibleInterface *link = accessible(label);
        QCOMPARE(link->role(), QAccessible::Link);
        QCOMPARE(link->text(QAccessible::Name), QString("Visit us"));
        QVERIFY(label->focusPolicy() & Qt::TabFocus);
        QSignalSpy clicked(label, &LinkLabel::clicked);
        QVERIFY(link->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTest::keyClick(label, Qt::Key_Return);
        QTest::keyClick(label, Qt::Key_Space);
        QCOMPARE(clicked.count(), 3);
        // A link without text takes no focus.
        label->setText(QString());
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }
}

void TestAccessibility::controlsAreNamedByTheirLabels()
{
    TaskDialogSaving saving(testStore());
    TaskDialog task(testStore(), testSettings(), saving.save());
    task.show();
    QCOMPARE(unnamedControls(task), QStringList());
    // A combo box is labelled by its label, and its value is its choice.
    auto *priorityCombo = find<QComboBox>(&task, "priorityCombo");
    QAccessibleInterface *priority = accessible(priorityCombo);
    QVERIFY(labelledBy(priority).contains(find<QLabel>(&task, "priorityLabel")));
    QCOMPARE(priority->role(), QAccessible::ComboBox);
    QCOMPARE(priority->text(QAccessible::Name), QString("Task Priority"));
    QCOMPARE(priority->text(QAccessible::Value), QString("Low"));
    // Its choice is also its text, whose caret moves with each new choice, so
    // that a screen reader speaks it.
    QAccessibleTextInterface *choice = priority->textInterface();
    QVERIFY(choice);
    QCOMPARE(choice->text(0, choice->characterCount()), QString("Low"));
    const int caret = choice->cursorPosition();
    priorityCombo->setCurrentText("High");
    QCOMPARE(priority->text(QAccessible::Name), QString("Task Priority"));
    QCOMPARE(priority->text(QAccessible::Value), QString("High"));
    QCOMPARE(choice->text(0, choice->characterCount()), QString("High"));
    QVERIFY(choice->cursorPosition() != caret);
    // Its list of choices is its child, and its action opens that list.
    QCOMPARE(priority->child(0)->object(), priorityCombo->view());
    QCOMPARE(priority->indexOfChild(priority->child(0)), 0);
    QVERIFY(priority->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    priority->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(priorityCombo->view()->isVisible());
    QVERIFY(priority->state().expanded);
    priority->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(!priorityCombo->view()->isVisible());
    QCOMPARE(find<QLabel>(&task, "titleLabel")->buddy(), find<QWidget>(&task, "titleEdit"));
    QCOMPARE(accessible(find<QWidget>(&task, "detailsEdit"))->text(QAccessible::Name), QString("Task Details"));
    // The check box is heard with its label and its own text.
    QCOMPARE(accessible(find<QWidget>(&task, "completedCheck"))->text(QAccessible::Name),
             QString("Task Status, Completed"));

    ScheduleDialog schedule(testSettings());
    schedule.show();
    QCOMPARE(unnamedControls(schedule), QStringList());
    QAccessibleInterface *interval = accessible(find<QWidget>(&schedule, "intervalCombo"));
    QVERIFY(labelledBy(interval).contains(find<QLabel>(&schedule, "intervalLabel")));
    QCOMPARE(interval->text(QAccessible::Name), QString("Select Option"));
    QCOMPARE(interval->text(QAccessible::Value), QString("Disable Pop Up"));

    SummaryWindow summary(testStore());
    summary.show();
    QCOMPARE(unnamedControls(summary), QStringList());
}

void TestAccessibility::detailsTipIsAToolTip()
{
    MainWindow window(testFolder(), testClock());
    QLabel *tip = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->objectName() == "detailsTip")
            tip = qobject_cast<QLabel *>(top);
    }
    QVERIFY(tip);
    QCOMPARE(accessible(tip)->role(), QAccessible::ToolTip);
}

// Screenshots go beside the test program, for a person to look at.
void saveScreenshot(QWidget &window, const QString &name)
{
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    const qreal scale = window.devicePixelRatioF();
    window.grab().save(QString("%1/%2-%3x.png").arg(folder, name).arg(scale));
}

void TestAccessibility::readableInADarkPalette()
{
    const QPalette original = QApplication::palette();
    QApplication::setPalette(darkPalette());
    testStore().writeTask({"a.tsk", "HHHHHHHHHHHHHHHHHHHH", false, "High"}, "");
    testStore().writeTask({"b.tsk", "Normal task", false, "Normal"}, "");
    {
        MainWindow window(testFolder(), testClock());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The High row unselected, so that its own colours show.
        find<QTableView>(&window, "taskList")->selectRow(1);
        saveScreenshot(window, "dark-main-window");

        // High rows: dark text on the pale yellow, at least 7:1.
        QTableView *list = find<QTableView>(&window, "taskList");
        const QModelIndex high = list->model()->index(0, TaskListModel::TitleColumn);
        const QColor text = high.data(Qt::ForegroundRole).value<QColor>();
        const QColor yellow = high.data(Qt::BackgroundRole).value<QColor>();
        QVERIFY2(contrastRatio(text, yellow) >= 7.0, qPrintable(QString::number(contrastRatio(text, yellow))));
        // ... and so it is drawn: the darkest pixel of the title cell is dark.
        const QImage cell = list->viewport()->grab(list->visualRect(high)).toImage();
        int darkest = 255;
        for (int y = 0; y < cell.height(); ++y) {
            for (int x = 0; x < cell.width(); ++x)
                darkest = qMin(darkest, qGray(cell.pixel(x, y)));
        }
        QVERIFY2(darkest < 80, qPrintable(QString::number(darkest)));

        // The links' default blue is made readable on the dark panel.
        auto *link = find<LinkLabel>(&window, "link1Label");
        const QColor panel = link->parentWidget()->palette().color(QPalette::Window);
        QVERIFY(contrastRatio(link->palette().color(QPalette::WindowText), panel) >= 4.5);
    }
    QApplication::setPalette(original);
}

// Near today a due says its day in words, to the minute; a screen reader
// hears an overdue one as such.
void TestAccessibility::duesReadAtAGlance_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("heard");
    QTest::newRow("C") << "C"
                       << QStringList{"Yesterday 09:00", "Today 09:00", "Today 17:00", "Tomorrow 09:00",
                                      "20 Mar 2024 14:15", "Yesterday 09:00"}
                       << QStringList{"Yesterday 09:00, overdue", "Today 09:00, overdue", "Today 17:00",
                                      "Tomorrow 09:00", "20 Mar 2024 14:15", "Yesterday 09:00"};
    QTest::newRow("German") << "de_DE"
                            << QStringList{"Gestern 09:00", "Heute 09:00", "Heute 17:00", "Morgen 09:00",
                                           "20.03.24 14:15", "Gestern 09:00"}
                            << QStringList{"Gestern 09:00, überfällig", "Heute 09:00, überfällig", "Heute 17:00",
                                           "Morgen 09:00", "20.03.24 14:15", "Gestern 09:00"};
}

void TestAccessibility::duesReadAtAGlance()
{
    QFETCH(QString, locale);
    const QLocale original;
    const auto restore = qScopeGuard([&original] {
        Translations::install(QLocale::c());
        QLocale::setDefault(original);
    });
    // The user's language and formats, as the desktop's locale gives both.
    Translations::install(QLocale(locale));
    QLocale::setDefault(QLocale(locale));
    setTestClock([] { return QDateTime(QDate(2024, 3, 15), QTime(9, 30)); });
    const QList<std::pair<const char *, bool>> dues{{"2024-03-14 09:00", false}, {"2024-03-15", false},
                                                    {"2024-03-15 17:00", false}, {"2024-03-16", false},
                                                    {"2024-03-20 14:15", false}, {"2024-03-14 09:00", true}};
    for (int i = 0; i < dues.size(); ++i)
        testStore().writeTask({QString("2024%1.tsk").arg(i), QString("Task %1").arg(i), dues[i].second, "Low",
                               QString(dues[i].first)},
                              "");
    MainWindow window(testFolder(), testClock());
    window.show();
    QTableView *list = find<QTableView>(&window, "taskList");
    QAccessibleTableInterface *table = accessible(list)->tableInterface();
    QStringList shown;
    QStringList heard;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        shown.append(list->model()->index(row, TaskListModel::DueColumn).data().toString());
        heard.append(table->cellAt(row, TaskListModel::DueColumn)->text(QAccessible::Name));
    }
    QTEST(shown, "shown");
    QTEST(heard, "heard");
}

namespace {

// The contrast of the pixel in the image that stands out most from the
// background colour.
double mostContrast(const QImage &image, const QColor &background, const QRect &part = QRect())
{
    const QRect area = part.isNull() ? image.rect() : part & image.rect();
    double most = 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            most = qMax(most, contrastRatio(image.pixelColor(x, y), background));
    }
    return most;
}

} // namespace

// A High row's check box, and the mark of an overdue due on any row, read
// at least 4.5:1 against their row, selected or not, in a light and a dark
// palette: in the colours the palette gives, and as drawn.
void TestAccessibility::highRowsAndOverdueMarksRead_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light palette") << false;
    QTest::newRow("dark palette") << true;
}

void TestAccessibility::highRowsAndOverdueMarksRead()
{
    QFETCH(bool, dark);
    const QPalette original = QApplication::palette();
    const auto restore = qScopeGuard([&original] { QApplication::setPalette(original); });
    if (dark)
        QApplication::setPalette(darkPalette());
    setTestClock([] { return QDateTime(QDate(2024, 3, 15), QTime(9, 30)); });
    const std::optional<QString> past("2024-03-01 10:00");
    testStore().writeTask({"a.tsk", "High and overdue", false, "High", past}, "");
    testStore().writeTask({"b.tsk", "Overdue", false, "Normal", past}, "");
    testStore().writeTask({"c.tsk", "High and done", true, "High"}, "");
    testStore().writeTask({"d.tsk", "Plain", false, "Low"}, "");
    MainWindow window(testFolder(), testClock());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTableView *list = find<QTableView>(&window, "taskList");
    list->selectRow(3);
    const QColor yellow = list->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>();
    const QPalette palette = list->palette();
    const QColor plain = palette.color(QPalette::Base);
    const QColor selected = palette.color(QPalette::Highlight);
    for (const QColor &background : {plain, yellow, selected})
        QVERIFY2(contrastRatio(markColorOn(background), background) >= 4.5, qPrintable(background.name()));

    // The cell inside its grid lines, as drawn.
    const auto cell = [list](int row, int column) {
        const QRect rect = list->visualRect(list->model()->index(row, column)).adjusted(1, 1, -2, -2);
        return list->viewport()->grab(rect).toImage();
    };
    // Left of the text: where the mark is.
    const auto markArea = [list](const QImage &image) {
        const int side = qRound(list->fontMetrics().height() * image.devicePixelRatio());
        return QRect(0, 0, side + qRound(8 * image.devicePixelRatio()), image.height());
    };
    struct Case {
        const char *what;
        int row;
        int column;
        QColor background;
        bool mark;
    };
    for (const Case &drawn : {Case{"High row, check box", 0, TaskListModel::CompletedColumn, yellow, false},
                              Case{"High row, ticked check box", 2, TaskListModel::CompletedColumn, yellow, false},
                              Case{"High row, overdue mark", 0, TaskListModel::DueColumn, yellow, true},
                              Case{"plain row, overdue mark", 1, TaskListModel::DueColumn, plain, true}}) {
        const QImage image = cell(drawn.row, drawn.column);
        const double contrast = mostContrast(image, drawn.background, drawn.mark ? markArea(image) : QRect());
        QVERIFY2(contrast >= 4.5, qPrintable(QString("%1: %2").arg(drawn.what).arg(contrast)));
    }
    list->selectRow(1);
    const QImage image = cell(1, TaskListModel::DueColumn);
    const double contrast = mostContrast(image, selected, markArea(image));
    QVERIFY2(contrast >= 4.5, qPrintable(QString("selected row, overdue mark: %1").arg(contrast)));
    saveScreenshot(window, dark ? "dark-overdue-marks" : "overdue-marks");
}

// Run at 1x and at 2x (QT_SCALE_FACTOR=2 makes the offscreen screen 400 x 300).
void TestAccessibility::windowsOpenInsideTheScreen()
{
    MainWindow window(testFolder(), testClock());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect area = window.screen()->availableGeometry();
    QVERIFY2(area.contains(window.frameGeometry()), qPrintable(QString("%1,%2 %3x%4").arg(window.frameGeometry().x())
                                                                   .arg(window.frameGeometry().y())
                                                                   .arg(window.frameGeometry().width())
                                                                   .arg(window.frameGeometry().height())));
    saveScreenshot(window, "main-window");
    bool inside = false;
    onNextModal([&](QWidget *dialog) {
        inside = area.contains(dialog->frameGeometry().topLeft());
        saveScreenshot(*dialog, "schedule-dialog");
        find<QPushButton>(dialog, "cancelButton")->click();
    });
    find<QAction>(&window, "scheduleAction")->trigger();
    QVERIFY(inside);
}

void TestAccessibility::fixedDialogsScrollWhenTheScreenIsTooSmall()
{
    TaskDialogSaving saving(testStore());
    TaskDialog dialog(testStore(), testSettings(), saving.save());
    const QList<QWidget *> order = tabOrder(dialog);
    const QSize full = dialog.size();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // However large the screen is here (at 2x it is smaller than the dialog),
    // the dialog is wholly inside it, OK and Cancel in sight.
    const QRect area = dialog.screen()->availableGeometry();
    QVERIFY(area.contains(dialog.frameGeometry()));
    auto *ok = find<QPushButton>(&dialog, "okButton");
    auto *cancel = find<QPushButton>(&dialog, "cancelButton");
    QTRY_VERIFY(wholeInWindow(ok));
    QVERIFY(wholeInWindow(cancel));
    saveScreenshot(dialog, "task-dialog");

    dialog.fitInto(full);
    QCOMPARE(dialog.size(), full);
    QTRY_COMPARE(find<QWidget>(&dialog, "buttonPanel")->geometry().bottom(), full.height() - 1);
    QVERIFY(wholeInWindow(find<QWidget>(&dialog, "wordWrapCheck")));
    const QPoint cancelAt = cancel->mapTo(&dialog, QPoint(0, 0));

    // Smaller than even the form's smallest layout.
    dialog.fitInto(QSize(250, 150));
    QCOMPARE(dialog.size(), QSize(250, 150));
    QCOMPARE(tabOrder(dialog), order);
    // OK and Cancel stay in sight; the rest scrolls.
    auto *panel = find<QWidget>(&dialog, "buttonPanel");
    QTRY_COMPARE(panel->geometry().bottom(), 149);
    QVERIFY(wholeInWindow(ok));
    QVERIFY(wholeInWindow(cancel));
    QVERIFY(ok->x() + ok->width() <= cancel->x());
    auto *wordWrap = find<QWidget>(&dialog, "wordWrapCheck");
    QVERIFY(!wholeInWindow(wordWrap));
    // Tab scrolls to each control it reaches.
    find<QWidget>(&dialog, "titleEdit")->setFocus();
    for (int i = 0; i < order.size() && QApplication::focusWidget() != wordWrap; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY2(!shownPart(QApplication::focusWidget()).isEmpty(), qPrintable(QApplication::focusWidget()->objectName()));
    }
    QCOMPARE(QApplication::focusWidget(), wordWrap);
    QVERIFY(wholeInWindow(wordWrap));
    QVERIFY(wholeInWindow(ok));
    // Also coming from the buttons below the form, with the form scrolled
    // back to its start.
    auto *form = dialog.findChild<QScrollArea *>();
    QVERIFY(form);
    cancel->setFocus();
    form->ensureVisible(0, 0);
    QVERIFY(!wholeInWindow(wordWrap));
    QTest::keyClick(cancel, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), wordWrap);
    QVERIFY(wholeInWindow(wordWrap));

    // With room enough the dialog is whole again, its controls where they were.
    dialog.fitInto(full);
    QCOMPARE(dialog.size(), full);
    QTRY_COMPARE(panel->geometry().bottom(), full.height() - 1);
    QCOMPARE(cancel->mapTo(&dialog, QPoint(0, 0)), cancelAt);
    // The scroll bars go once the form has settled.
    QTRY_VERIFY(wholeInWindow(wordWrap));
    QCOMPARE(tabOrder(dialog), order);
}

void TestAccessibility::noTextIsCutOff_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("pointSize"); // 0: as the dialogs are designed
    QTest::newRow("English") << "en_GB" << 0;
    QTest::newRow("a larger font") << "en_GB" << 16;
    QTest::newRow("German") << "de" << 0;
    QTest::newRow("French") << "fr" << 0;
    QTest::newRow("Spanish") << "es" << 0;
}

// Every label, check box and button shows its whole text, inside its panel
// and clear of the others. Where the screen has room, each dialog shows all
// of its controls whole.
void TestAccessibility::noTextIsCutOff()
{
    QFETCH(QString, locale);
    QFETCH(int, pointSize);
    const QFont original = QApplication::font();
    const auto restore = qScopeGuard([&original] {
        QApplication::setFont(original);
        Translations::install(QLocale::c());
    });
    Translations::install(QLocale(locale));
    QFont large = original;
    if (pointSize > 0) {
        large.setPointSize(pointSize);
        QApplication::setFont(large);
    }
    // A conflict copy, so that the task dialog shows its note too.
    const QString copy = "k.sync-conflict-20240402-101500-ABCDEF2.tsk";
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    writeTestFile(testFolder().tasksFolder() + '/' + copy, "[Task]\r\nTitle=Theirs\r\n");
    TaskDialogSaving saving(testStore());
    TaskDialog task(testStore(), testSettings(), saving.save());
    task.loadTask(copy);
    task.setLinkStyle(LinkStyle());
    ScheduleDialog schedule(testSettings());
    SummaryWindow summary(testStore());
    for (QWidget *window : std::initializer_list<QWidget *>{&task, &schedule, &summary}) {
        // The dialogs set their design font; a larger one must still fit.
        if (pointSize > 0)
            window->setFont(large);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QRect area = window->screen()->availableGeometry();
        const bool roomEnough = window->frameGeometry().width() < area.width()
            && window->frameGeometry().height() < area.height();
        for (QWidget *control : window->findChildren<QWidget *>()) {
            const bool hasText = qobject_cast<QLabel *>(control) || qobject_cast<QAbstractButton *>(control);
            if (!hasText || !control->isVisible())
                continue;
            const QString what = window->objectName() + '/' + control->objectName();
            QVERIFY2(control->width() >= control->sizeHint().width(), qPrintable(what + " is cut off"));
            QVERIFY2(control->height() >= control->sizeHint().height(), qPrintable(what + " is cut off"));
            QWidget *parent = control->parentWidget();
            QVERIFY2(parent->rect().contains(control->geometry()), qPrintable(what + " reaches out of its panel"));
            for (QWidget *other : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (other != control && other->isVisible() && !other->isWindow())
                    QVERIFY2(!control->geometry().intersects(other->geometry()),
                             qPrintable(what + " covers " + other->objectName()));
            }
            if (roomEnough)
                QVERIFY2(wholeInWindow(control), qPrintable(what + " is not whole in its window"));
        }
        window->hide();
    }
}

void TestAccessibility::headersFit_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("English") << "en_GB";
    QTest::newRow("German") << "de";
    QTest::newRow("French") << "fr";
    QTest::newRow("Spanish") << "es";
}

// Every column's header shows its whole text beside the sort mark, whichever
// column is sorted, also in a window squeezed onto a small screen (at 2x).
void TestAccessibility::headersFit()
{
    QFETCH(QString, locale);
    const auto restore = qScopeGuard([] { Translations::install(QLocale::c()); });
    Translations::install(QLocale(locale));
    testStore().writeTask({"a.tsk", "Call the printer service", false, "High", QString("2024-03-20 14:15")}, "");
    MainWindow window(testFolder(), testClock());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *list = find<QTableView>(&window, "taskList");
    QHeaderView *header = list->horizontalHeader();
    QCOMPARE(header->count(), 4);
    for (int sorted = 0; sorted < header->count(); ++sorted) {
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            list->sortByColumn(sorted, order);
            for (int column = 0; column < header->count(); ++column) {
                // The label's room as the style gives it when it paints the section.
                QStyleOptionHeader option;
                option.initFrom(header);
                option.state |= QStyle::State_Horizontal;
                option.orientation = Qt::Horizontal;
                option.section = column;
                option.rect = QRect(header->sectionViewportPosition(column), 0, header->sectionSize(column),
                                    header->height());
                option.text = list->model()->headerData(column, Qt::Horizontal).toString();
                if (column == sorted)
                    option.sortIndicator = order == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                       : QStyleOptionHeader::SortUp;
                const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
                const int needed = header->fontMetrics().horizontalAdvance(option.text);
                QVERIFY2(needed <= label.width(), qPrintable(QString("%1 (column %2 sorted): needs %3 pixels, has %4")
                                                                 .arg(option.text)
                                                                 .arg(sorted)
                                                                 .arg(needed)
                                                                 .arg(label.width())));
            }
        }
    }
}

// Without a caption the window still has a name for screen readers; the
// caption stays empty on screen.
void TestAccessibility::unbrandedWindowIsNamed()
{
    MainWindow window(testFolder(), testClock());
    QCOMPARE(window.windowTitle(), QString());
    QCOMPARE(accessible(&window)->text(QAccessible::Name), QString("Todo List"));
}

void TestAccessibility::editedTaskIsTheCurrentRowAfterTheDialog()
{
    for (const char *key : {"a.tsk", "b.tsk", "c.tsk"})
        testStore().writeTask({key, key, false, "Low"}, "");
    MainWindow window(testFolder(), testClock());
    window.show();
    auto *list = find<QTableView>(&window, "taskList");
    list->selectRow(1);
    onNextModal([](QWidget *dialog) { find<QPushButton>(dialog, "okButton")->click(); });
    find<QAction>(&window, "editTaskAction")->trigger();
    QCOMPARE(list->currentIndex().row(), 1);
    QCOMPARE(list->selectionModel()->selectedRows().first().row(), 1);
    // A new task is the current one once made.
    onNextModal([](QWidget *dialog) {
        find<QLineEdit>(dialog, "titleEdit")->setText("New one");
        find<QPushButton>(dialog, "okButton")->click();
    });
    find<QAction>(&window, "newTaskAction")->trigger();
    QCOMPARE(list->currentIndex().siblingAtColumn(TaskListModel::TitleColumn).data().toString(), QString("New one"));
    QCOMPARE(list->selectionModel()->selectedRows().first().row(), list->currentIndex().row());
}

// The filter field is named; how many tasks it shows is its description,
// which a screen reader says when it changes; an empty result is the list's.
void TestAccessibility::filterFieldSaysHowManyTasksShow()
{
    for (const char *title : {"Apples", "Apricots", "Cherries"})
        testStore().writeTask({QString(title).toLower() + ".tsk", title, false, "Low"}, "");
    MainWindow window(testFolder(), testClock());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(unnamedControls(window), QStringList());
    auto *filter = find<QLineEdit>(&window, "filterEdit");
    QAccessibleInterface *field = accessible(filter);
    QAccessibleInterface *list = accessible(find<QTableView>(&window, "taskList"));
    QCOMPARE(field->role(), QAccessible::EditableText);
    QCOMPARE(field->text(QAccessible::Name), QString("Filter tasks"));
    // Without a text, it is described by its placeholder.
    const QString placeholder = "Filter tasks by title or details";
    QCOMPARE(field->text(QAccessible::Description), placeholder);

    QTest::keySequence(&window, QKeySequence("Ctrl+F"));
    QCOMPARE(QApplication::focusWidget(), filter);
    struct Step {
        std::function<void()> keys;
        QString field;
        QString list;
    };
    const QList<Step> steps{
        {[filter] { QTest::keyClicks(filter, "a"); }, "Tasks shown: 2", ""},
        {[filter] { QTest::keyClicks(filter, "p"); }, "Tasks shown: 2", ""},
        {[filter] { QTest::keyClicks(filter, "z"); }, "Tasks shown: 0", "No task holds “apz”."},
        {[filter] { QTest::keyClick(filter, Qt::Key_Backspace); }, "Tasks shown: 2", ""},
        {[filter] { QTest::keyClicks(filter, "p"); }, "Tasks shown: 1", ""},
        {[filter] { QTest::keyClick(filter, Qt::Key_Escape); }, placeholder, ""},
    };
    // The count beside the field is a notification, which a screen reader says as it shows anew.
    auto *countLabel = find<QLabel>(&window, "filterCountLabel");
    QAccessibleInterface *count = accessible(countLabel);
    QCOMPARE(count->role(), QAccessible::Notification);
    for (const Step &step : steps) {
        step.keys();
        QCOMPARE(field->text(QAccessible::Description), step.field);
        QCOMPARE(list->text(QAccessible::Description), step.list);
        QCOMPARE(count->text(QAccessible::Name), step.field == placeholder ? QString() : step.field);
        QCOMPARE(countLabel->isVisible(), step.field != placeholder);
    }
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
