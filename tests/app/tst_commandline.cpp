/*
 * Checks the command line in two ways. Arguments with which the program goes on to start are
 * passed straight to handleCommandLine(), and the fields it fills in are compared. Arguments that
 * print something and exit are given to the real executable as a child process, whose exit code,
 * output and errors runProgram() collects in a Run for a chosen language. Each test is driven by
 * its table of rows, so a new option or language mostly means a new row.
 */
#include "app/CommandLine.h"

#include <QByteArrayList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

namespace {

struct Run {
    // Stays -1 when the program could not be run or did not finish, a code that none of the rows
    // expects.
    int exitCode = -1;
    QString output;
    QString errors;
};

// The program itself, without a display, in the given language.
Run runProgram(const QStringList &arguments, const QString &lang)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL and LC_MESSAGES take precedence over LANG, and LANGUAGE can override the choice of
    // translation, so any of them inherited from the tester's session would defeat the language
    // asked for. Without the two display variables, a program that needed a screen just to print
    // its help would fail here.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), lang);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TODOLIST_EXECUTABLE), arguments);
    // False after a minute, and also when the program never started. The QProcess destructor kills
    // a child that is still running.
    if (!program.waitForFinished(60000))
        return {};
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError())};
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void startOptions_data();
    void startOptions();
    void printedTexts_data();
    void printedTexts();
};

void TestCommandLine::startOptions_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<bool>("minimized");
    QTest::addColumn<bool>("newTask");
    QTest::newRow("nothing") << QByteArrayList{} << false << false;
    QTest::newRow("--minimized") << QByteArrayList{"--minimized"} << true << false;
    QTest::newRow("-minimized") << QByteArrayList{"-minimized"} << true << false;
    QTest::newRow("--new-task") << QByteArrayList{"--new-task"} << false << true;
    QTest::newRow("-new-task") << QByteArrayList{"-new-task"} << false << true;
    QTest::newRow("--new-task and --minimized") << QByteArrayList{"--minimized", "--new-task"} << true << true;
    // Qt's own options, with their values, have to be passed over: "fusion" belongs to -style and
    // must not be refused as a stray argument.
    QTest::newRow("among Qt's options") << QByteArrayList{"-style", "fusion", "--minimized", "-reverse"} << true
                                        << false;
    QTest::newRow("--new-task among Qt's options")
        << QByteArrayList{"-platform", "offscreen", "--new-task", "-reverse"} << false << true;
    QTest::newRow("Qt's options alone") << QByteArrayList{"-platform", "offscreen"} << false << false;
}

void TestCommandLine::startOptions()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(bool, minimized);
    QFETCH(bool, newTask);
    // Stands for the program's name, which comes first in argv and is not an option. It has to be
    // added before the pointers are taken, because changing the list could move the data they
    // point to.
    arguments.prepend("todolist");
    QList<char *> argv;
    // By reference, so that the pointers lead into the list's own byte arrays, which live until
    // the end of the test, and not into copies that end with each turn of the loop.
    for (QByteArray &argument : arguments)
        argv.append(argument.data());
    // Filled in with the opposite of what is expected, so that each field
    // is seen to be set.
    StartOptions start;
    start.minimized = !minimized;
    start.newTask = !newTask;
    // No value means there is no exit code to leave with, so the program would carry on and start.
    QCOMPARE(handleCommandLine(int(argv.size()), argv.data(), &start), std::nullopt);
    QCOMPARE(start.minimized, minimized);
    QCOMPARE(start.newTask, newTask);
}

void TestCommandLine::printedTexts_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("output");
    QTest::addColumn<QString>("errors");
    // Too long for one line of help in full, so only the part before the wrap is looked for.
    const QString minimized = QStringLiteral("--minimized    Start with the window in the notification area");
    QTest::newRow("help") << QStringList{"--help"} << "C.UTF-8" << 0
                          << QStringList{"Usage: todolist [options]", "-h, --help     Show this help and exit.",
                                         minimized,
                                         "--new-task     Open a new task in the running copy, or start with one.",
                                         "Tasks menu: New Task (Ctrl+N)", "An installed copy (under /usr",
                                         "~/.local/share/todolist"}
                          << "";
    QTest::newRow("help in German")
        << QStringList{"--help"} << "de_DE.UTF-8" << 0
        << QStringList{"Aufruf: todolist [Optionen]", "-h, --help     Diese Hilfe anzeigen und beenden.",
                       "--minimized    Mit dem Fenster im Benachrichtigungsfeld starten",
                       "--new-task     Eine neue Aufgabe in der laufenden Kopie öffnen", "Menü Aufgaben:"}
        << "";
    QTest::newRow("help in French")
        << QStringList{"--help"} << "fr_FR.UTF-8" << 0
        << QStringList{"--new-task     Ouvrir une nouvelle tâche dans la copie en cours", "Menu Tâches"} << "";
    QTest::newRow("help in Spanish")
        << QStringList{"--help"} << "es_ES.UTF-8" << 0
        << QStringList{"--new-task     Abrir una tarea nueva en la copia en ejecución", "Menú Tareas:"} << "";
    // The version line reads the same in each language, so that scripts can rely on it.
    QTest::newRow("version in French") << QStringList{"--version"} << "fr_FR.UTF-8" << 0
                                       << QStringList{"todolist 1.0"} << "";
    // A misuse exits with 2, prints nothing on standard output and gives its message, translated
    // too, on standard error.
    QTest::newRow("an argument in Spanish")
        << QStringList{"stray"} << "es_ES.UTF-8" << 2 << QStringList{} << "Argumento inesperado: stray";
    QTest::newRow("a misspelt option")
        << QStringList{"--minimised"} << "C.UTF-8" << 2 << QStringList{} << "Unknown option 'minimised'.";
    QTest::newRow("--new-task with a value")
        << QStringList{"--new-task=now"} << "C.UTF-8" << 2 << QStringList{} << "Unexpected value after '--new-task'.";
}

// The output column lists pieces that must occur somewhere, so help text can grow without changing
// the rows. An empty column is stricter and demands that nothing at all was printed.
void TestCommandLine::printedTexts()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, lang);
    QFETCH(QStringList, output);
    QFETCH(QString, errors);
    const Run run = runProgram(arguments, lang);
    QTEST(run.exitCode, "exitCode");
    for (const QString &line : output)
        QVERIFY2(run.output.contains(line), qPrintable(run.output));
    // Wrapped for a terminal of 80 columns, in every language.
    for (const QString &line : run.output.split('\n'))
        QVERIFY2(line.size() < 80, qPrintable(line));
    if (output.isEmpty())
        QCOMPARE(run.output, QString());
    if (errors.isEmpty())
        QCOMPARE(run.errors, QString());
    else
        QVERIFY2(run.errors.startsWith(errors + '\n'), qPrintable(run.errors));
}

// No GUI application is needed: handleCommandLine() has to work before one exists, and the printed
// texts come from a child process.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
