/*
 * Checks the summary window against the report builder: what a stored task turns into as text, how
 * the window shows it, and what its Save and Close buttons do. Tests put files in a temporary
 * folder, either as raw bytes or through TaskStore, then compare BuildSummaryReport with the text
 * box converted back to file bytes. Save is driven by a file name prepared beforehand, or by a
 * callback that operates the real dialog. Both must be in place before the click, because the
 * click runs the whole save. The last test goes through the main window's own command.
 */
#include "GuiSupport.h"
#include "TestSupport.h"

#include "app/TaskListModel.h"
#include "app/UFrmMain.h"
#include "dialogs/FileDialog.h"
#include "dialogs/MessageBox.h"
#include "dialogs/TextBox.h"
#include "dialogs/UFrmSummary.h"
#include "store/SummaryReport.h"
#include "store/TaskStore.h"
#include "store/TextLines.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The line that closes each task's block. It is a QByteArray so that the string literals beside it
// in the expected values can be joined with +.
const QByteArray kStars = QByteArray(44, '*');

QPlainTextEdit *memo1(const QWidget &window)
{
    return Find<QPlainTextEdit>(&window, "Memo1");
}

// The report as the window holds it, in file bytes.
QByteArray shownReport(const TFrmSummary &window)
{
    // The text box separates lines with a bare \n while the report uses \r\n, so the text is
    // converted back before a byte-for-byte comparison.
    return FileBytesFromEditor(TextBoxText(memo1(window)));
}

// Writes the profile as raw bytes instead of going through TaskStore::WriteTask, so a test can
// leave out keys or store garbage. The folder is made first because a fresh test folder has no
// Tasks folder.
void writeProfile(const QString &key, const QByteArray &profile)
{
    QVERIFY(QDir().mkpath(TaskStore::TasksFolder()));
    WriteTestFile(TaskStore::ProfilePath(key), profile);
}

} // namespace

class TestFrmSummary : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void layout();
    void buttonsStayAtTheBottomRight();
    void focusEnterAndEscape();
    void report_data();
    void report();
    void bigDetailsAndGarbage();
    void saveWritesTheShownText();
    void cancelWritesNothing();
    void unwritableReportFileStillCloses();
    void realSaveDialog();
    void summaryCommandShowsStoredState();

private:
    // Supplies the folder that the tests work in. It is started before and finished after each
    // test, so files from one test or data row do not reach the next.
    WindowTestSetup setup_;
};

// Qt Test calls this before each test function, and for report() before each data row.
void TestFrmSummary::init()
{
    setup_.start();
}

void TestFrmSummary::cleanup()
{
    // An unset value means that no answer is waiting, so the next save opens the real dialog as
    // realSaveDialog needs. A null QString would be different: it stands for a cancelled choice.
    FileDialog::SetNextFileName(std::nullopt);
    setup_.finish();
}

void TestFrmSummary::layout()
{
    TFrmSummary window;
    QCOMPARE(window.windowTitle(), QString("Todo List Summary"));
    QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes would fix the window's size, so a difference shows that it
    // can be resized.
    QVERIFY(window.minimumSize() != window.maximumSize());
    QPlainTextEdit *memo = memo1(window);
    QCOMPARE(memo->font().family(), QString("Verdana"));
    QCOMPARE(memo->font().pointSize(), 8);
    QVERIFY(!memo->isReadOnly());
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(Find<QWidget>(&window, "Panel1")->height(), 41);
    QCheckBox *wrap = Find<QCheckBox>(&window, "CheckBox2");
    QCOMPARE(wrap->pos(), QPoint(134, 12));
    QCOMPARE(wrap->text(), QString("WordWrap"));
    QVERIFY(!wrap->isChecked());
    QPushButton *save = Find<QPushButton>(&window, "BitBtn1");
    QPushButton *close = Find<QPushButton>(&window, "BitBtn2");
    QCOMPARE(save->text(), QString("Save"));
    QCOMPARE(close->text(), QString("Close"));
    QCOMPARE(save->size(), QSize(75, 25));
    QVERIFY(save->isDefault());
    QVERIFY(!save->icon().isNull());
    QVERIFY(!close->icon().isNull());

    // Wrapping and the horizontal scroll bar change together: wrapped lines fit the width, so
    // there is nothing to scroll sideways.
    wrap->click();
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(!QFile::exists(setup_.folder().path("Config.cfg"))); // the choice is not stored
}

void TestFrmSummary::buttonsStayAtTheBottomRight()
{
    TFrmSummary window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget *panel = Find<QWidget>(&window, "Panel1");
    // Two widths show that the buttons follow the right edge. At 480 Save starts at 311 and Close
    // at 397, which ends at 472, 8 pixels from the edge. At 800 they start at 631 and 717.
    for (int width : {480, 800}) {
        window.resize(width, 500);
        // The window system may apply a resize later, so this waits for the new width before the
        // positions are compared.
        QTRY_COMPARE(panel->width(), width);
        QCOMPARE(Find<QPushButton>(&window, "BitBtn1")->geometry(), QRect(width - 169, 8, 75, 25));
        QCOMPARE(Find<QPushButton>(&window, "BitBtn2")->geometry(), QRect(width - 83, 8, 75, 25));
        // QRect::bottom() is the last row inside the rectangle, hence height minus one.
        QCOMPARE(panel->geometry().bottom(), window.height() - 1);
    }
}

void TestFrmSummary::focusEnterAndEscape()
{
    TFrmSummary window;
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget(), memo1(window));
    QTest::keyClick(memo1(window), Qt::Key_Return);
    QTest::keyClick(memo1(window), Qt::Key_Escape);
    QVERIFY(window.isVisible());
    // The store is empty, so the box starts empty. Return added one line break, and Escape neither
    // closed the window nor changed the text.
    QCOMPARE(memo1(window)->toPlainText(), QString("\n"));
    QStringList order{QApplication::focusWidget()->objectName()};
    // Three Tabs visit the other three controls, which also shows that Tab leaves the text box
    // instead of typing into it. Focus ends on CheckBox2, where Escape does close the window.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(order, (QStringList{"Memo1", "BitBtn1", "BitBtn2", "CheckBox2"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!window.isVisible());
}

void TestFrmSummary::report_data()
{
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<QByteArray>("details"); // null: no details file
    QTest::addColumn<QByteArray>("expected");
    // The details do not end with a line break, so the report adds one before the stars. Details
    // that already end with one, as in a later row, get no second.
    QTest::newRow("example") << QByteArray("[Task]\r\nTitle=Call the printer service\r\nCompleted=0\r\nPriority=High\r\n")
                             << QByteArray("Ask for Monday\r\nRoom 4")
                             << ("Task Title: Call the printer service\r\nTask Status: PENDING\r\n"
                                 "Task Priority: HIGH\r\nTasks Details:\r\nAsk for Monday\r\nRoom 4\r\n"
                                 + kStars + "\r\n\r\n");
    QTest::newRow("no details file") << QByteArray("[Task]\r\nTitle=T\r\nCompleted=1\r\nPriority=Normal\r\n")
                                     << QByteArray()
                                     << ("Task Title: T\r\nTask Status: COMPLETE\r\nTask Priority: NORMAL\r\n"
                                         "Tasks Details:\r\n" + kStars + "\r\n\r\n");
    // QByteArray("") is empty but not null, so report() does write a details file here. The
    // missing keys give PENDING and LOW.
    QTest::newRow("no priority key") << QByteArray("[Task]\r\nTitle=T\r\n") << QByteArray("")
                                     << ("Task Title: T\r\nTask Status: PENDING\r\nTask Priority: LOW\r\n"
                                         "Tasks Details:\r\n" + kStars + "\r\n\r\n");
    // A Completed value of 7 counts as complete, and \n, \r and \r\n all come out as \r\n. The
    // literal is split after \xbc because the following b and e are hex digits and would be read
    // as part of the escape.
    QTest::newRow("only a to z upper-cased")
        << QByteArray("[Task]\r\nPriority=\xc3\xbc" "ber-high\r\nCompleted=7\r\n") << QByteArray("a\nb\rc\r\n")
        << ("Task Title: \r\nTask Status: COMPLETE\r\nTask Priority: \xc3\xbc" "BER-HIGH\r\nTasks Details:\r\n"
            "a\r\nb\r\nc\r\n" + kStars + "\r\n\r\n");
    // The length is given because the data starts with a zero byte, where a plain literal would
    // end. The 11 bytes run up to Title=x, which is not under a [Task] section and so is not
    // found.
    QTest::newRow("garbage profile") << QByteArray("\x00\xff\r\nTitle=x\r\n", 11) << QByteArray("\r\n\r\n")
                                     << ("Task Title: \r\nTask Status: PENDING\r\nTask Priority: LOW\r\n"
                                         "Tasks Details:\r\n\r\n\r\n" + kStars + "\r\n\r\n");
}

void TestFrmSummary::report()
{
    QFETCH(QByteArray, profile);
    QFETCH(QByteArray, details);
    QFETCH(QByteArray, expected);
    writeProfile("20240315093012045.tsk", profile);
    if (!details.isNull())
        WriteTestFile(TaskStore::DetailsPath("20240315093012045.tsk"), details);
    QCOMPARE(BuildSummaryReport(), expected);
    TFrmSummary window;
    QCOMPARE(shownReport(window), expected);

    // Two tasks: in key order, one block each.
    writeProfile("20240316000000000.tsk", "[Task]\r\nTitle=Second\r\n");
    // The first block must stay unchanged when a later key is added, and the new block must follow
    // it.
    QVERIFY(BuildSummaryReport().startsWith(expected));
    QVERIFY(BuildSummaryReport().endsWith("Task Title: Second\r\nTask Status: PENDING\r\nTask Priority: LOW\r\n"
                                          "Tasks Details:\r\n" + kStars + "\r\n\r\n"));
}

void TestFrmSummary::bigDetailsAndGarbage()
{
    QCOMPARE(BuildSummaryReport(), QByteArray()); // no Tasks folder
    writeProfile("a.tsk", "[Task]\r\nTitle=Big\r\n");
    // 25 bytes repeated 200000 times make 5,000,000 bytes, which must pass through both the report
    // and the text box uncut.
    const QByteArray big = QByteArray("0123456789 details line\r\n").repeated(200000);
    WriteTestFile(TaskStore::DetailsPath("a.tsk"), big);
    writeProfile("b.tsk", QByteArray(70000, '\xff'));
    QVERIFY(QDir().mkdir(TaskStore::DetailsPath("b.tsk"))); // a folder: no details file
    const QByteArray report = BuildSummaryReport();
    QVERIFY(report.contains(big));
    QVERIFY(report.endsWith("Task Title: \r\nTask Status: PENDING\r\nTask Priority: LOW\r\nTasks Details:\r\n"
                            + kStars + "\r\n\r\n"));
    TFrmSummary window;
    QCOMPARE(shownReport(window), report);
}

void TestFrmSummary::saveWritesTheShownText()
{
    TaskStore::WriteTask({"a.tsk", "A", false, "Low", "d"});
    const QString file = setup_.folder().path("report.txt");
    WriteTestFile(file, "old content that is longer than the new one");
    TFrmSummary window;
    window.show();
    // insertPlainText writes at the cursor, so it is moved behind the report first.
    memo1(window)->moveCursor(QTextCursor::End);
    memo1(window)->insertPlainText("Typed by me\nand more");
    FileDialog::SetNextFileName(file);
    Find<QPushButton>(&window, "BitBtn1")->click();
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Accepted));
    // Typed text is saved with \r\n inside it, and no line break is added at its end.
    QCOMPARE(ReadTestFile(file), BuildSummaryReport() + "Typed by me\r\nand more");
}

void TestFrmSummary::cancelWritesNothing()
{
    TaskStore::WriteTask({"a.tsk", "A", false, "Low", "d"});
    TFrmSummary window;
    window.show();
    FileDialog::SetNextFileName(QString());
    Find<QPushButton>(&window, "BitBtn1")->click();
    QVERIFY(!window.isVisible());
    // QDir::Files leaves out directories, so this checks that neither a report nor a settings file
    // was put directly in the folder.
    QCOMPARE(QDir(setup_.folder().path()).entryList(QDir::Files), QStringList());
}

void TestFrmSummary::unwritableReportFileStillCloses()
{
    TFrmSummary window;
    window.show();
    const QString file = setup_.folder().path("no/such/folder/report.txt");
    FileDialog::SetNextFileName(file);
    Find<QPushButton>(&window, "BitBtn1")->click();
    const QList<MessageBox::Record> shown = MessageBox::TakeShownForTesting();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].icon, QMessageBox::Critical);
    // The rest of the message is the system's reason, so just the beginning is compared.
    QVERIFY2(shown[0].text.startsWith("Cannot create file \"" + file + "\". "), qPrintable(shown[0].text));
    QVERIFY(!window.isVisible());
}

void TestFrmSummary::realSaveDialog()
{
    TaskStore::WriteTask({"a.tsk", "A", false, "Low", ""});
    const QString file = setup_.folder().path("chosen.txt");
    TFrmSummary window;
    window.show();
    QString title;
    QStringList filters;
    QString suffix;
    bool confirmsOverwrite = true;
    // The callback is registered before the click because the click does not return until the
    // modal dialog has closed.
    OnNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        suffix = dialog->defaultSuffix();
        confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        dialog->selectFile(file);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object
        // system.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    Find<QPushButton>(&window, "BitBtn1")->click();
    QCOMPARE(title, QString("Select File Name"));
    QCOMPARE(filters, QStringList{"Text Files (*.txt)"});
    QCOMPARE(suffix, QString("txt"));
    QVERIFY(!confirmsOverwrite);
    QCOMPARE(ReadTestFile(file), BuildSummaryReport());
}

void TestFrmSummary::summaryCommandShowsStoredState()
{
    TaskStore::WriteTask({"a.tsk", "Open", false, "Low", ""});
    TaskStore::WriteTask({"b.tsk", "Done", true, "Low", ""});
    TFrmMain window;
    window.findChild<QAction *>("HideCompletedTasks1")->trigger();
    QCOMPARE(window.taskList()->rowCount(), 1);
    // The hidden task leaves Open as the one row, at index 0. Ticking it changes the task through
    // the model, as a click in the list would.
    window.taskList()->setData(window.taskList()->index(0, TaskListModel::CompletedColumn), Qt::Checked,
                               Qt::CheckStateRole);
    QByteArray report;
    // The callback copies the text while the window exists, then presses Close so that trigger()
    // can return.
    OnNextModal([&](QWidget *summary) {
        report = FileBytesFromEditor(TextBoxText(Find<QPlainTextEdit>(summary, "Memo1")));
        Find<QPushButton>(summary, "BitBtn2")->click();
    });
    window.findChild<QAction *>("Summary1")->trigger();
    // Both tasks, the hidden one included, with the mark just set stored first.
    QVERIFY(report.contains("Task Title: Open\r\nTask Status: COMPLETE\r\n"));
    QVERIFY(report.contains("Task Title: Done\r\nTask Status: COMPLETE\r\n"));
}

// Widgets need a QApplication, which this macro creates. The .moc include is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestFrmSummary)
#include "tst_frmsummary.moc"
