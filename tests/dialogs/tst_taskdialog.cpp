/*
 * Drives the task dialog through its own widgets, found by object name, and judges it by the bytes
 * it leaves in the task, details and settings files. A typical test writes files into the test
 * store, builds a dialog on that store, loads a key, changes controls, presses OK or Cancel and
 * reads the files back. Before each run init() starts the test environment, freezes the clock that
 * new task keys come from, and makes the saver whose callback is handed to each dialog; cleanup()
 * undoes this in reverse. Other tests compare control positions with the design, or check focus,
 * keys, the calendar and the distributor's link. Message boxes are checked through the records
 * they leave behind.
 */
#include "GuiSupport.h"
#include "TaskDialogSaving.h"
#include "TestSupport.h"
#include "dialogs/DesignedPlace.h"

#include "widgets/LinkLabel.h"
#include "widgets/MessageBox.h"
#include "dialogs/TaskDialog.h"
#include "store/AppError.h"
#include "store/LinkStyle.h"
#include "store/DueTime.h"
#include "store/TaskStore.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

namespace {

// These helpers search by object name, so renaming a control in the dialog breaks the tests that
// use it. The dialog owns the widget returned, which must not outlive it.
QLineEdit *titleEdit(const QWidget &dialog)
{
    return find<QLineEdit>(&dialog, "titleEdit");
}

QPlainTextEdit *detailsEdit(const QWidget &dialog)
{
    return find<QPlainTextEdit>(&dialog, "detailsEdit");
}

QComboBox *priorityBox(const QWidget &dialog)
{
    return find<QComboBox>(&dialog, "priorityCombo");
}

QPushButton *okButton(const QWidget &dialog)
{
    return find<QPushButton>(&dialog, "okButton");
}

QPushButton *cancelButton(const QWidget &dialog)
{
    return find<QPushButton>(&dialog, "cancelButton");
}

// Tests that read QApplication::focusWidget() or send keys need an active window, since without
// one no widget counts as focused. A failing QVERIFY returns from this helper alone: the calling
// test is marked as failed but runs on.
void showAndActivate(QWidget &dialog)
{
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
}

// The key a new task gets under the clock set in init(): 2024-03-15 at 09:30:12 and 45
// milliseconds gives 20240315, 093012 and 045. The clock and this text must change together,
// because the tests that save a new task look for its files under this key.
const QString kKey = QStringLiteral("20240315093012045.tsk");
// The details' height as designed, below the due and repeat rows.
constexpr int kDesignedDetailsHeight = 198;

} // namespace

// Qt Test runs the private slots in the order declared, with init() and cleanup() around each data
// row. A slot ending in _data fills the table for the slot of the same name and is not a test
// itself, so the two names must stay in step.
class TestTaskDialog : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void layout_data();
    void layout();
    void dueIsKeptSetOrCleared_data();
    void dueIsKeptSetOrCleared();
    void repeatIsShownChosenOrKept_data();
    void repeatIsShownChosenOrKept();
    void buttonsAndLink();
    void linkKeepsItsPlace_data();
    void linkKeepsItsPlace();
    void unbrandedButtonPanelHoldsTheButtons_data();
    void unbrandedButtonPanelHoldsTheButtons();
    void dueEditorShowsMinutes_data();
    void dueEditorShowsMinutes();
    void calendarHasATodayButton();
    void hiddenCalendarIsNotHeard();
    void tabOrderAndInitialFocus();
    void emptyTitleIsRefusedThenSaved();
    void loadTask_data();
    void loadTask();
    void editThenCancelKeepsFilesButStoresWrap();
    void wrapChoiceRestored();
    void detailsRoundTrip();
    void missingDetailsOpenEmpty();
    void keepingAConflictCopy_data();
    void keepingAConflictCopy();
    void windowsTaskRoundTrip();
    void unreadableDetailsFail();
    void enterAndEscape();
    void failedWriteKeepsTheDialogAndItsText();
    void unwritableSettingsDoNotTrapTheDialog();

private:
    // Hands out the callback a dialog saves through. The saver exists only between init() and
    // cleanup(), so call this only from within a test.
    TaskDialog::Save save() { return saving_->save(); }

    // Declared before the saver, so that it is also destroyed after it.
    WindowTestSetup setup_;
    // Made anew for each run, because it is built on the test store of that run.
    std::unique_ptr<TaskDialogSaving> saving_;
};

// The order matters: the saver is built on testStore(), so the environment has to be started
// first.
void TestTaskDialog::init()
{
    setup_.start();
    // The fourth number of QTime is milliseconds, which end up as 045 in the key of a new task.
    setTestClock([] { return QDateTime(QDate(2024, 3, 15), QTime(9, 30, 12, 45)); });
    saving_ = std::make_unique<TaskDialogSaving>(testStore());
}

// Qt Test calls this after a failed test too. The saver goes before the environment its store
// belongs to.
void TestTaskDialog::cleanup()
{
    saving_.reset();
    setup_.finish();
}

// The designed places, in English at 96 dpi; a label's is where it shows its
// text.
// The due as the file holds it stays, byte for byte, unless the user sets or
// clears it; a due the program cannot read shows as none.
void TestTaskDialog::dueIsKeptSetOrCleared_data()
{
    // The head of the file is the same in each row, so a row needs to name only the Due line
    // before and after saving.
    QTest::addColumn<QByteArray>("stored"); // the Due line, or empty for none
    QTest::addColumn<bool>("shownChecked");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("none, untouched") << QByteArray() << false << "" << QByteArray();
    QTest::newRow("a day, untouched") << QByteArray("Due=2026-12-18\r\n") << true << ""
                                      << QByteArray("Due=2026-12-18\r\n");
    // The box is unticked here just as with no due at all, yet the line must survive saving. The
    // dialog therefore has to tell a due left alone from one the user cleared.
    QTest::newRow("unreadable, untouched") << QByteArray("Due=next Friday\r\n") << false << ""
                                           << QByteArray("Due=next Friday\r\n");
    QTest::newRow("unreadable, set") << QByteArray("Due=next Friday\r\n") << false << "set"
                                     << QByteArray("Due=2026-12-20 14:15\r\n");
    QTest::newRow("none, set") << QByteArray() << false << "set" << QByteArray("Due=2026-12-20 14:15\r\n");
    // Nothing is expected after the head: clearing takes the whole line away rather than leaving
    // an empty Due behind.
    QTest::newRow("cleared") << QByteArray("Due=2026-12-18 10:30\r\n") << true << "clear" << QByteArray();
    QTest::newRow("moved") << QByteArray("Due=2026-12-18 10:30\r\n") << true << "set"
                           << QByteArray("Due=2026-12-20 14:15\r\n");
}

// The stored line follows a fixed head, one title edit forces a real change, and the result must
// be that head with the new title plus the expected Due line. Anything else the save touched would
// show as a difference.
void TestTaskDialog::dueIsKeptSetOrCleared()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, shownChecked);
    QFETCH(QString, action);
    QFETCH(QByteArray, written);
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    // Has all the keys a save writes, in the order it writes them, so saving adds none and the
    // comparison at the end can be exact.
    const QByteArray head = "[Task]\r\nTitle=T\r\nCompleted=0\r\nPriority=Low\r\n";
    writeTestFile(testStore().filePath(kKey), head + stored);
    TaskDialog dialog(testStore(), testSettings(), save());
    dialog.loadTask(kKey);
    dialog.show();
    auto *check = find<QCheckBox>(&dialog, "dueCheck");
    auto *edit = find<QDateTimeEdit>(&dialog, "dueEdit");
    QCOMPARE(check->isChecked(), shownChecked);
    QCOMPARE(edit->isEnabled(), shownChecked);
    // The expected text is what follows the first equals sign, without the line ending. Ten
    // characters mean a day without a time, which the editor shows at nine: "2026-12-18" becomes
    // "2026-12-18 09:00". The sixteen characters of "2026-12-18 10:30" are expected as they are.
    if (shownChecked)
        QCOMPARE(DueTime::text(edit->dateTime()), QString(stored).section('=', 1).trimmed().size() == 10
                                                      ? QString(stored).section('=', 1).trimmed() + " 09:00"
                                                      : QString(stored).section('=', 1).trimmed());
    // The tick comes first, as it would for a user: without it the editor is disabled.
    if (action == "set") {
        check->setChecked(true);
        edit->setDateTime(QDateTime(QDate(2026, 12, 20), QTime(14, 15)));
    } else if (action == "clear") {
        check->setChecked(false);
    }
    // Changes something other than the due, so that the rows with an untouched due also show it
    // coming through a rewritten file.
    titleEdit(dialog)->setText("Edited");
    okButton(dialog)->click();
    // The replacement works on a copy of the head, and only the title in it differs.
    QCOMPARE(readTestFile(testStore().filePath(kKey)), QByteArray(head).replace("Title=T", "Title=Edited") + written);
}

void TestTaskDialog::layout_data()
{
    // Each row becomes its own run with its own dialog, so one misplaced control does not hide the
    // others.
    QTest::addColumn<QString>("name");
    // A width of 0 makes offDesign() skip the width alone. The left edge, the middle of the height
    // and the height itself are still compared, so these must be right in each row.
    QTest::addColumn<QRect>("geometry"); // an empty size means: only the position is designed
    QTest::addColumn<QString>("text");
    // For a label the height is that of its text, not of the room the layout gives it, because
    // shownPlace() measures it so.
    QTest::newRow("titleLabel") << "titleLabel" << QRect(16, 13, 0, 13) << "Task Title:";
    QTest::newRow("titleEdit") << "titleEdit" << QRect(84, 8, 529, 21) << "";
    QTest::newRow("statusLabel") << "statusLabel" << QRect(16, 37, 0, 13) << "Task Status";
    QTest::newRow("completedCheck") << "completedCheck" << QRect(84, 36, 0, 17) << "Completed";
    QTest::newRow("priorityLabel") << "priorityLabel" << QRect(16, 67, 0, 13) << "Task Priority";
    QTest::newRow("priorityCombo") << "priorityCombo" << QRect(84, 64, 145, 21) << "Low";
    // The due and repeat rows come under the priority; the details make room.
    QTest::newRow("dueCheck") << "dueCheck" << QRect(16, 92, 0, 17) << "Due:";
    QTest::newRow("dueEdit") << "dueEdit" << QRect(84, 92, 0, 21) << "";
    QTest::newRow("repeatLabel") << "repeatLabel" << QRect(16, 125, 0, 13) << "Repeat:";
    QTest::newRow("repeatCombo") << "repeatCombo" << QRect(84, 120, 145, 21) << "Never";
    QTest::newRow("detailsLabel") << "detailsLabel" << QRect(16, 157, 0, 13) << "Task Details";
    QTest::newRow("wordWrapCheck") << "wordWrapCheck" << QRect(544, 154, 0, 17) << "WordWrap";
    // The heights add up and have to be changed together: 181 + 198 = 379, where the button panel
    // starts, and 379 + 57 = 436, the height of the window.
    QTest::newRow("detailsEdit") << "detailsEdit" << QRect(0, 181, 647, 198) << "";
    QTest::newRow("buttonPanel") << "buttonPanel" << QRect(0, 379, 647, 57) << "";
    // This place and that of Cancel count from the panel's corner, not the window's. The width may
    // be off by 5, so a button the style widens from 75 to 80 still passes.
    QTest::newRow("okButton") << "okButton" << QRect(463, 22, 75, 25) << "OK";
    QTest::newRow("cancelButton") << "cancelButton" << QRect(551, 22, 75, 25) << "Cancel";
    // Two lines of text at 13 pixels each make the height of 26. The note sits beside the priority
    // row, which the details do not reach.
    QTest::newRow("conflictNote") << "conflictNote" << QRect(248, 42, 0, 26)
                                  << "A sync tool's conflict copy of a task. OK keeps this version\n"
                                     "as the task, and moves the copy to the trash.";
}

// Checks the window as a whole and then the one control its row names, first for its place and
// then for its text.
void TestTaskDialog::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    // A conflict copy, so that its note shows too.
    const QString copy = "k.sync-conflict-20240402-101500-ABCDEF2.tsk";
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    writeTestFile(testStore().filePath(copy), "[Task]\r\nTitle=Theirs\r\nPriority=Low\r\n");
    TaskDialog dialog(testStore(), testSettings(), save());
    dialog.loadTask(copy);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QString("Task Properties"));
    // Equal minimum, maximum and actual sizes mean that the user cannot resize the window.
    QCOMPARE(dialog.minimumSize(), QSize(647, 436));
    QCOMPARE(dialog.maximumSize(), QSize(647, 436));
    QCOMPARE(dialog.size(), QSize(647, 436));
    QVERIFY(!(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);

    const QWidget *control = dialog.findChild<QWidget *>(name);
    QVERIFY(control);
    QVERIFY(control->isVisible());
    // OK and Cancel were designed in their panel, the rest in the window.
    const QWidget *panel = find<QWidget>(&dialog, "buttonPanel");
    // The panel itself is a child of the dialog, so its own row is measured in the window; only
    // controls directly inside the panel are measured from it.
    const QWidget *frame = control->parentWidget() == panel ? panel : &dialog;
    const QString off = offDesign(control, frame, geometry);
    // offDesign() returns an empty text when the place is right and otherwise says where the
    // control shows, which becomes the failure message.
    QVERIFY2(off.isEmpty(), qPrintable(off));
    // Stays empty for a control that is no label, button or combo box, such as the line edit or
    // the panel. Check boxes are covered by the button case, as QCheckBox is a QAbstractButton.
    QString shown;
    if (auto *label = qobject_cast<const QLabel *>(control))
        shown = label->text();
    else if (auto *button = qobject_cast<const QAbstractButton *>(control))
        shown = button->text();
    else if (auto *box = qobject_cast<const QComboBox *>(control))
        shown = box->currentText();
    QCOMPARE(shown, text);
}

// The Repeat box shows the task's rule, a choice writes its rule, and what
// the user leaves alone is written back byte for byte; a repeat goes with a
// due.
void TestTaskDialog::repeatIsShownChosenOrKept_data()
{
    QTest::addColumn<QByteArray>("due");     // the Due line, or empty
    QTest::addColumn<QByteArray>("stored");  // the Repeat line, or empty
    QTest::addColumn<QString>("shown");      // the box's text
    QTest::addColumn<bool>("available");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("written"); // the lines after Priority
    // 4 January 2027 is a Monday, so the weekly and weekday rules fall on the due day itself.
    const QByteArray due = "Due=2027-01-04 09:00\r\n";
    QTest::newRow("none") << due << QByteArray() << "Never" << true << "" << due;
    QTest::newRow("a preset") << due << QByteArray("Repeat=FREQ=WEEKLY\r\n") << "Every week" << true << ""
                              << due + "Repeat=FREQ=WEEKLY\r\n";
    // Daily is a simple rule, but the interval of 2 takes it out of the presets, and the box has
    // to put it into words.
    QTest::newRow("a custom rule") << due << QByteArray("Repeat=FREQ=DAILY;INTERVAL=2\r\n") << "Custom: every 2 days"
                                   << true << "" << due + "Repeat=FREQ=DAILY;INTERVAL=2\r\n";
    // A valid rule the dialog has no words for: in iCalendar rules a month day of -1 is the last
    // day of the month. It is told apart from a line that cannot be read, and both are kept.
    QTest::newRow("a rule made elsewhere") << due << QByteArray("Repeat=FREQ=MONTHLY;BYMONTHDAY=-1\r\n")
                                           << "Custom: by a rule of its own" << true << ""
                                           << due + "Repeat=FREQ=MONTHLY;BYMONTHDAY=-1\r\n";
    QTest::newRow("an unreadable rule") << due << QByteArray("Repeat=every blue moon\r\n")
                                        << "A rule that cannot be read" << true << ""
                                        << due + "Repeat=every blue moon\r\n";
    QTest::newRow("a preset chosen") << due << QByteArray() << "Never" << true << "Every weekday"
                                     << due + "Repeat=FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR\r\n";
    // Choosing Never removes even a line that could not be read: leaving the box alone keeps such
    // a line, while a choice replaces it.
    QTest::newRow("Never chosen") << due << QByteArray("Repeat=every blue moon\r\n") << "A rule that cannot be read"
                                  << true << "Never" << due;
    QTest::newRow("a custom rule made") << due << QByteArray("Repeat=FREQ=WEEKLY\r\n") << "Every week" << true
                                        << "Custom…" << due + "Repeat=FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,FR;COUNT=5\r\n";
    // Nothing is expected after the head: taking the due away takes the Repeat line with it.
    QTest::newRow("the due cleared") << due << QByteArray("Repeat=FREQ=WEEKLY\r\n") << "Every week" << true
                                     << "clear due" << QByteArray();
    // The counterpart of the row above. The file already had a rule without a due, so the box is
    // disabled but still shows the rule, and saving keeps the line because the user cleared
    // nothing.
    QTest::newRow("without a due, kept") << QByteArray() << QByteArray("Repeat=FREQ=WEEKLY\r\n") << "Every week"
                                         << false << "" << QByteArray("Repeat=FREQ=WEEKLY\r\n");
}

void TestTaskDialog::repeatIsShownChosenOrKept()
{
    // The texts compared below are English and name weekdays, so the result must not depend on the
    // locale of the machine. It is set before the dialog is built.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Runs also when a failed check returns early, so later tests do not inherit this locale.
    const auto restoreLocale = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
    QFETCH(QByteArray, due);
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    QFETCH(bool, available);
    QFETCH(QString, action);
    QFETCH(QByteArray, written);
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    const QByteArray head = "[Task]\r\nTitle=T\r\nCompleted=0\r\nPriority=Low\r\n";
    writeTestFile(testStore().filePath(kKey), head + due + stored);
    TaskDialog dialog(testStore(), testSettings(), save());
    dialog.loadTask(kKey);
    dialog.show();
    auto *box = find<QComboBox>(&dialog, "repeatCombo");
    QCOMPARE(box->currentText(), shown);
    QCOMPARE(box->isEnabled(), available);
    // The box must follow at once, not only on saving: it falls back to Never and is disabled as
    // soon as the due is unticked.
    if (action == "clear due") {
        find<QCheckBox>(&dialog, "dueCheck")->setChecked(false);
        QCOMPARE(box->currentText(), QString("Never"));
        QVERIFY(!box->isEnabled());
    } else if (action == "Custom…") {
        // Has to be in place before activated is emitted below, because that opens the custom
        // dialog. By the time the emit returns, this has filled it in and pressed its OK.
        onNextModal([](QWidget *custom) {
            find<QSpinBox>(custom, "intervalSpin")->setValue(2);
            find<QComboBox>(custom, "unitCombo")->setCurrentIndex(1); // weeks
            // The check boxes are picked by position, Monday first, so the order in which the row
            // creates them matters. The count of 7 is checked before indexing.
            const QList<QCheckBox *> days = custom->findChild<QWidget *>("daysRow")->findChildren<QCheckBox *>();
            QCOMPARE(days.size(), 7);
            days.at(0)->setChecked(true); // Monday
            days.at(4)->setChecked(true); // Friday
            // Ending after a number of times is what puts COUNT=5 into the rule; the radio button
            // is chosen before its number is set.
            find<QRadioButton>(custom, "afterRadio")->setChecked(true);
            find<QSpinBox>(custom, "timesSpin")->setValue(5);
            find<QPushButton>(custom, "okButton")->click();
        });
        // Setting the index from code does not emit activated, which Qt keeps for a choice made by
        // the user, so the next line emits it by hand. Both are needed to stand in for a real
        // choice.
        box->setCurrentIndex(box->findText(action));
        emit box->activated(box->currentIndex());
        QCOMPARE(box->currentText(), QString("Custom: every 2 weeks on Monday and Friday, 5 times"));
    } else if (!action.isEmpty()) {
        // findText() gives -1 for a text that is not in the list, so the action in the data row
        // has to match the entry letter for letter.
        box->setCurrentIndex(box->findText(action));
        emit box->activated(box->currentIndex());
    }
    okButton(dialog)->click();
    // The title was not touched, so the head must come back unchanged and only the lines after
    // Priority may differ.
    QCOMPARE(readTestFile(testStore().filePath(kKey)), head + written);
}

// Checks what the dialog looks like before any task is loaded or any branding applied: the
// priorities, the button icons, the link and the unwrapped details.
void TestTaskDialog::buttonsAndLink()
{
    TaskDialog dialog(testStore(), testSettings(), save());
    QComboBox *box = priorityBox(dialog);
    QVERIFY(!box->isEditable());
    QCOMPARE(box->count(), 3);
    // The order counts, since other tests choose a priority by index: 0 is Low, 1 Normal and 2
    // High.
    QCOMPARE(QStringList({box->itemText(0), box->itemText(1), box->itemText(2)}),
             (QStringList{"Low", "Normal", "High"}));
    QVERIFY(okButton(dialog)->isDefault());
    for (QPushButton *button : {okButton(dialog), cancelButton(dialog)}) {
        const QIcon icon = button->icon();
        QVERIFY(!icon.isNull());
        // Both forms are asked for at 16 pixels, so a difference between the images comes from the
        // mode and not from the size.
        const QImage normal = icon.pixmap(16, QIcon::Normal).toImage();
        const QImage greyed = icon.pixmap(16, QIcon::Disabled).toImage();
        QVERIFY(normal != greyed);
        // The greyed form has no colour left.
        for (int y = 0; y < greyed.height(); ++y) {
            for (int x = 0; x < greyed.width(); ++x) {
                const QColor c = greyed.pixelColor(x, y);
                // Fully transparent pixels are skipped, as their colour is not seen. Elsewhere the
                // channels may differ by up to 2, which leaves room for rounding: 120, 122, 121
                // passes as grey, 120, 123, 121 does not.
                QVERIFY(c.alpha() == 0 || (qAbs(c.red() - c.green()) < 3 && qAbs(c.green() - c.blue()) < 3));
            }
        }
    }
    const LinkLabel *link = dialog.link3Label();
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(link->font().underline());
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    // Without wrapping a line can run past the edge, so the horizontal bar is there from the
    // start. wrapChoiceRestored() covers the other state.
    QCOMPARE(detailsEdit(dialog)->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(detailsEdit(dialog)->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(detailsEdit(dialog)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

// The distributor's link stays where branding puts it in the button panel,
// whatever room the dialog has; OK and Cancel stay on top of a link that
// reaches under them.
void TestTaskDialog::linkKeepsItsPlace_data()
{
    QTest::addColumn<bool>("styled");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("place");
    QTest::newRow("as designed") << false << "Link One, Font, Color, Position will be set by master app"
                                 << QPoint(16, 28);
    QTest::newRow("unbranded") << true << "" << QPoint(16, 12);
    // The text is compared with its ampersand, so the label has to hand back the text it was given
    // and not the form it displays.
    QTest::newRow("branded") << true << "Visit &our site" << QPoint(40, 20);
    QTest::newRow("under the buttons") << true << "A distributor's link long enough to reach under both buttons"
                                       << QPoint(0, 0);
}

void TestTaskDialog::linkKeepsItsPlace()
{
    QFETCH(bool, styled);
    QFETCH(QString, text);
    QFETCH(QPoint, place);
    TaskDialog dialog(testStore(), testSettings(), save());
    // The first row applies no style and so sees the link as the dialog itself creates it.
    if (styled) {
        LinkStyle style;
        style.text = text;
        style.fontSize = 10;
        style.left = place.x();
        style.top = place.y();
        dialog.setLinkStyle(style);
    }
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QSize whole = dialog.size();
    QWidget *panel = find<QWidget>(&dialog, "buttonPanel");
    LinkLabel *link = dialog.link3Label();
    // Shrinks from the designed 647x436 to 300x200 and goes back again. A place worked out from
    // the previous size rather than from the branding would drift, and the last round would show
    // it.
    for (const QSize &room : {whole, QSize(300, 200), whole}) {
        // The dialog is otherwise fixed at its designed size, so fitInto() also has to lift the
        // minimum for the smaller room.
        dialog.fitInto(room);
        QCOMPARE(dialog.size(), room);
        // The layout may settle only after further events, hence the repeated try. QRect::bottom()
        // is the last row inside the rectangle, so a room 200 high expects 199.
        QTRY_COMPARE(panel->geometry().bottom(), room.height() - 1);
        QCOMPARE(link->parentWidget(), panel);
        QCOMPARE(link->pos(), place);
        QCOMPARE(link->text(), text);
        QVERIFY(link->isVisible());
        for (QWidget *button : {static_cast<QWidget *>(okButton(dialog)), static_cast<QWidget *>(cancelButton(dialog))}) {
            QVERIFY(panel->rect().contains(button->geometry()));
            // childAt() gives the topmost widget at a point. A link lying over a button would be
            // returned in its place, and would take its clicks.
            QCOMPARE(dialog.childAt(button->mapTo(&dialog, button->rect().center())), button);
        }
    }
}

// Without a link's text the panel is only as tall as the buttons need,
// and the details take the room; with one, it is as designed.
void TestTaskDialog::unbrandedButtonPanelHoldsTheButtons_data()
{
    QTest::addColumn<QString>("text"); // of the link, or "design" for no branding read
    QTest::addColumn<bool>("shrunk");
    QTest::newRow("as designed") << "design" << false;
    QTest::newRow("unbranded") << "" << true;
    QTest::newRow("branded") << "Visit &our site" << false;
}

void TestTaskDialog::unbrandedButtonPanelHoldsTheButtons()
{
    QFETCH(QString, text);
    QFETCH(bool, shrunk);
    TaskDialog dialog(testStore(), testSettings(), save());
    if (text != "design") {
        LinkStyle style;
        // Only the text is set; the size and place of the link stay at the defaults of LinkStyle.
        style.text = text;
        dialog.setLinkStyle(style);
    }
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The window keeps its size with or without a link, so whatever height the panel gives up has
    // to go to the details.
    QCOMPARE(dialog.size(), QSize(647, 436));
    QWidget *panel = find<QWidget>(&dialog, "buttonPanel");
    QTRY_COMPARE(panel->geometry().bottom(), dialog.height() - 1);
    const QRect ok = okButton(dialog)->geometry();
    const int above = ok.top();
    // The rows of pixels under the button. In the designed panel the button starts at 22 and is 25
    // high, so its bottom is 46 and 57 - 1 - 46 = 10 rows are left: 22 above against 10 below.
    const int below = panel->height() - 1 - ok.bottom();
    if (shrunk) {
        // The shrunk panel centres its buttons. A difference of 1 is allowed because an odd number
        // of spare pixels cannot be split evenly.
        QVERIFY2(qAbs(above - below) <= 1, qPrintable(QString("%1 above, %2 below").arg(above).arg(below)));
        QVERIFY(detailsEdit(dialog)->height() > kDesignedDetailsHeight);
    } else {
        QCOMPARE(panel->height(), 57);
        QCOMPARE(detailsEdit(dialog)->height(), kDesignedDetailsHeight);
    }
}

// The due editor goes to the minute in every locale, the C locale's too,
// with the whole year.
void TestTaskDialog::dueEditorShowsMinutes_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("shown"); // 2026-12-20 14:15
    // Each row is the same moment, so only the order of the parts, the separators and the clock
    // differ. The year has four digits throughout.
    QTest::newRow("C") << "C" << "20 Dec 2026 14:15";
    QTest::newRow("English (US)") << "en_US" << "12/20/2026 2:15 PM";
    QTest::newRow("German") << "de_DE" << "20.12.2026 14:15";
    QTest::newRow("French") << "fr_FR" << "20/12/2026 14:15";
    QTest::newRow("Spanish") << "es_ES" << "20/12/2026 14:15";
}

void TestTaskDialog::dueEditorShowsMinutes()
{
    QFETCH(QString, locale);
    QFETCH(QString, shown);
    // A default-constructed QLocale is a copy of the current default, taken here before it is
    // changed.
    const QLocale original;
    // Widgets take their locale when they are made, so this must come before the dialog.
    QLocale::setDefault(QLocale(locale));
    const auto restore = qScopeGuard([&original] { QLocale::setDefault(original); });
    TaskDialog dialog(testStore(), testSettings(), save());
    auto *edit = find<QDateTimeEdit>(&dialog, "dueEdit");
    // The 59 seconds are there to be noticed: an editor that still showed seconds would not match
    // the expected text.
    edit->setDateTime(QDateTime(QDate(2026, 12, 20), QTime(14, 15, 59)));
    QVERIFY(!(edit->displayedSections() & QDateTimeEdit::SecondSection));
    QVERIFY(edit->displayedSections() & QDateTimeEdit::MinuteSection);
    // Newer locale data puts a narrow no-break space before AM and PM, older data a plain one.
    // Turning the first into the second lets "2:15 PM" match with either.
    QCOMPARE(edit->text().replace(QChar(0x202f), ' '), shown);
}

// The calendar that opens from the due editor picks today with one click,
// and the time stays.
void TestTaskDialog::calendarHasATodayButton()
{
    TaskDialog dialog(testStore(), testSettings(), save());
    showAndActivate(dialog);
    // The editor can be clicked only while the due is ticked.
    find<QCheckBox>(&dialog, "dueCheck")->setChecked(true);
    auto *edit = find<QDateTimeEdit>(&dialog, "dueEdit");
    // A day well away from the current one, so that picking today visibly changes the date, with a
    // time that could not be mistaken for a default.
    edit->setDateTime(QDateTime(QDate(2031, 7, 4), QTime(16, 45)));
    // QDateTimeEdit returns a calendar only when its calendar popup is switched on, so the check
    // below covers that too.
    QCalendarWidget *calendar = edit->calendarWidget();
    QVERIFY(calendar);
    auto *today = calendar->findChild<QPushButton *>("todayButton");
    QVERIFY(today);
    QCOMPARE(today->text(), QString("Today"));
    // A click on the arrow opens it.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
    QTRY_VERIFY(calendar->isVisible());
    QVERIFY(today->isVisible());
    // Taken before the click and from the real clock, not from the one frozen in init().
    const QDate day = QDate::currentDate();
    today->click();
    // One click both picks the day and closes the calendar.
    QTRY_VERIFY(!calendar->isVisible());
    // Should midnight pass meanwhile, the new day.
    QVERIFY(edit->date() == day || edit->date() == day.addDays(1));
    QCOMPARE(edit->time(), QTime(16, 45));
    cancelButton(dialog)->click();
}

// The editor's Up and Down move the calendar's day too. While the calendar
// is hidden its month view hears nothing of it, since Qt's view tells
// assistive technology of each new current day as a focus: a screen reader
// would leave the editor for a table nobody sees. Once open, it hears.
void TestTaskDialog::hiddenCalendarIsNotHeard()
{
    TaskDialog dialog(testStore(), testSettings(), save());
    showAndActivate(dialog);
    find<QCheckBox>(&dialog, "dueCheck")->setChecked(true);
    auto *edit = find<QDateTimeEdit>(&dialog, "dueEdit");
    edit->setDateTime(QDateTime(QDate(2031, 7, 4), QTime(16, 45)));
    edit->setFocus();
    QCalendarWidget *calendar = edit->calendarWidget();
    // QCalendarWidget gives no access to its month table, so the view is found by its type among
    // the children.
    auto *month = calendar->findChild<QAbstractItemView *>();
    QVERIFY(month);
    // Watches the current cell of the month table, since that is the change Qt's view passes on to
    // assistive technology.
    QSignalSpy told(month->selectionModel(), &QItemSelectionModel::currentChanged);
    // Up adds one to the section the cursor is in, here the day, so 4 July becomes 5 July.
    QTest::keyClick(edit, Qt::Key_Up);
    // The calendar must already know the new day although its table has heard nothing; otherwise
    // it would open on the old one.
    QCOMPARE(calendar->selectedDate(), QDate(2031, 7, 5));
    QCOMPARE(told.count(), 0);
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
    QTRY_VERIFY(calendar->isVisible());
    calendar->setSelectedDate(QDate(2031, 7, 9));
    // The exact number is left open, because the table may also catch up with the earlier change
    // when it opens.
    QVERIFY(told.count() > 0);
    // A cell's data is its day number, so this shows that the table really moved to the 9th.
    QCOMPARE(month->currentIndex().data().toInt(), 9);
    // The calendar sits inside a popup window, and it is that window which has to be closed.
    calendar->window()->hide();
    QTRY_VERIFY(!calendar->isVisible());
    cancelButton(dialog)->click();
}

// The first walk starts without a due, so the due editor and the repeat box are disabled and Tab
// passes them by. tabWalk() lists the starting control as well as each step: nine steps give ten
// names.
void TestTaskDialog::tabOrderAndInitialFocus()
{
    testStore().writeTask({kKey, "Existing title", false, "Low"}, "");
    TaskDialog dialog(testStore(), testSettings(), save());
    dialog.loadTask(kKey);
    showAndActivate(dialog);
    QCOMPARE(QApplication::focusWidget(), titleEdit(dialog));
    // With the whole title selected, typing replaces it at once.
    QCOMPARE(titleEdit(dialog)->selectedText(), QString("Existing title"));
    // The link, which shows its design text here, comes last; Tab then goes
    // round to the title again.
    QCOMPARE(tabWalk(9), (QStringList{"titleEdit", "completedCheck", "detailsEdit", "priorityCombo", "dueCheck",
                                      "okButton", "cancelButton", "wordWrapCheck", "link3Label", "titleEdit"}));
    // With a due, its editor follows its check box.
    find<QCheckBox>(&dialog, "dueCheck")->setChecked(true);
    // The focus is set by hand so that the walk starts at the check box, wherever the previous one
    // ended.
    find<QCheckBox>(&dialog, "dueCheck")->setFocus();
    QCOMPARE(tabWalk(1), (QStringList{"dueCheck", "dueEdit"}));
    // Tab goes through the editor's date and time sections, then to the
    // repeat, which a due makes available.
    for (int section = 0; section < 10 && QApplication::focusWidget()->objectName() == "dueEdit"; ++section)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The loop above stops after ten steps even if the focus never leaves the editor; this check
    // then fails instead of the test hanging.
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("repeatCombo"));
    QCOMPARE(tabWalk(1), (QStringList{"repeatCombo", "okButton"}));
}

void TestTaskDialog::emptyTitleIsRefusedThenSaved()
{
    TaskDialog dialog(testStore(), testSettings(), save());
    showAndActivate(dialog);
    // Blanks and tabs alone count as no title.
    titleEdit(dialog)->setText(" \t ");
    okButton(dialog)->click();
    const QList<MessageBox::Record> shown = MessageBox::takeShownForTesting();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].icon, QMessageBox::Information);
    QCOMPARE(shown[0].caption, QString("Information"));
    QCOMPARE(shown[0].text, QString("Please, enter a task title!"));
    QCOMPARE(shown[0].buttons, QStringList{"OK"});
    QVERIFY(dialog.isVisible());
    QCOMPARE(QApplication::focusWidget(), titleEdit(dialog));
    // A refused save must not leave traces: no Tasks folder has been made and no key handed out.
    QVERIFY(!QFile::exists(testFolder().tasksFolder()));
    QVERIFY(dialog.taskKey().isEmpty());

    // The outer blanks are kept and appear in the file below: they are ignored when deciding
    // whether there is a title, not cut from what is stored.
    titleEdit(dialog)->setText("  Call the printer service ");
    priorityBox(dialog)->setCurrentIndex(2);
    detailsEdit(dialog)->setPlainText("Ask for Monday\nRoom 4");
    okButton(dialog)->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The new task takes its key from the frozen clock, which is why it can be compared with a
    // constant.
    QCOMPARE(dialog.taskKey(), kKey);
    QCOMPARE(testStore().enumerateTasks(), QStringList{kKey});
    QCOMPARE(readTestFile(testStore().filePath(kKey)),
             QByteArray("[Task]\r\nTitle=  Call the printer service \r\nCompleted=0\r\nPriority=High\r\n"));
    // The box separates lines with a single line feed; the file gets CR LF, with none added after
    // the last line.
    QCOMPARE(readTestFile(testStore().detailsPath(kKey)), QByteArray("Ask for Monday\r\nRoom 4"));
}

void TestTaskDialog::loadTask_data()
{
    // The table pairs a profile with what the controls make of it and with the file after an
    // otherwise unchanged save. Keys already there keep their place and missing ones are added at
    // the end.
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<int>("priorityIndex");
    QTest::addColumn<QByteArray>("savedProfile");
    QTest::newRow("stored task") << QByteArray("[Task]\r\nTitle=T\r\nCompleted=1\r\nPriority=Normal\r\n") << "T" << true
                                 << 1 << QByteArray("[Task]\r\nTitle=T\r\nCompleted=1\r\nPriority=Normal\r\n");
    // The priority is matched without regard to case, and saving writes it in its standard
    // spelling.
    QTest::newRow("lower-case high") << QByteArray("[Task]\r\nTitle=T\r\nCompleted=0\r\nPriority=high\r\n") << "T"
                                     << false << 2
                                     << QByteArray("[Task]\r\nTitle=T\r\nCompleted=0\r\nPriority=High\r\n");
    // An unknown word selects nothing, index -1, and is saved as an empty priority. Completed was
    // missing, so it comes after Priority here, unlike in the other rows.
    QTest::newRow("unknown priority") << QByteArray("[Task]\r\nTitle=T\r\nPriority=Urgent\r\n") << "T" << false << -1
                                      << QByteArray("[Task]\r\nTitle=T\r\nPriority=\r\nCompleted=0\r\n");
    // A missing priority differs from an unknown one: it counts as Low.
    QTest::newRow("no priority key") << QByteArray("[Task]\r\nTitle=T\r\n") << "T" << false << 0
                                     << QByteArray("[Task]\r\nTitle=T\r\nCompleted=0\r\nPriority=Low\r\n");
    QTest::newRow("non-number completed") << QByteArray("[Task]\r\nTitle=T\r\nCompleted=yes\r\n") << "T" << false
                                          << 0
                                          << QByteArray("[Task]\r\nTitle=T\r\nCompleted=0\r\nPriority=Low\r\n");
    // The length is given because the text starts with a zero byte, at which a plain C string
    // would end. Its 12 bytes are two odd ones, a space, seven letters and CR LF. No title comes
    // of it, so the test stops before saving and the last column is not used.
    QTest::newRow("garbage") << QByteArray("\x00\xff garbage\r\n", 12) << "" << false << 0 << QByteArray();
    // A title is read up to 2047 characters. Saving writes what was read, so the other 953 of the
    // 3000 are gone from the file.
    QTest::newRow("long title cut") << ("[Task]\r\nTitle=" + QByteArray(3000, 'x') + "\r\n") << QString(2047, 'x')
                                    << false << 0
                                    << ("[Task]\r\nTitle=" + QByteArray(2047, 'x')
                                        + "\r\nCompleted=0\r\nPriority=Low\r\n");
}

void TestTaskDialog::loadTask()
{
    QFETCH(QByteArray, profile);
    QFETCH(QByteArray, savedProfile);
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    writeTestFile(testStore().filePath(kKey), profile);
    writeTestFile(testStore().detailsPath(kKey), "");
    TaskDialog dialog(testStore(), testSettings(), save());
    dialog.loadTask(kKey);
    // QTEST compares the value with the column of that name in the current row.
    QTEST(titleEdit(dialog)->text(), "title");
    QTEST(find<QCheckBox>(&dialog, "completedCheck")->isChecked(), "completed");
    QTEST(priorityBox(dialog)->currentIndex(), "priorityIndex");
    if (priorityBox(dialog)->currentIndex() < 0)
        QCOMPARE(priorityBox(dialog)->currentText(), QString());
    if (titleEdit(dialog)->text().isEmpty())
        return; // nothing to save without a title
    dialog.show();
    okButton(dialog)->click();
    QCOMPARE(readTestFile(testStore().filePath(kKey)), savedProfile);
    // Saving a loaded task must write to its own key and not create a second task.
    QCOMPARE(testStore().enumerateTasks(), QStringList{kKey});
}

// A task made on Windows: CR LF, Windows-1252 title and details, and a
// Config.cfg with a byte-order mark.
void TestTaskDialog::windowsTaskRoundTrip()
{
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    // In Windows-1252 the bytes e9 and e8 are the accented letters; standing alone like this they
    // are not valid UTF-8, which is how the file can be told from a UTF-8 one.
    const QByteArray profile("[Task]\r\nTitle=Caf\xe9 cr\xe8me\r\nCompleted=0\r\nPriority=High\r\n");
    writeTestFile(testStore().filePath(kKey), profile);
    // Bytes 93 and 94 are curly quotes and 80 is the euro sign. Latin-1 has control characters
    // there, so this also tells the two code pages apart.
    writeTestFile(testStore().detailsPath(kKey), "Ligne \x93\xe9t\xe9\x94\r\n\x80 5");
    const QString config = setup_.folder().path("Config.cfg");
    // The mark stands directly before the section name, so a reader that did not skip it would
    // miss the section and the wrap choice.
    writeTestFile(config, "\xef\xbb\xbf[WordWrap]\r\nTaskEddit=1\r\n");

    TaskDialog dialog(testStore(), testSettings(), save());
    dialog.loadTask(kKey);
    QCOMPARE(titleEdit(dialog)->text(), QString::fromUtf8("Caf\xc3\xa9 cr\xc3\xa8me"));
    QCOMPARE(detailsEdit(dialog)->toPlainText(),
             QString::fromUtf8("Ligne \xe2\x80\x9c\xc3\xa9t\xc3\xa9\xe2\x80\x9d\n\xe2\x82\xac 5"));
    QVERIFY(find<QCheckBox>(&dialog, "wordWrapCheck")->isChecked());

    // Saved with the title untouched: the title keeps its bytes, the details
    // stay in the file's code page, the settings keep their mark.
    find<QCheckBox>(&dialog, "completedCheck")->setChecked(true);
    dialog.show();
    okButton(dialog)->click();
    QCOMPARE(readTestFile(testStore().filePath(kKey)),
             QByteArray("[Task]\r\nTitle=Caf\xe9 cr\xe8me\r\nCompleted=1\r\nPriority=High\r\n"));
    QCOMPARE(readTestFile(testStore().detailsPath(kKey)), QByteArray("Ligne \x93\xe9t\xe9\x94\r\n\x80 5"));
    QCOMPARE(readTestFile(config), QByteArray("\xef\xbb\xbf[WordWrap]\r\nTaskEddit=1\r\n"));

    // An edited title stays in the file's code page too.
    TaskDialog again(testStore(), testSettings(), save());
    again.loadTask(kKey);
    // The added letter exists in Windows-1252 as the single byte e0, so the longer title can still
    // be written in the file's own code page.
    titleEdit(again)->setText(titleEdit(again)->text() + QString::fromUtf8(" \xc3\xa0 emporter"));
    find<QCheckBox>(&again, "wordWrapCheck")->setChecked(false);
    again.show();
    okButton(again)->click();
    QCOMPARE(readTestFile(testStore().filePath(kKey)),
             QByteArray("[Task]\r\nTitle=Caf\xe9 cr\xe8me \xe0 emporter\r\nCompleted=1\r\nPriority=High\r\n"));
    // Only the digit changes; the byte-order mark is still in front after the setting was
    // rewritten.
    QCOMPARE(readTestFile(config), QByteArray("\xef\xbb\xbf[WordWrap]\r\nTaskEddit=0\r\n"));
}

// Word wrap is a preference of the program and not part of the task, so Cancel drops the title but
// still stores the wrap choice.
void TestTaskDialog::editThenCancelKeepsFilesButStoresWrap()
{
    testStore().writeTask({kKey, "T", false, "Low"}, "d");
    // Read back from disk rather than written out here, so the later comparison holds whatever
    // form writeTask() gives the file.
    const QByteArray profile = readTestFile(testStore().filePath(kKey));
    TaskDialog dialog(testStore(), testSettings(), save());
    dialog.loadTask(kKey);
    dialog.show();
    titleEdit(dialog)->setText("Changed");
    find<QCheckBox>(&dialog, "wordWrapCheck")->setChecked(true);
    cancelButton(dialog)->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(readTestFile(testStore().filePath(kKey)), profile);
    QCOMPARE(readTestFile(testStore().detailsPath(kKey)), QByteArray("d"));
    QCOMPARE(readTestFile(setup_.folder().path("Config.cfg")), QByteArray("[WordWrap]\r\nTaskEddit=1\r\n"));

    // The close box stores it too.
    TaskDialog again(testStore(), testSettings(), save());
    // The choice is read when the dialog is built, before any task is loaded.
    QVERIFY(find<QCheckBox>(&again, "wordWrapCheck")->isChecked());
    again.show();
    find<QCheckBox>(&again, "wordWrapCheck")->setChecked(false);
    again.close();
    QCOMPARE(readTestFile(setup_.folder().path("Config.cfg")), QByteArray("[WordWrap]\r\nTaskEddit=0\r\n"));
}

void TestTaskDialog::wrapChoiceRestored()
{
    writeTestFile(setup_.folder().path("Config.cfg"), "[WordWrap]\r\nTaskEddit=1\r\n");
    TaskDialog dialog(testStore(), testSettings(), save());
    QVERIFY(find<QCheckBox>(&dialog, "wordWrapCheck")->isChecked());
    // Wrapped lines fit the width of the box, so the horizontal bar goes, while the vertical one
    // stays in both states.
    QCOMPARE(detailsEdit(dialog)->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(detailsEdit(dialog)->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(detailsEdit(dialog)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The box must change at once, without closing the dialog.
    find<QCheckBox>(&dialog, "wordWrapCheck")->click();
    QCOMPARE(detailsEdit(dialog)->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(detailsEdit(dialog)->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

void TestTaskDialog::detailsRoundTrip()
{
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    writeTestFile(testStore().filePath(kKey), "[Task]\r\nTitle=T\r\n");
    // Holds all three kinds of line ending, CR LF, LF and CR alone, together with a letter in
    // UTF-8.
    writeTestFile(testStore().detailsPath(kKey), "a\r\nb\nc\r\xc3\xa9\r\n");
    TaskDialog dialog(testStore(), testSettings(), save());
    dialog.loadTask(kKey);
    QCOMPARE(detailsEdit(dialog)->toPlainText(), QString::fromUtf8("a\nb\nc\n\xc3\xa9\n"));
    dialog.show();
    okButton(dialog)->click();
    // Saving settles on CR LF throughout, even though the text was not edited, and the letter
    // stays in UTF-8.
    QCOMPARE(readTestFile(testStore().detailsPath(kKey)), QByteArray("a\r\nb\r\nc\r\n\xc3\xa9\r\n"));
}

// Missing details are not an error and open as an empty box, unlike details that are there but
// cannot be read, which unreadableDetailsFail() covers.
void TestTaskDialog::missingDetailsOpenEmpty()
{
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    writeTestFile(testStore().filePath(kKey), "[Task]\r\nTitle=Orphan\r\n");
    TaskDialog dialog(testStore(), testSettings(), save());
    dialog.loadTask(kKey);
    QCOMPARE(titleEdit(dialog)->text(), QString("Orphan"));
    QVERIFY(detailsEdit(dialog)->toPlainText().isEmpty());
    dialog.show();
    okButton(dialog)->click();
    QCOMPARE(readTestFile(testStore().detailsPath(kKey)), QByteArray(""));
}

// A conflict copy opens with its own version and a note; OK makes that
// version its task's, the copy's files go to the trash, and every other
// file stays as it was. Cancel changes nothing.
void TestTaskDialog::keepingAConflictCopy_data()
{
    // The mark goes in before the last extension. A details file is named after the whole key, so
    // its copy starts with "k.tsk", while the copy of a profile starts with "k".
    const QString mark = ".sync-conflict-20240402-101500-ABCDEF2";
    QTest::addColumn<QString>("copy");           // the key opened
    QTest::addColumn<QStringList>("copyFiles");  // the copy's own files
    QTest::addColumn<QString>("title");          // as the dialog opens
    QTest::addColumn<QString>("details");
    // Only the profile is in conflict, so the dialog joins the copy's title with the details of
    // the task itself.
    QTest::newRow("a profile copy") << "k" + mark + ".tsk" << QStringList{"k" + mark + ".tsk"} << "Theirs"
                                    << "Mine, details";
    QTest::newRow("a details copy") << "k.tsk" + mark + ".des" << QStringList{"k.tsk" + mark + ".des"} << "Mine"
                                    << "Theirs, details";
    // Opened by the profile's name, the pair still brings in the copied details, and both files
    // have to go when it is kept.
    QTest::newRow("a pair of copies") << "k" + mark + ".tsk"
                                      << QStringList{"k" + mark + ".tsk", "k.tsk" + mark + ".des"} << "Theirs"
                                      << "Theirs, details";
    // The ordinary case for comparison: no note, no copy to remove, and nothing in the trash.
    QTest::newRow("a task") << "k.tsk" << QStringList{} << "Mine" << "Mine, details";
}

void TestTaskDialog::keepingAConflictCopy()
{
    QFETCH(QString, copy);
    QFETCH(QStringList, copyFiles);
    QFETCH(QString, title);
    QFETCH(QString, details);
    const QString tasks = testFolder().tasksFolder() + '/';
    testStore().writeTask({"k.tsk", "Mine", false, "Low"}, "Mine, details");
    // A bystander: its files must be neither changed nor moved.
    testStore().writeTask({"other.tsk", "Other", false, "Low"}, "Other's");
    const QStringList copies{"k.sync-conflict-20240402-101500-ABCDEF2.tsk",
                             "k.tsk.sync-conflict-20240402-101500-ABCDEF2.des"};
    // The copy is marked completed and the task is not, so that flag tells later whose profile was
    // kept.
    if (copyFiles.contains(copies[0]))
        writeTestFile(tasks + copies[0], "[Task]\r\nTitle=Theirs\r\nCompleted=1\r\nPriority=High\r\n");
    if (copyFiles.contains(copies[1]))
        writeTestFile(tasks + copies[1], "Theirs, details");
    QDir folder(testFolder().tasksFolder());
    const QStringList before = folder.entryList(QDir::Files, QDir::Name);
    const bool isCopy = !copyFiles.isEmpty();

    {
        // Cancel is tried first in a scope of its own, and the folder is compared before a second
        // dialog opens the same key for OK.
        TaskDialog dialog(testStore(), testSettings(), save());
        dialog.loadTask(copy);
        dialog.show();
        QCOMPARE(find<QLabel>(&dialog, "conflictNote")->isVisible(), isCopy);
        // The conflict is told to screen readers as well, through the dialog's description, and
        // only when there is one.
        QCOMPARE(dialog.accessibleDescription().isEmpty(), !isCopy);
        QCOMPARE(titleEdit(dialog)->text(), title);
        QCOMPARE(detailsEdit(dialog)->toPlainText(), details);
        cancelButton(dialog)->click();
    }
    QCOMPARE(folder.entryList(QDir::Files, QDir::Name), before);

    TaskDialog dialog(testStore(), testSettings(), save());
    dialog.loadTask(copy);
    dialog.show();
    // An edit on top of the copy's text shows that the content of the box is saved, not just the
    // copy's file moved into place.
    detailsEdit(dialog)->appendPlainText("kept");
    okButton(dialog)->click();
    QVERIFY(!dialog.isVisible());
    // The dialog opened the copy's key but ends on that of the task, which callers need for
    // finding what was saved.
    QCOMPARE(dialog.taskKey(), QString("k.tsk"));
    QVERIFY(!find<QLabel>(&dialog, "conflictNote")->isVisible());
    const TaskRecord task = testStore().readTask("k.tsk");
    QCOMPARE(task.title, title);
    QCOMPARE(task.completed, copyFiles.contains(copies[0]));
    QCOMPARE(testStore().readDetails("k.tsk"), (details + "\nkept").toUtf8().replace("\n", "\r\n"));
    // What should be left is the earlier listing without the copy's own files, so a file lost or
    // added by mistake shows up as well.
    QStringList left = before;
    for (const QString &name : std::as_const(copyFiles))
        left.removeOne(name);
    QCOMPARE(folder.entryList(QDir::Files, QDir::Name), left);
    // On a freedesktop system the home trash keeps its files under the data folder, which the
    // variable names.
    QStringList trashed = QDir(qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files").entryList(QDir::Files, QDir::Name);
    // The trash is listed by name, so the expected names have to be sorted before the two can be
    // compared.
    copyFiles.sort();
    QCOMPARE(trashed, copyFiles);
    QCOMPARE(testStore().readDetails("other.tsk"), QByteArray("Other's"));
}

void TestTaskDialog::unreadableDetailsFail()
{
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    writeTestFile(testStore().detailsPath(kKey), "");
    // Grows the file to one byte past the limit without writing that much data from the test.
    QVERIFY(QFile::resize(testStore().detailsPath(kKey), FileIo::kMaxTextFileSize + 1));
    TaskDialog dialog(testStore(), testSettings(), save());
    try {
        dialog.loadTask(kKey);
        QFAIL("details beyond the limit were read");
    } catch (const AppError &error) {
        // The error has to name the details file and the reason, not just say that the task could
        // not be opened.
        QCOMPARE(error.message(), "Cannot open file \"" + testStore().detailsPath(kKey) + "\". File too large");
    }
}

// Each block has a dialog of its own, because Enter or Esc closes it. The first one saves; the
// other two must leave the title as it was.
void TestTaskDialog::enterAndEscape()
{
    testStore().writeTask({kKey, "T", false, "Low"}, "");
    {
        TaskDialog dialog(testStore(), testSettings(), save());
        dialog.loadTask(kKey);
        showAndActivate(dialog);
        // In the details box Enter starts a new line and Esc does nothing.
        detailsEdit(dialog)->setFocus();
        QTest::keyClicks(detailsEdit(dialog), "x");
        QTest::keyClick(detailsEdit(dialog), Qt::Key_Return);
        // Were Esc passed on to the dialog, it would close and lose the text just typed.
        QTest::keyClick(detailsEdit(dialog), Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        QCOMPARE(detailsEdit(dialog)->toPlainText(), QString("x\n"));
        // Elsewhere Enter presses OK.
        QTest::keyClick(titleEdit(dialog), Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Return in the box added a line break and did not save; the Return in the title then did,
        // and the break reaches the file as CR LF.
        QCOMPARE(readTestFile(testStore().detailsPath(kKey)), QByteArray("x\r\n"));
    }
    {
        TaskDialog dialog(testStore(), testSettings(), save());
        dialog.loadTask(kKey);
        showAndActivate(dialog);
        titleEdit(dialog)->setText("Not saved");
        // Sent to the check box, since in the details box Esc is swallowed.
        QTest::keyClick(find<QCheckBox>(&dialog, "completedCheck"), Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(testStore().readTask(kKey).title, QString("T"));
    }
    {
        TaskDialog dialog(testStore(), testSettings(), save());
        dialog.loadTask(kKey);
        showAndActivate(dialog);
        titleEdit(dialog)->setText("Not saved either");
        // Enter while the Cancel button has the focus presses Cancel.
        cancelButton(dialog)->setFocus();
        QTest::keyClick(cancelButton(dialog), Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        // OK is the default button of the dialog, so the result and the unchanged title together
        // show that the focused button won.
        QCOMPARE(dialog.result(), int(ModalDialog::kCancelResult));
        QCOMPARE(testStore().readTask(kKey).title, QString("T"));
    }
}

void TestTaskDialog::failedWriteKeepsTheDialogAndItsText()
{
    // A file where the Tasks folder should be: nothing can be stored.
    writeTestFile(testFolder().tasksFolder(), "in the way");
    TaskDialog dialog(testStore(), testSettings(), save());
    dialog.show();
    titleEdit(dialog)->setText("T");
    detailsEdit(dialog)->setPlainText("typed\nwords");
    okButton(dialog)->click();
    const QList<MessageBox::Record> shown = MessageBox::takeShownForTesting();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].icon, QMessageBox::Critical);
    // The path in the message holds the key already given to the new task, although nothing could
    // be written yet.
    QCOMPARE(shown[0].text, "Unable to write to " + testStore().filePath(kKey) + '.');
    QVERIFY(dialog.isVisible());
    QCOMPARE(titleEdit(dialog)->text(), QString("T"));
    QCOMPARE(detailsEdit(dialog)->toPlainText(), QString("typed\nwords"));
    // The failed save must not remove or replace what stood in its way.
    QCOMPARE(readTestFile(testFolder().tasksFolder()), QByteArray("in the way"));

    // Once the way is clear, OK saves what was typed under the same key.
    QVERIFY(QFile::remove(testFolder().tasksFolder()));
    okButton(dialog)->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The details prove that the second attempt stored the typed text, kept by the dialog all
    // along, under the key from the first message.
    QCOMPARE(readTestFile(testStore().detailsPath(kKey)), QByteArray("typed\r\nwords"));
}

// A task that cannot be written keeps the dialog open, but settings that cannot be written only
// bring up a message: a lost wrap choice is no reason to hold the user there.
void TestTaskDialog::unwritableSettingsDoNotTrapTheDialog()
{
    // A folder with the name of the settings file makes writing it fail, whatever rights the test
    // runs with.
    QVERIFY(QDir().mkdir(setup_.folder().path("Config.cfg")));
    TaskDialog dialog(testStore(), testSettings(), save());
    dialog.show();
    cancelButton(dialog)->click();
    const QList<MessageBox::Record> shown = MessageBox::takeShownForTesting();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, "Unable to write to " + setup_.folder().path("Config.cfg") + '.');
    QVERIFY(!dialog.isVisible());
}

// Widgets need a QApplication, which this form of main creates. The class is declared in a source
// file, so the code that moc generates for it is included below.
QTEST_MAIN(TestTaskDialog)
#include "tst_taskdialog.moc"
