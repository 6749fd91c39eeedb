/*
 * Looks at the program's windows through Qt's accessibility interfaces, as a screen reader would,
 * and checks the names, roles, states and values found there. Each test builds its own windows
 * between the setup's start and finish, and reaches controls by object name. The helpers turn a
 * widget into its accessible interface and gather from it what the tests compare.
 */
#include "GuiSupport.h"

#include "app/MainWindow.h"
#include "app/TaskListModel.h"
#include "dialogs/LinkLabel.h"
#include "dialogs/ScheduleDialog.h"
#include "dialogs/SummaryWindow.h"
#include "dialogs/TaskDialog.h"
#include "store/TaskStore.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleTableInterface>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

// Qt owns the interface and keeps it for the object's lifetime, so callers must not delete it.
QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// Every control that takes the focus has a name.
QStringList unnamedControls(const QWidget &window)
{
    // Gathers object names rather than a yes or no, so that a failed comparison with the empty
    // list shows which controls lack a name. A control without an object name still adds an empty
    // entry, and so still fails.
    QStringList unnamed;
    for (QWidget *control : window.findChildren<QWidget *>()) {
        // Visibility is asked relative to the window, which leaves out controls hidden within it
        // whether or not the window itself is on screen.
        if (control->focusPolicy() == Qt::NoFocus || !control->isVisibleTo(&window))
            continue;
        if (control->inherits("QScrollBar") || control->parentWidget()->inherits("QAbstractScrollArea"))
            continue; // parts of a text box or list, which carry the name
        if (accessible(control)->text(QAccessible::Name).isEmpty())
            unnamed.append(control->objectName());
    }
    return unnamed;
}

// Follows the relation from the control back to its labels, so a test can check which label names
// it and not just that the text matches.
QList<QObject *> labelledBy(QAccessibleInterface *control)
{
    QList<QObject *> labels;
    for (const auto &[label, relation] : control->relations(QAccessible::Label))
        labels.append(label->object());
    return labels;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and cleanup() after it, also when the test
    // failed, so every start is paired with a finish.
    void init() { setup_.start(); }
    void cleanup() { setup_.finish(); }
    void taskListCells();
    void linksAreLinks();
    void controlsAreNamedByTheirLabels();
    void detailsTipIsAToolTip();

private:
    WindowTestSetup setup_;
};

void TestAccessibility::taskListCells()
{
    // The tasks are written before the window is made, so that it finds them when it loads: the
    // completed one in row 0, the open one in row 1.
    TaskStore::writeTask({"a.tsk", "Call the printer service", true, "High", "Ask for Monday\nRoom 4"});
    TaskStore::writeTask({"b.tsk", "Water the plants", false, "Low", ""});
    MainWindow window;
    window.show();
    QAccessibleInterface *list = accessible(find<QTableView>(&window, "taskList"));
    QCOMPARE(list->text(QAccessible::Name), QString("Tasks"));
    QAccessibleTableInterface *table = list->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->columnCount(), 3); // no column for the task's key

    // The check cell is named after its column, and the tick itself is told by its state, so both
    // rows are checked for it.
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

void TestAccessibility::linksAreLinks()
{
    MainWindow window;
    window.show();
    for (const char *name : {"link1Label", "link2Label"}) {
        auto *label = find<LinkLabel>(&window, name);
        // The ampersand marks the shortcut letter and must not be read out, so the name expected
        // is "Visit us".
        label->setText("Visit &us");
        QAccessibleInterface *link = accessible(label);
        QCOMPARE(link->role(), QAccessible::Link);
        QCOMPARE(link->text(QAccessible::Name), QString("Visit us"));
        QVERIFY(label->focusPolicy() & Qt::TabFocus);
        // The spy is made anew for each label, so the count below starts at zero: one click from
        // the press action, one from Return and one from Space make 3.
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
    TaskDialog task;
    task.show();
    QCOMPARE(unnamedControls(task), QStringList());
    // A combo box is labelled by its label, and its value is its choice.
    QAccessibleInterface *priority = accessible(find<QWidget>(&task, "priorityCombo"));
    QVERIFY(labelledBy(priority).contains(find<QLabel>(&task, "priorityLabel")));
    QCOMPARE(priority->text(QAccessible::Value), QString("Low"));
    // The buddy ties the label to the edit field, and Qt takes the field's accessible name from
    // it.
    QCOMPARE(find<QLabel>(&task, "titleLabel")->buddy(), find<QWidget>(&task, "titleEdit"));
    QCOMPARE(accessible(find<QWidget>(&task, "detailsEdit"))->text(QAccessible::Name), QString("Task Details"));

    ScheduleDialog schedule;
    schedule.show();
    QCOMPARE(unnamedControls(schedule), QStringList());
    QAccessibleInterface *interval = accessible(find<QWidget>(&schedule, "intervalCombo"));
    QVERIFY(labelledBy(interval).contains(find<QLabel>(&schedule, "intervalLabel")));
    QCOMPARE(interval->text(QAccessible::Value), QString("Disable Pop Up"));

    SummaryWindow summary;
    summary.show();
    QCOMPARE(unnamedControls(summary), QStringList());
}

void TestAccessibility::detailsTipIsAToolTip()
{
    // The window has to exist while the tip is looked for, but need not be shown.
    MainWindow window;
    QLabel *tip = nullptr;
    // The tip is a window of its own, so it is sought among the top-level widgets. Should it be
    // missing or not be a QLabel, the pointer stays null and the check below fails before it is
    // used.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->objectName() == "detailsTip")
            tip = qobject_cast<QLabel *>(top);
    }
    QVERIFY(tip);
    QCOMPARE(accessible(tip)->role(), QAccessible::ToolTip);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
