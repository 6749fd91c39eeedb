/*
 * Checks the desktop entry that starts the program at login: where it lives, how the program's
 * path is written into it, and when it is created, rewritten, removed or left alone. The Exec
 * tests compare the written value with a fixed one and also read it back through an independent
 * parser, so that writer and reader have to agree on the path. The tests of Autostart::keep() put
 * an entry in place, call it once and compare what is on disk afterwards. Each row works in a data
 * folder of its own, made before it and dropped after it.
 */
#include "TestSupport.h"

#include "store/AppError.h"
#include "desktop/Autostart.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// The space in the path makes quotes necessary in Exec, so the entries below are also compared in
// their quoted form.
const QString kProgram = QStringLiteral("/opt/My Tasks/todolist");

// A desktop entry's Exec value read back as desktop entries are read: string
// escapes first, then quoting, with "%%" a "%" anywhere. Empty on a value
// that breaks the rules.
QStringList parseExec(const QString &value)
{
    // First pass: undoes the string escapes. In the file a "$" in a path is written as two
    // backslashes and "$"; this pass leaves one backslash and "$", and the second pass leaves "$".
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            text += value[i];
            continue;
        }
        // A backslash at the very end has nothing to escape.
        if (++i == value.size())
            return {};
        const QChar escaped = value[i];
        // An unknown escape becomes a null character, which the check below turns into a refusal.
        text += escaped == 's' ? QChar(' ') : escaped == 'n' ? QChar('\n') : escaped == 't' ? QChar('\t')
              : escaped == 'r' ? QChar('\r') : escaped == '\\' ? QChar('\\') : QChar();
        if (text.back().isNull())
            return {};
    }
    QStringList arguments;
    QString argument;
    // Says that an argument has begun, which `argument` alone cannot: a quoted empty argument has
    // no characters but still counts. Several spaces in a row add nothing.
    bool inArgument = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == ' ') {
            // Hands over the finished argument and leaves an empty one for the next.
            if (inArgument)
                arguments.append(std::exchange(argument, QString()));
            inArgument = false;
        } else if (c == '"') {
            if (inArgument)
                return {}; // quotes enclose a whole argument
            inArgument = true;
            // Runs to the closing quote. A backslash or "%" moves `i` on by one, so the line at
            // the end appends the character that was meant: "%%" gives one "%".
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\') {
                    // Inside quotes a backslash may stand only before a double quote, a backtick,
                    // a dollar sign or another backslash.
                    if (++i == text.size() || !QStringLiteral("\"`$\\").contains(text[i]))
                        return {};
                } else if (QStringLiteral("`$").contains(text[i])) {
                    return {};
                } else if (text[i] == '%' && (++i == text.size() || text[i] != '%')) {
                    return {}; // no field code inside quotes
                }
                argument += text[i];
            }
            // The text ended before the closing quote.
            if (i == text.size())
                return {};
        } else if (c == '%') {
            if (++i == text.size() || text[i] != '%')
                return {}; // a field code
            argument += c;
            inArgument = true;
        } else if (QStringLiteral("\t\n\"'\\><~|&;$*?#()`").contains(c)) {
            return {}; // reserved outside quotes
        } else {
            argument += c;
            inArgument = true;
        }
    }
    // The last argument has no space after it to end it.
    if (inArgument)
        arguments.append(argument);
    return arguments;
}

} // namespace

class TestAutostart : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void entryLivesInTheSettingsFolder();
    void execStartsThisProgramMinimised_data();
    void execStartsThisProgramMinimised();
    void keepTouchesOnlyOurEntry_data();
    void keepTouchesOnlyOurEntry();
    void refusedWritesAndRemovalsThrow();

private:
    std::unique_ptr<DataFolderFixture> folder_;
};

// Runs before each row but after the _data functions, so those cannot use folder_ or rely on its
// paths.
void TestAutostart::init()
{
    folder_ = std::make_unique<DataFolderFixture>();
}

void TestAutostart::cleanup()
{
    folder_.reset();
}

void TestAutostart::entryLivesInTheSettingsFolder()
{
    QCOMPARE(Autostart::entryPath(), folder_->path("xdg-config/autostart/app.todolist.TodoList.desktop"));
    const QByteArray entry = Autostart::entryFor("/usr/bin/todolist");
    QVERIFY(entry.startsWith("[Desktop Entry]\n"));
    // The line breaks around each text make it match a whole line, not a part of a longer one.
    for (const char *line : {"\nType=Application\n", "\nName=Todo List\n", "\nExec=/usr/bin/todolist --minimized\n",
                             "\nIcon=app.todolist.TodoList\n", "\nX-TodoList-Autostart=true\n"})
        QVERIFY2(entry.contains(line), line);
}

// "exec" is the value as it stands in the file, after both quoting and string escaping; the C++
// literals double each backslash once more.
void TestAutostart::execStartsThisProgramMinimised_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");
    QTest::newRow("installed") << "/usr/bin/todolist" << "/usr/bin/todolist --minimized";
    QTest::newRow("space") << "/media/My Stick/todolist" << "\"/media/My Stick/todolist\" --minimized";
    // A "%" is doubled but is no reason for quotes, as the next row shows: there the space is.
    QTest::newRow("percent") << "/tmp/100%/todolist" << "/tmp/100%%/todolist --minimized";
    QTest::newRow("percent in quotes") << "/tmp/100 %/todolist" << "\"/tmp/100 %%/todolist\" --minimized";
    QTest::newRow("dollar") << "/tmp/a$b/todolist" << "\"/tmp/a\\\\$b/todolist\" --minimized";
    // One backslash in the path becomes two by quoting and four by string escaping.
    QTest::newRow("backslash") << "/tmp/a\\b/todolist" << "\"/tmp/a\\\\\\\\b/todolist\" --minimized";
    QTest::newRow("double quote") << "/tmp/say \"hi\"/todolist" << "\"/tmp/say \\\\\"hi\\\\\"/todolist\" --minimized";
    QTest::newRow("backtick") << "/tmp/a`b/todolist" << "\"/tmp/a\\\\`b/todolist\" --minimized";
    QTest::newRow("single quote") << "/tmp/it's/todolist" << "\"/tmp/it's/todolist\" --minimized";
    // Written as the string escape for a line break, since a real one would end the Exec line in
    // the middle.
    QTest::newRow("line break") << "/tmp/a\nb/todolist" << "\"/tmp/a\\nb/todolist\" --minimized";
    QTest::newRow("tab") << "/tmp/a\tb/todolist" << "\"/tmp/a\\tb/todolist\" --minimized";
    QTest::newRow("shell characters") << "/tmp/a;b&c|d>e<f*g?h#i(j)~k/todolist"
                                      << "\"/tmp/a;b&c|d>e<f*g?h#i(j)~k/todolist\" --minimized";
    QTest::newRow("not ASCII") << "/home/jürgen/Aufgaben/todolist" << "/home/jürgen/Aufgaben/todolist --minimized";
}

void TestAutostart::execStartsThisProgramMinimised()
{
    QFETCH(QString, program);
    QTEST(Autostart::execValue(program), "exec");
    // Read back, the value must give exactly two arguments, with the path unchanged. This would
    // catch an expected text above that is itself wrong.
    QCOMPARE(parseExec(Autostart::execValue(program)), (QStringList{program, "--minimized"}));
    QVERIFY(Autostart::entryFor(program).contains("\nExec=" + Autostart::execValue(program).toUtf8() + '\n'));
}

void TestAutostart::keepTouchesOnlyOurEntry_data()
{
    const QByteArray ours = Autostart::entryFor(kProgram);
    // Marked as ours and for the same program, but without the Icon line that entryFor() writes,
    // so it differs from `ours` and has to be rewritten.
    const QByteArray oldOurs = "[Desktop Entry]\nType=Application\nName=Todo List\nExec=\"" + kProgram.toUtf8()
        + "\" --minimized\nX-TodoList-Autostart=true\n";
    // Also marked as ours, but its Exec names a program elsewhere.
    const QByteArray anotherCopy = Autostart::entryFor("/media/stick/todolist");
    const QByteArray hidden = ours + "Hidden=true\n";
    const QByteArray switchedOff = ours + "X-GNOME-Autostart-enabled=false\n";
    const QByteArray usersOwn = "[Desktop Entry]\nType=Application\nName=Todo List\nExec=todolist\n";

    QTest::addColumn<QByteArray>("before"); // empty: no entry
    QTest::addColumn<bool>("link");         // the entry is a link to a file with that content
    QTest::addColumn<bool>("wanted");
    QTest::addColumn<QByteArray>("after"); // empty: no entry
    QTest::newRow("none, wanted") << QByteArray() << false << true << ours;
    QTest::newRow("none, not wanted") << QByteArray() << false << false << QByteArray();
    QTest::newRow("ours, wanted") << ours << false << true << ours;
    QTest::newRow("ours, not wanted") << ours << false << false << QByteArray();
    QTest::newRow("an older one of ours is rewritten") << oldOurs << false << true << ours;
    QTest::newRow("an older one of ours is removed") << oldOurs << false << false << QByteArray();
    // The path decides only when no entry is wanted: this copy takes the entry over when it needs
    // it, but does not remove it for a program elsewhere.
    QTest::newRow("another copy's, wanted here") << anotherCopy << false << true << ours;
    QTest::newRow("another copy's stays for it") << anotherCopy << false << false << anotherCopy;
    QTest::newRow("ours, hidden by the user") << hidden << false << true << hidden;
    // The user's switch outlasts a wanted start: the entry stays byte for byte. When it is no
    // longer wanted, the next row expects it to be removed all the same.
    QTest::newRow("ours, switched off by the user") << switchedOff << false << true << switchedOff;
    QTest::newRow("ours, switched off, no reminder") << switchedOff << false << false << QByteArray();
    QTest::newRow("the user's own, wanted") << usersOwn << false << true << usersOwn;
    QTest::newRow("the user's own, not wanted") << usersOwn << false << false << usersOwn;
    // A link is left alone in both cases, even though the content behind it is ours.
    QTest::newRow("a link to ours, wanted") << ours << true << true << ours;
    QTest::newRow("a link to ours, not wanted") << ours << true << false << ours;
}

void TestAutostart::keepTouchesOnlyOurEntry()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, link);
    QFETCH(bool, wanted);
    QFETCH(QByteArray, after);
    const QString entry = Autostart::entryPath();
    QVERIFY(QDir().mkpath(QFileInfo(entry).absolutePath()));
    const QString target = folder_->path("elsewhere.desktop");
    // An empty `before` writes nothing, so keep() starts without an entry. For a link the content
    // goes into the target, and the entry's own name stays free for the link.
    if (!before.isEmpty())
        writeTestFile(link ? target : entry, before);
    if (link)
        QVERIFY(QFile::link(target, entry));

    Autostart::keep(wanted, kProgram, testFolder().path());
    // A link must still be a link, and a plain file must not have become one.
    QCOMPARE(QFileInfo(entry).isSymLink(), link);
    // "<missing>" is what readTestFile() gives for a file that is not there, so a removed entry
    // and an empty one are told apart.
    QCOMPARE(readTestFile(entry), after.isEmpty() ? QByteArray("<missing>") : after);
    if (link)
        QCOMPARE(readTestFile(target), before);
}

// File modes hold for an unprivileged user only.
void TestAutostart::refusedWritesAndRemovalsThrow()
{
    if (ranAsUnprivilegedChild())
        return;
    const QString entry = Autostart::entryPath();
    const QString folder = QFileInfo(entry).absolutePath();
    QVERIFY(QDir().mkpath(folder));
    // The right to execute stays, because without it the folder could not be entered and the
    // checks for the file would fail for another reason.
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner;
    const auto writable = readOnly | QFile::WriteOwner;

    QVERIFY(QFile::setPermissions(folder, readOnly));
    try {
        Autostart::keep(true, kProgram, testFolder().path());
        QFAIL("a write into a read-only folder passed");
    } catch (const AppError &error) {
        // Only the beginning is compared, which names the action and the full path.
        QVERIFY2(error.message().startsWith("Cannot create file \"" + entry + "\". "), qPrintable(error.message()));
    }
    QVERIFY(!QFile::exists(entry));

    // Removal needs an entry to remove, so one is written while the folder allows it.
    QVERIFY(QFile::setPermissions(folder, writable));
    Autostart::keep(true, kProgram, testFolder().path());
    // Removing a file is a change to its folder, so the folder's mode is what refuses it, not the
    // file's.
    QVERIFY(QFile::setPermissions(folder, readOnly));
    try {
        Autostart::keep(false, kProgram, testFolder().path());
        QFAIL("a removal from a read-only folder passed");
    } catch (const AppError &error) {
        QVERIFY2(error.message().startsWith("Cannot remove file \"" + entry + "\". "), qPrintable(error.message()));
    }
    QVERIFY(QFile::exists(entry));
    // Gives the right to write back, as whatever clears the folder away later needs it to delete
    // the entry.
    QVERIFY(QFile::setPermissions(folder, writable));
}

QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"
