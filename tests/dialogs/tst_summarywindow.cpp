/*
 * Checks the summary window: the report it shows for given task files, the place and focus of its
 * controls, and what Save, Close and the main window's command do. init() and cleanup() start and
 * finish the shared setup around each test, which works on the store that testStore() returns.
 * Reports are compared as file bytes, so text from the editor goes through shownReport() before it
 * is matched. A dialog that would block is answered in advance, by a name set on FileDialog or a
 * callback given to onNextModal().
 */
#include "GuiSupport.h"
#include "TestSupport.h"
#include "dialogs/DesignedPlace.h"

#include "tasklist/TaskListFilter.h"
#include "tasklist/TaskListModel.h"
#include "app/MainWindow.h"
#include "widgets/FileDialog.h"
#include "widgets/MessageBox.h"
#include "widgets/PlainTextWrap.h"
#include "dialogs/SummaryWindow.h"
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

// Closes each task's block in the report. The expected texts put CR LF twice after it, so a block
// ends in an empty line.
const QByteArray kStars = QByteArray(44, '*');

QPlainTextEdit *reportEdit(const QWidget &window)
{
    return find<QPlainTextEdit>(&window, "reportEdit");
}

// The report as the window holds it, in file bytes.
QByteArray shownReport(const SummaryWindow &window)
{
    // The editor has its own line breaks where the report has CR LF; turning them back lets whole
    // reports be compared byte for byte.
    return TextLines::fileBytesFromEditor(plainTextAsShown(reportEdit(window)));
}

void writeProfile(const QString &key, const QByteArray &profile)
{
    // A test can start without a Tasks folder, and mkpath() also succeeds when it is there
    // already. A QVERIFY that fails here leaves only this helper: the test is marked as failed but
    // runs on.
    QVERIFY(QDir().mkpath(testFolder().tasksFolder()));
    writeTestFile(testStore().filePath(key), profile);
}

} // namespace

class TestSummaryWindow : public QObject {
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
    // Started and finished around every test and data row; its folder is where the tests put
    // report files and look for Config.cfg.
    WindowTestSetup setup_;
};

void TestSummaryWindow::init()
{
    setup_.start();
}

void TestSummaryWindow::cleanup()
{
    // Drops a name that a test set but no dialog used, so that it can't answer one in the next
    // test. No value differs from an empty name, which stands for a cancelled choice in
    // cancelWritesNothing().
    FileDialog::setNextFileName(std::nullopt);
    setup_.finish();
}

void TestSummaryWindow::layout()
{
    SummaryWindow window(testStore());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QString("Todo List Summary"));
    QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    // Equal limits would pin the size; this window may be resized.
    QVERIFY(window.minimumSize() != window.maximumSize());
    QPlainTextEdit *memo = reportEdit(window);
    QCOMPARE(memo->font().family(), QString("Verdana"));
    QCOMPARE(memo->font().pointSize(), 8);
    QVERIFY(!memo->isReadOnly());
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QWidget *panel = find<QWidget>(&window, "buttonPanel");
    QCOMPARE(panel->height(), 41);
    QCheckBox *wrap = find<QCheckBox>(&window, "wordWrapCheck");
    QCOMPARE(wrap->text(), QString("WordWrap"));
    QVERIFY(!wrap->isChecked());
    QPushButton *save = find<QPushButton>(&window, "saveButton");
    QPushButton *close = find<QPushButton>(&window, "closeButton");
    QCOMPARE(save->text(), QString("Save"));
    QCOMPARE(close->text(), QString("Close"));
    // Where they were designed in their panel, in English at 96 dpi.
    const QList<std::pair<QWidget *, QRect>> designed{{wrap, QRect(134, 12, 0, 17)},
                                                      {save, QRect(311, 8, 75, 25)},
                                                      {close, QRect(397, 8, 75, 25)}};
    // offDesign() gives an empty string for a control in its place, and otherwise the text for the
    // failure message.
    for (const auto &[control, place] : designed) {
        const QString off = offDesign(control, panel, place);
        QVERIFY2(off.isEmpty(), qPrintable(off));
    }
    QVERIFY(save->isDefault());
    QVERIFY(!save->icon().isNull());
    QVERIFY(!close->icon().isNull());

    wrap->click();
    // Lines wrapped at the editor's width leave nothing to scroll sideways, so the horizontal bar
    // goes with them.
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The task dialog keeps its own wrap choice in this file, so a missing file shows that this
    // window stored none.
    QVERIFY(!QFile::exists(setup_.folder().path("Config.cfg"))); // the choice is not stored
}

void TestSummaryWindow::buttonsStayAtTheBottomRight()
{
    SummaryWindow window(testStore());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget *panel = find<QWidget>(&window, "buttonPanel");
    QWidget *wrap = find<QWidget>(&window, "wordWrapCheck");
    QWidget *save = find<QPushButton>(&window, "saveButton");
    QWidget *close = find<QPushButton>(&window, "closeButton");
    QList<int> rightGaps;
    for (int width : {480, 800}) {
        window.resize(width, 500);
        // The layout follows a resize only as events are handled, so the width is polled before
        // any place is read.
        QTRY_COMPARE(panel->width(), width);
        // At 480 wide Save starts at 480 - 169 = 311 and Close at 480 - 83 = 397, as in layout();
        // at 800 they start at 631 and 717. The check box keeps to the left.
        for (const auto &[control, place] : {std::pair(save, QRect(width - 169, 8, 75, 25)),
                                             std::pair(close, QRect(width - 83, 8, 75, 25)),
                                             std::pair(wrap, QRect(134, 12, 0, 17))}) {
            const QString off = offDesign(control, panel, place);
            QVERIFY2(off.isEmpty(), qPrintable(off));
        }
        // QRect::right() is the last column inside. With Close at 397 and 75 wide it is 471, so
        // the gap is 480 - 471 = 9, and it must be the same at 800.
        rightGaps.append(panel->width() - close->geometry().right());
        QCOMPARE(panel->geometry().bottom(), window.height() - 1);
    }
    QCOMPARE(rightGaps[0], rightGaps[1]);

    // As narrow as the window goes, the buttons and the check box still
    // stand side by side, whole.
    window.resize(1, 500);
    // A width of 1 is below the minimum, so Qt raises it to the minimum width, which the panel
    // must then fill.
    QTRY_COMPARE(panel->width(), window.minimumWidth());
    QVERIFY(wrap->geometry().right() < save->geometry().left());
    QVERIFY(save->geometry().right() < close->geometry().left());
    for (const QWidget *control : {wrap, save, close}) {
        QVERIFY2(panel->contentsRect().contains(control->geometry()), qPrintable(control->objectName()));
        QVERIFY(control->width() >= control->sizeHint().width());
    }
}

void TestSummaryWindow::focusEnterAndEscape()
{
    SummaryWindow window(testStore());
    window.show();
    // focusWidget() is null while no window is active, so the window is activated and waited for
    // first.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget(), reportEdit(window));
    // In the editor Enter types a line break instead of pressing the default button, and Esc does
    // nothing. The store has no tasks, so the report began empty and the text is then that one
    // break.
    QTest::keyClick(reportEdit(window), Qt::Key_Return);
    QTest::keyClick(reportEdit(window), Qt::Key_Escape);
    QVERIFY(window.isVisible());
    QCOMPARE(reportEdit(window)->toPlainText(), QString("\n"));
    // tabWalk() names the widget it starts from and one more for each Tab, so 3 steps give 4
    // names.
    QCOMPARE(tabWalk(3), (QStringList{"reportEdit", "saveButton", "closeButton", "wordWrapCheck"}));
    // The walk ended on the check box, and there Esc does close the window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!window.isVisible());
}

void TestSummaryWindow::report_data()
{
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<QByteArray>("details"); // null: no details file
    QTest::addColumn<QByteArray>("expected");
    // These details end without a line break, so the report adds CR LF to start the stars on their
    // own line. Details that already end in a break, as in the last two rows, get no second one.
    QTest::newRow("example") << QByteArray("[Task]\r\nTitle=Call the printer service\r\nCompleted=0\r\nPriority=High\r\n")
                             << QByteArray("Ask for Monday\r\nRoom 4")
                             << ("Task Title: Call the printer service\r\nTask Status: PENDING\r\n"
                                 "Task Priority: HIGH\r\nTasks Details:\r\nAsk for Monday\r\nRoom 4\r\n"
                                 + kStars + "\r\n\r\n");
    // QByteArray() is null, so report() writes no details file. The next row's QByteArray("") is
    // empty but not null and gives an empty file; both leave the details part empty.
    QTest::newRow("no details file") << QByteArray("[Task]\r\nTitle=T\r\nCompleted=1\r\nPriority=Normal\r\n")
                                     << QByteArray()
                                     << ("Task Title: T\r\nTask Status: COMPLETE\r\nTask Priority: NORMAL\r\n"
                                         "Tasks Details:\r\n" + kStars + "\r\n\r\n");
    QTest::newRow("no priority key") << QByteArray("[Task]\r\nTitle=T\r\n") << QByteArray("")
                                     << ("Task Title: T\r\nTask Status: PENDING\r\nTask Priority: LOW\r\n"
                                         "Tasks Details:\r\n" + kStars + "\r\n\r\n");
    // Any later change to upper-casing must leave the two bytes before "ber" alone. The literal is
    // split there because the hex escape would otherwise take in the b. A Completed of 7 counts as
    // complete, and a lone LF or CR becomes CR LF.
    QTest::newRow("only a to z upper-cased")
        << QByteArray("[Task]\r\nPriority=\xc3\xbc" "ber-high\r\nCompleted=7\r\n") << QByteArray("a\nb\rc\r\n")
        << ("Task Title: \r\nTask Status: COMPLETE\r\nTask Priority: \xc3\xbc" "BER-HIGH\r\nTasks Details:\r\n"
            "a\r\nb\r\nc\r\n" + kStars + "\r\n\r\n");
    // The length is given because the literal starts with a zero byte; 11 bytes end right after
    // Title=x. That line stands under no [Task] section, so the title stays empty.
    QTest::newRow("garbage profile") << QByteArray("\x00\xff\r\nTitle=x\r\n", 11) << QByteArray("\r\n\r\n")
                                     << ("Task Title: \r\nTask Status: PENDING\r\nTask Priority: LOW\r\n"
                                         "Tasks Details:\r\n\r\n\r\n" + kStars + "\r\n\r\n");
}

void TestSummaryWindow::report()
{
    QFETCH(QByteArray, profile);
    QFETCH(QByteArray, details);
    QFETCH(QByteArray, expected);
    writeProfile("20240315093012045.tsk", profile);
    if (!details.isNull())
        writeTestFile(testStore().detailsPath("20240315093012045.tsk"), details);
    // The builder is checked by itself first, then the window, so a failure tells whether the text
    // changed in the editor.
    QCOMPARE(SummaryReport::build(testStore()), expected);
    SummaryWindow window(testStore());
    QCOMPARE(shownReport(window), expected);

    // Two tasks: in key order, one block each.
    writeProfile("20240316000000000.tsk", "[Task]\r\nTitle=Second\r\n");
    // The second key sorts after the first, so the earlier report must stand unchanged in front of
    // the new block.
    QVERIFY(SummaryReport::build(testStore()).startsWith(expected));
    QVERIFY(SummaryReport::build(testStore()).endsWith("Task Title: Second\r\nTask Status: PENDING\r\nTask Priority: LOW\r\n"
                                          "Tasks Details:\r\n" + kStars + "\r\n\r\n"));
}

void TestSummaryWindow::bigDetailsAndGarbage()
{
    QCOMPARE(SummaryReport::build(testStore()), QByteArray()); // no Tasks folder
    writeProfile("a.tsk", "[Task]\r\nTitle=Big\r\n");
    // 25 bytes repeated 200000 times make 5,000,000 bytes, which must pass whole through the
    // builder and the editor.
    const QByteArray big = QByteArray("0123456789 details line\r\n").repeated(200000);
    writeTestFile(testStore().detailsPath("a.tsk"), big);
    // A profile without any section or key still gets a block, with the default status and
    // priority.
    writeProfile("b.tsk", QByteArray(70000, '\xff'));
    QVERIFY(QDir().mkdir(testStore().detailsPath("b.tsk"))); // a folder: no details file
    const QByteArray report = SummaryReport::build(testStore());
    QVERIFY(report.contains(big));
    QVERIFY(report.endsWith("Task Title: \r\nTask Status: PENDING\r\nTask Priority: LOW\r\nTasks Details:\r\n"
                            + kStars + "\r\n\r\n"));
    SummaryWindow window(testStore());
    QCOMPARE(shownReport(window), report);
}

void TestSummaryWindow::saveWritesTheShownText()
{
    testStore().writeTask({"a.tsk", "A", false, "Low"}, "d");
    const QString file = setup_.folder().path("report.txt");
    // The file exists already, so the save must replace its content, with nothing of it left over.
    writeTestFile(file, "old content that is longer than the new one");
    SummaryWindow window(testStore());
    window.show();
    // The report ends in CR LF, so the typed text starts a new line. Its LF is saved as CR LF, and
    // nothing is added after the last word.
    reportEdit(window)->moveCursor(QTextCursor::End);
    reportEdit(window)->insertPlainText("Typed by me\nand more");
    FileDialog::setNextFileName(file);
    find<QPushButton>(&window, "saveButton")->click();
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(readTestFile(file), SummaryReport::build(testStore()) + "Typed by me\r\nand more");
}

void TestSummaryWindow::cancelWritesNothing()
{
    testStore().writeTask({"a.tsk", "A", false, "Low"}, "d");
    SummaryWindow window(testStore());
    window.show();
    FileDialog::setNextFileName(QString());
    find<QPushButton>(&window, "saveButton")->click();
    QVERIFY(!window.isVisible());
    // The task just written lies in the Tasks folder, and QDir::Files leaves folders out, so an
    // empty list means that no report was saved.
    QCOMPARE(QDir(setup_.folder().path()).entryList(QDir::Files), QStringList());
}

void TestSummaryWindow::unwritableReportFileStillCloses()
{
    SummaryWindow window(testStore());
    window.show();
    const QString file = setup_.folder().path("no/such/folder/report.txt");
    FileDialog::setNextFileName(file);
    find<QPushButton>(&window, "saveButton")->click();
    const QList<MessageBox::Record> shown = MessageBox::takeShownForTesting();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].icon, QMessageBox::Critical);
    // The reason for the failure follows this start and can differ between systems, so it is not
    // compared.
    QVERIFY2(shown[0].text.startsWith("Cannot create file \"" + file + "\". "), qPrintable(shown[0].text));
    QVERIFY(!window.isVisible());
}

void TestSummaryWindow::realSaveDialog()
{
    testStore().writeTask({"a.tsk", "A", false, "Low"}, "");
    const QString file = setup_.folder().path("chosen.txt");
    SummaryWindow window(testStore());
    window.show();
    QString title;
    QStringList filters;
    QString suffix;
    // Starts as the opposite of what is expected, so the test fails if the callback never runs.
    bool confirmsOverwrite = true;
    // The click below returns only when the dialog has closed, so the callback must be set before
    // it. It copies the dialog's settings out for the checks that follow.
    onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        suffix = dialog->defaultSuffix();
        confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        dialog->selectFile(file);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    find<QPushButton>(&window, "saveButton")->click();
    QCOMPARE(title, QString("Select File Name"));
    QCOMPARE(filters, QStringList{"Text Files (*.txt)"});
    QCOMPARE(suffix, QString("txt"));
    QVERIFY(!confirmsOverwrite);
    QCOMPARE(readTestFile(file), SummaryReport::build(testStore()));
}

void TestSummaryWindow::summaryCommandShowsStoredState()
{
    testStore().writeTask({"a.tsk", "Open", false, "Low"}, "");
    testStore().writeTask({"b.tsk", "Done", true, "Low"}, "");
    MainWindow window(testFolder(), testClock());
    window.findChild<QAction *>("hideCompletedAction")->trigger();
    QAbstractItemModel *shown = window.shownTasks();
    QCOMPARE(shown->rowCount(), 1);
    // With completed tasks hidden, row 0 is the open one. Marking it through the list leaves both
    // tasks complete by the time the summary is built.
    shown->setData(shown->index(0, TaskListModel::CompletedColumn), Qt::Checked, Qt::CheckStateRole);
    QByteArray report;
    onNextModal([&](QWidget *summary) {
        report = TextLines::fileBytesFromEditor(plainTextAsShown(find<QPlainTextEdit>(summary, "reportEdit")));
        find<QPushButton>(summary, "closeButton")->click();
    });
    window.findChild<QAction *>("summaryAction")->trigger();
    // Both tasks, the hidden one included, with the mark just set stored first.
    QVERIFY(report.contains("Task Title: Open\r\nTask Status: COMPLETE\r\n"));
    QVERIFY(report.contains("Task Title: Done\r\nTask Status: COMPLETE\r\n"));
}

// The class is declared in a .cpp file, so the moc output has to be included below for Q_OBJECT to
// link.
QTEST_MAIN(TestSummaryWindow)
#include "tst_summarywindow.moc"
