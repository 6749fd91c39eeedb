/*
 * Checks the task dialog from its fixed layout to the files it leaves on disk. A typical test
 * writes a task's profile and details, opens them with LoadTask, works the controls found by
 * object name, and compares the stored bytes after OK or Cancel. A test that skips LoadTask
 * creates a new task, whose key comes from the clock, so the clock is fixed for the length of each
 * test. The word wrap setting takes its own path: it goes to Config.cfg however the dialog is
 * closed, while the task itself is stored on OK.
 */
#include "GuiSupport.h"
#include "TestSupport.h"

#include "dialogs/LinkLabel.h"
#include "dialogs/MessageBox.h"
#include "dialogs/UFrmTask.h"
#include "store/AppError.h"
#include "store/Clock.h"
#include "store/TaskStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

// This and the next four helpers look controls up by object name, so renaming a control in the
// dialog breaks the tests that use it.
QLineEdit *edit1(const QWidget &dialog)
{
    return Find<QLineEdit>(&dialog, "Edit1");
}

QPlainTextEdit *memo1(const QWidget &dialog)
{
    return Find<QPlainTextEdit>(&dialog, "Memo1");
}

QComboBox *priorityBox(const QWidget &dialog)
{
    return Find<QComboBox>(&dialog, "ComboBox1");
}

QPushButton *okButton(const QWidget &dialog)
{
    return Find<QPushButton>(&dialog, "BitBtn1");
}

QPushButton *cancelButton(const QWidget &dialog)
{
    return Find<QPushButton>(&dialog, "BitBtn2");
}

// QApplication::focusWidget() is reliable only while the window is active, so tests that check
// focus or send keys come through here. A failed QVERIFY leaves this helper but not the calling
// test.
void showAndActivate(QWidget &dialog)
{
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
}

// The key is the fixed clock's time written as digits: 2024-03-15, 09:30:12 and 045 milliseconds.
// It must match the time set in init(), or the tests that create a task will look for the wrong
// file.
const QString kKey = QStringLiteral("20240315093012045.tsk");

} // namespace

class TestFrmTask : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void layout_data();
    void layout();
    void buttonsAndLink();
    void tabOrderAndInitialFocus();
    void emptyTitleIsRefusedThenSaved();
    void loadTask_data();
    void loadTask();
    void editThenCancelKeepsFilesButStoresWrap();
    void wrapChoiceRestored();
    void detailsRoundTrip();
    void missingDetailsOpenEmpty();
    void unreadableDetailsFail();
    void enterAndEscape();
    void failedWriteStillCloses();
    void unwritableSettingsDoNotTrapTheDialog();

private:
    // Holds the folder for the task files and Config.cfg. It is renewed for each test and data
    // row, so a stored wrap choice does not carry over.
    WindowTestSetup setup_;
};

void TestFrmTask::init()
{
    setup_.start();
    // Fixing the clock makes the key of a newly created task predictable: it equals kKey.
    SetClockForTesting([] { return QDateTime(QDate(2024, 3, 15), QTime(9, 30, 12, 45)); });
}

void TestFrmTask::cleanup()
{
    // An empty function removes the fixed time, which would otherwise stay set after the test.
    SetClockForTesting({});
    setup_.finish();
}

void TestFrmTask::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry"); // an empty size means: only the position is fixed
    QTest::addColumn<QString>("text");
    QTest::newRow("Label1") << "Label1" << QRect(16, 13, 0, 0) << "Task Title:";
    QTest::newRow("Edit1") << "Edit1" << QRect(84, 8, 529, 21) << "";
    QTest::newRow("Label3") << "Label3" << QRect(16, 37, 0, 0) << "Task Status";
    QTest::newRow("CheckBox1") << "CheckBox1" << QRect(84, 36, 0, 0) << "Completed";
    QTest::newRow("Label4") << "Label4" << QRect(16, 67, 0, 0) << "Task Priority";
    QTest::newRow("ComboBox1") << "ComboBox1" << QRect(84, 64, 145, 21) << "Low";
    QTest::newRow("Label2") << "Label2" << QRect(16, 98, 0, 0) << "Task Details";
    QTest::newRow("CheckBox2") << "CheckBox2" << QRect(544, 96, 0, 0) << "WordWrap";
    // The rows fit together: the memo starts at 122 and is 257 high, so it ends at 379 where the
    // panel begins, and 379 plus 57 is the dialog's height of 436.
    QTest::newRow("Memo1") << "Memo1" << QRect(0, 122, 647, 257) << "";
    QTest::newRow("Panel1") << "Panel1" << QRect(0, 379, 647, 57) << "";
    QTest::newRow("Link3") << "Link3" << QRect(16, 28, 0, 0)
                           << "Link One, Font, Color, Position will be set by master app";
    QTest::newRow("BitBtn1") << "BitBtn1" << QRect(463, 22, 75, 25) << "OK";
    QTest::newRow("BitBtn2") << "BitBtn2" << QRect(551, 22, 75, 25) << "Cancel";
}

void TestFrmTask::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    TFrmTask dialog;
    QCOMPARE(dialog.windowTitle(), QString("Task Properties"));
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog, which lets the
    // test use absolute positions.
    QCOMPARE(dialog.minimumSize(), QSize(647, 436));
    QCOMPARE(dialog.maximumSize(), QSize(647, 436));
    QVERIFY(!(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);

    const QWidget *control = dialog.findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->pos(), geometry.topLeft());
    // QSize::isEmpty() is true for the 0 by 0 rows, so labels, check boxes and the link are
    // checked for position but not for size.
    if (!geometry.size().isEmpty())
        QCOMPARE(control->size(), geometry.size());
    // Stays empty for a control that none of the casts below match, such as the line edit, the
    // memo and the panel. Their rows therefore expect an empty text.
    QString shown;
    if (auto *label = qobject_cast<const QLabel *>(control))
        shown = label->text();
    else if (auto *button = qobject_cast<const QAbstractButton *>(control))
        shown = button->text();
    else if (auto *box = qobject_cast<const QComboBox *>(control))
        shown = box->currentText();
    else if (auto *link = qobject_cast<const LinkLabel *>(control))
        shown = link->text();
    QCOMPARE(shown, text);
}

void TestFrmTask::buttonsAndLink()
{
    TFrmTask dialog;
    QComboBox *box = priorityBox(dialog);
    QVERIFY(!box->isEditable());
    QCOMPARE(box->count(), 3);
    QCOMPARE(QStringList({box->itemText(0), box->itemText(1), box->itemText(2)}),
             (QStringList{"Low", "Normal", "High"}));
    QVERIFY(okButton(dialog)->isDefault());
    for (QPushButton *button : {okButton(dialog), cancelButton(dialog)}) {
        const QIcon icon = button->icon();
        QVERIFY(!icon.isNull());
        // Both forms are drawn at the same size, so comparing the images shows whether the
        // disabled icon really looks different.
        const QImage normal = icon.pixmap(16, QIcon::Normal).toImage();
        const QImage greyed = icon.pixmap(16, QIcon::Disabled).toImage();
        QVERIFY(normal != greyed);
        // The greyed form has no colour left.
        for (int y = 0; y < greyed.height(); ++y) {
            for (int x = 0; x < greyed.width(); ++x) {
                const QColor c = greyed.pixelColor(x, y);
                // Transparent pixels are skipped because their colour is not seen. For the others
                // neighbouring channels may differ by at most 2, which allows for rounding: 120,
                // 121, 119 passes and 120, 123, 120 fails.
                QVERIFY(c.alpha() == 0 || (qAbs(c.red() - c.green()) < 3 && qAbs(c.green() - c.blue()) < 3));
            }
        }
    }
    const LinkLabel *link = dialog.Link3();
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(link->font().underline());
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(memo1(dialog)->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(memo1(dialog)->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo1(dialog)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

void TestFrmTask::tabOrderAndInitialFocus()
{
    TaskStore::WriteTask({kKey, "Existing title", false, "Low", ""});
    TFrmTask dialog;
    dialog.LoadTask(kKey);
    showAndActivate(dialog);
    QCOMPARE(QApplication::focusWidget(), edit1(dialog));
    // The whole title is selected when the dialog opens, so typing replaces it.
    QCOMPARE(edit1(dialog)->selectedText(), QString("Existing title"));
    QStringList order;
    // Each name is noted before Tab is pressed, so the seventh Tab should bring focus back to the
    // title and close the circle. The memo comes before the priority box although it is placed
    // lower.
    for (int i = 0; i < 7; ++i) {
        order.append(QApplication::focusWidget()->objectName());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order,
             (QStringList{"Edit1", "CheckBox1", "Memo1", "ComboBox1", "BitBtn1", "BitBtn2", "CheckBox2"}));
    QCOMPARE(QApplication::focusWidget(), edit1(dialog));
}

void TestFrmTask::emptyTitleIsRefusedThenSaved()
{
    TFrmTask dialog;
    showAndActivate(dialog);
    // A title of nothing but blanks counts as empty.
    edit1(dialog)->setText(" \t ");
    okButton(dialog)->click();
    const QList<MessageBox::Record> shown = MessageBox::TakeShownForTesting();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].icon, QMessageBox::Information);
    QCOMPARE(shown[0].caption, QString("Information"));
    QCOMPARE(shown[0].text, QString("Please, enter a task title!"));
    QCOMPARE(shown[0].buttons, QStringList{"OK"});
    QVERIFY(dialog.isVisible());
    QCOMPARE(QApplication::focusWidget(), edit1(dialog));
    // A refused OK must leave no trace: not even the Tasks folder is made, and the dialog has no
    // task file name yet.
    QVERIFY(!QFile::exists(TaskStore::TasksFolder()));
    QVERIFY(dialog.TaskFileName().isEmpty());

    // The blanks around the title are kept in the stored profile below. They matter just for the
    // check that a title was entered.
    edit1(dialog)->setText("  Call the printer service ");
    priorityBox(dialog)->setCurrentIndex(2);
    memo1(dialog)->setPlainText("Ask for Monday\nRoom 4");
    okButton(dialog)->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The dialog was opened without LoadTask, so saving took a new key from the clock.
    QCOMPARE(dialog.TaskFileName(), kKey);
    QCOMPARE(TaskStore::EnumerateTasks(), QStringList{kKey});
    QCOMPARE(ReadTestFile(TaskStore::ProfilePath(kKey)),
             QByteArray("[Task]\r\nTitle=  Call the printer service \r\nCompleted=0\r\nPriority=High\r\n"));
    // The line break typed as \n is stored as \r\n, and none is added after the last line.
    QCOMPARE(ReadTestFile(TaskStore::DetailsPath(kKey)), QByteArray("Ask for Monday\r\nRoom 4"));
}

void TestFrmTask::loadTask_data()
{
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<int>("priorityIndex");
    // The profile's bytes after OK is pressed on the unchanged dialog. Keys already in the file
    // keep their place and missing ones are added at the end.
    QTest::addColumn<QByteArray>("savedProfile");
    QTest::newRow("stored task") << QByteArray("[Task]\r\nTitle=T\r\nCompleted=1\r\nPriority=Normal\r\n") << "T" << true
                                 << 1 << QByteArray("[Task]\r\nTitle=T\r\nCompleted=1\r\nPriority=Normal\r\n");
    QTest::newRow("lower-case high") << QByteArray("[Task]\r\nTitle=T\r\nCompleted=0\r\nPriority=high\r\n") << "T"
                                     << false << 2
                                     << QByteArray("[Task]\r\nTitle=T\r\nCompleted=0\r\nPriority=High\r\n");
    // A priority outside the list selects nothing, index -1, and is saved as an empty value.
    // Completed comes after Priority here because Priority was already in the file.
    QTest::newRow("unknown priority") << QByteArray("[Task]\r\nTitle=T\r\nPriority=Urgent\r\n") << "T" << false << -1
                                      << QByteArray("[Task]\r\nTitle=T\r\nPriority=\r\nCompleted=0\r\n");
    // A missing priority key is not the same as an unknown one: it selects Low, and Low is then
    // stored.
    QTest::newRow("no priority key") << QByteArray("[Task]\r\nTitle=T\r\n") << "T" << false << 0
                                     << QByteArray("[Task]\r\nTitle=T\r\nCompleted=0\r\nPriority=Low\r\n");
    QTest::newRow("non-number completed") << QByteArray("[Task]\r\nTitle=T\r\nCompleted=yes\r\n") << "T" << false
                                          << 0
                                          << QByteArray("[Task]\r\nTitle=T\r\nCompleted=0\r\nPriority=Low\r\n");
    // The length of 12 is given because the data starts with a zero byte. The last column is not
    // used, since loadTask() stops at the empty title.
    QTest::newRow("garbage") << QByteArray("\x00\xff garbage\r\n", 12) << "" << false << 0 << QByteArray();
    // Of 3000 characters 2047 are loaded, and OK then writes the shortened title back.
    QTest::newRow("long title cut") << ("[Task]\r\nTitle=" + QByteArray(3000, 'x') + "\r\n") << QString(2047, 'x')
                                    << false << 0
                                    << ("[Task]\r\nTitle=" + QByteArray(2047, 'x')
                                        + "\r\nCompleted=0\r\nPriority=Low\r\n");
}

void TestFrmTask::loadTask()
{
    QFETCH(QByteArray, profile);
    QFETCH(QByteArray, savedProfile);
    QVERIFY(QDir().mkpath(TaskStore::TasksFolder()));
    WriteTestFile(TaskStore::ProfilePath(kKey), profile);
    WriteTestFile(TaskStore::DetailsPath(kKey), "");
    TFrmTask dialog;
    dialog.LoadTask(kKey);
    QTEST(edit1(dialog)->text(), "title");
    QTEST(Find<QCheckBox>(&dialog, "CheckBox1")->isChecked(), "completed");
    QTEST(priorityBox(dialog)->currentIndex(), "priorityIndex");
    // With nothing selected the box must also show no text, rather than its first entry.
    if (priorityBox(dialog)->currentIndex() < 0)
        QCOMPARE(priorityBox(dialog)->currentText(), QString());
    if (edit1(dialog)->text().isEmpty())
        return; // nothing to save without a title
    dialog.show();
    okButton(dialog)->click();
    QCOMPARE(ReadTestFile(TaskStore::ProfilePath(kKey)), savedProfile);
    // Saving a loaded task writes to the same key and does not create a second task.
    QCOMPARE(TaskStore::EnumerateTasks(), QStringList{kKey});
}

void TestFrmTask::editThenCancelKeepsFilesButStoresWrap()
{
    TaskStore::WriteTask({kKey, "T", false, "Low", "d"});
    // The bytes are taken before the dialog opens, so any write to the profile on Cancel would
    // show up.
    const QByteArray profile = ReadTestFile(TaskStore::ProfilePath(kKey));
    TFrmTask dialog;
    dialog.LoadTask(kKey);
    dialog.show();
    edit1(dialog)->setText("Changed");
    Find<QCheckBox>(&dialog, "CheckBox2")->setChecked(true);
    cancelButton(dialog)->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(ReadTestFile(TaskStore::ProfilePath(kKey)), profile);
    QCOMPARE(ReadTestFile(TaskStore::DetailsPath(kKey)), QByteArray("d"));
    // Cancel drops the changed title but still stores the wrap choice. The key is spelt TaskEddit
    // in the file, so that spelling is part of the stored format.
    QCOMPARE(ReadTestFile(setup_.folder().path("Config.cfg")), QByteArray("[WordWrap]\r\nTaskEddit=1\r\n"));

    // The close box stores it too.
    TFrmTask again;
    // A new dialog picks the stored choice up. Turning it off writes 0 and keeps the key.
    QVERIFY(Find<QCheckBox>(&again, "CheckBox2")->isChecked());
    again.show();
    Find<QCheckBox>(&again, "CheckBox2")->setChecked(false);
    again.close();
    QCOMPARE(ReadTestFile(setup_.folder().path("Config.cfg")), QByteArray("[WordWrap]\r\nTaskEddit=0\r\n"));
}

void TestFrmTask::wrapChoiceRestored()
{
    // The settings must be on disk before the dialog is constructed, because the check box is
    // expected to be set straight after that.
    WriteTestFile(setup_.folder().path("Config.cfg"), "[WordWrap]\r\nTaskEddit=1\r\n");
    TFrmTask dialog;
    QVERIFY(Find<QCheckBox>(&dialog, "CheckBox2")->isChecked());
    QCOMPARE(memo1(dialog)->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(memo1(dialog)->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo1(dialog)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    Find<QCheckBox>(&dialog, "CheckBox2")->click();
    QCOMPARE(memo1(dialog)->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(memo1(dialog)->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

void TestFrmTask::detailsRoundTrip()
{
    QVERIFY(QDir().mkpath(TaskStore::TasksFolder()));
    WriteTestFile(TaskStore::ProfilePath(kKey), "[Task]\r\nTitle=T\r\n");
    // Mixes \r\n, \n and a lone \r, with a UTF-8 letter of two bytes. Each break becomes one \n in
    // the box and \r\n once saved, so OK changes the file's breaks even if the user edits nothing.
    WriteTestFile(TaskStore::DetailsPath(kKey), "a\r\nb\nc\r\xc3\xa9\r\n");
    TFrmTask dialog;
    dialog.LoadTask(kKey);
    QCOMPARE(memo1(dialog)->toPlainText(), QString::fromUtf8("a\nb\nc\n\xc3\xa9\n"));
    dialog.show();
    okButton(dialog)->click();
    QCOMPARE(ReadTestFile(TaskStore::DetailsPath(kKey)), QByteArray("a\r\nb\r\nc\r\n\xc3\xa9\r\n"));
}

void TestFrmTask::missingDetailsOpenEmpty()
{
    QVERIFY(QDir().mkpath(TaskStore::TasksFolder()));
    WriteTestFile(TaskStore::ProfilePath(kKey), "[Task]\r\nTitle=Orphan\r\n");
    TFrmTask dialog;
    dialog.LoadTask(kKey);
    QCOMPARE(edit1(dialog)->text(), QString("Orphan"));
    // A profile without a details file still opens, with an empty memo, and OK adds no line break
    // to the empty details.
    QVERIFY(memo1(dialog)->toPlainText().isEmpty());
    dialog.show();
    okButton(dialog)->click();
    QCOMPARE(ReadTestFile(TaskStore::DetailsPath(kKey)), QByteArray(""));
}

void TestFrmTask::unreadableDetailsFail()
{
    // Makes a folder at the path of the details file. Unlike a missing file this is an error,
    // whereas the summary report treats such a folder as having no details.
    QVERIFY(QDir().mkpath(TaskStore::DetailsPath(kKey)));
    TFrmTask dialog;
    try {
        dialog.LoadTask(kKey);
        // Reached only if LoadTask did not throw. QFAIL returns from the test, so the handler is
        // not involved.
        QFAIL("a folder was read as details");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), "Cannot open file \"" + TaskStore::DetailsPath(kKey) + "\". Is a directory");
    }
}

void TestFrmTask::enterAndEscape()
{
    // The three blocks share this stored task. Each uses its own dialog, which is destroyed at the
    // end of the block.
    TaskStore::WriteTask({kKey, "T", false, "Low", ""});
    {
        TFrmTask dialog;
        dialog.LoadTask(kKey);
        showAndActivate(dialog);
        // In the details box Enter starts a new line and Esc does nothing.
        memo1(dialog)->setFocus();
        QTest::keyClicks(memo1(dialog), "x");
        QTest::keyClick(memo1(dialog), Qt::Key_Return);
        QTest::keyClick(memo1(dialog), Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        QCOMPARE(memo1(dialog)->toPlainText(), QString("x\n"));
        // Elsewhere Enter presses OK.
        QTest::keyClick(edit1(dialog), Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The line break made with Enter is part of the saved details.
        QCOMPARE(ReadTestFile(TaskStore::DetailsPath(kKey)), QByteArray("x\r\n"));
    }
    {
        TFrmTask dialog;
        dialog.LoadTask(kKey);
        showAndActivate(dialog);
        edit1(dialog)->setText("Not saved");
        // Escape outside the memo cancels, and the stored title is read back to prove that the
        // edit was dropped.
        QTest::keyClick(Find<QCheckBox>(&dialog, "CheckBox1"), Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(TaskStore::ReadTask(kKey).title, QString("T"));
    }
    {
        TFrmTask dialog;
        dialog.LoadTask(kKey);
        showAndActivate(dialog);
        edit1(dialog)->setText("Not saved either");
        // Enter while the Cancel button has the focus presses Cancel.
        cancelButton(dialog)->setFocus();
        QTest::keyClick(cancelButton(dialog), Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        // Cancel has a result value of its own, named by ModalDialog.
        QCOMPARE(dialog.result(), int(ModalDialog::kCancelResult));
        QCOMPARE(TaskStore::ReadTask(kKey).title, QString("T"));
    }
}

void TestFrmTask::failedWriteStillCloses()
{
    // A file where the Tasks folder should be: nothing can be stored.
    WriteTestFile(TaskStore::TasksFolder(), "in the way");
    TFrmTask dialog;
    dialog.show();
    edit1(dialog)->setText("T");
    okButton(dialog)->click();
    const QList<MessageBox::Record> shown = MessageBox::TakeShownForTesting();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].icon, QMessageBox::Critical);
    // The message names the profile, with the key that the fixed clock gave the new task.
    QCOMPARE(shown[0].text, "Unable to write to " + TaskStore::ProfilePath(kKey) + '.');
    QVERIFY(!dialog.isVisible());
    // The dialog reports the error once and still closes as accepted, so a caller cannot take
    // Accepted as proof that the task was stored.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(ReadTestFile(TaskStore::TasksFolder()), QByteArray("in the way"));
}

void TestFrmTask::unwritableSettingsDoNotTrapTheDialog()
{
    // A folder with the name of the settings file makes storing the wrap choice fail.
    QVERIFY(QDir().mkdir(setup_.folder().path("Config.cfg")));
    TFrmTask dialog;
    dialog.show();
    cancelButton(dialog)->click();
    const QList<MessageBox::Record> shown = MessageBox::TakeShownForTesting();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, "Unable to write to " + setup_.folder().path("Config.cfg") + '.');
    // The error is shown, but the dialog must close all the same, or the user could not leave it.
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(TestFrmTask)
#include "tst_frmtask.moc"
