/*
 * Follows an error from the handler that throws it to the box the user would see. The title and
 * text functions depend only on their argument, so tables of input and expected output drive them.
 * The wrapper test lets handlers throw, then takes the list of boxes from MessageBox and checks
 * their order and wording.
 */
#include "TestSupport.h"

#include "store/AppError.h"
#include "widgets/ErrorBox.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QTest>

// The one place errors reach the user: its caption, its text, and the
// wrapper that sends a handler's errors there.
class TestErrorBox : public QObject {
    Q_OBJECT

private slots:
    void applicationTitle_data();
    void applicationTitle();
    void errorBoxText_data();
    void errorBoxText();
    void handlersReportTheirErrors();
};

void TestErrorBox::applicationTitle_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "/opt/app/todolist" << "todolist";
    QTest::newRow("extension") << "/opt/app/TodoList.exe" << "Todolist";
    QTest::newRow("first dot") << "/a.b/My.Todo.List" << "My";
    QTest::newRow("upper case") << "/x/TODO" << "Todo";
}

void TestErrorBox::applicationTitle()
{
    QFETCH(QString, path);
    QTEST(applicationTitleFor(path), "title");
}

void TestErrorBox::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Unable to write to x" << "Unable to write to x.";
    QTest::newRow("digit") << "error 5" << "error 5.";
    // "/" is 0x2F, just above "." at 0x2E; the bracket (0x29) and the quote (0x22) below sort
    // lower and get no stop.
    QTest::newRow("slash sorts after the stop") << "folder/" << "folder/.";
    QTest::newRow("full stop") << "Done." << "Done.";
    QTest::newRow("bracket") << "(x)" << "(x)";
    QTest::newRow("quote") << "file \"a\"" << "file \"a\"";
    QTest::newRow("empty") << "" << "";
}

void TestErrorBox::errorBoxText()
{
    QFETCH(QString, message);
    // Without the "::" the name would find this test's own slot.
    QTEST(::errorBoxText(message), "shown");
}

void TestErrorBox::handlersReportTheirErrors()
{
    MessageBox::setAnswerForTesting(true);
    QVERIFY(runReportingErrors([] {}));
    QVERIFY(!runReportingErrors([] { throw AppError("Unable to write to x"); }));
    QVERIFY(!runReportingErrors([] { throw std::runtime_error("out of memory"); }));
    const QList<MessageBox::Record> shown = MessageBox::takeShownForTesting();
    // Set back before the checks, since a failing QCOMPARE leaves the function at once.
    MessageBox::setAnswerForTesting(false);
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].icon, QMessageBox::Critical);
    QCOMPARE(shown[0].caption, ::applicationTitle());
    QCOMPARE(shown[0].text, QString("Unable to write to x."));
    QCOMPARE(shown[1].text, QString("out of memory."));
}

QTEST_MAIN(TestErrorBox)
#include "tst_errorbox.moc"
