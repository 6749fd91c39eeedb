/*
 * Decides, before any application object exists, whether the program starts or only prints
 * something and ends. handleCommandLine() parses the arguments once to sort the two cases. A plain
 * start returns at once with the flags filled in, and the caller is still free to build its own
 * application object. Otherwise a short-lived QCoreApplication is made so that translations can
 * load, and a second parser is filled by the same addOptions() in the user's language. Help and
 * version go to stdout, a problem with the usage to stderr.
 */
#include "app/CommandLine.h"

#include "app/Translations.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

// Names are given without dashes. addOptions() registers them and handleCommandLine() asks for
// them by the same constants, so the two cannot drift apart.
const QString kHelp = QStringLiteral("help");
const QString kVersion = QStringLiteral("version");
const QString kMinimized = QStringLiteral("minimized");
const QString kNewTask = QStringLiteral("new-task");

// Qt's own options that take a value; QApplication reads them later.
const QStringList kQtValueOptions = {
    QStringLiteral("platform"),   QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
    QStringLiteral("plugin"),     QStringLiteral("qwindowgeometry"),    QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"), QStringLiteral("session"),          QStringLiteral("style"),
    QStringLiteral("stylesheet"), QStringLiteral("display"),            QStringLiteral("geometry"),
    QStringLiteral("name"),       QStringLiteral("title"),              QStringLiteral("visual")};
// Kept apart from the options with a value: were one of these registered as taking a value, it
// would swallow the argument after it.
const QStringList kQtFlags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("sync"),
                              QStringLiteral("nograb"), QStringLiteral("dograb")};

// The text is converted to the local 8-bit encoding, the same one the arguments are read in.
void print(FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// The help's width: the option descriptions Qt wraps at 79 columns.
constexpr int kHelpWidth = 79;

// Each paragraph wrapped at kHelpWidth, so that translations need not be
// wrapped by hand.
QString wrapped(const QStringList &paragraphs)
{
    QStringList lines;
    for (const QString &paragraph : paragraphs) {
        // An empty line goes between paragraphs, but not before the first.
        if (!lines.isEmpty())
            lines.append(QString());
        QString line;
        for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // The 1 is the space before the word. A line of 70 characters takes a word of 8 (79 in
            // all), while a word of 9 would make 80 and starts the next line. A single word longer
            // than the width is not broken: it gets a line of its own.
            if (!line.isEmpty() && line.size() + 1 + word.size() > kHelpWidth) {
                lines.append(line);
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        // The last line of a paragraph never reaches the limit check above, so it is added here.
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

// What the program does, its commands and keys, and where it keeps its
// files, in the language loaded at the time.
QString description()
{
    return wrapped({
        QCoreApplication::translate(
            "CommandLine",
            "A small to-do list: tasks with a title, a completed mark, a priority, details and an optional due date "
            "and time. When a task falls due, a desktop notification offers to open it, mark it completed or snooze "
            "it. A reminder can bring the window back at a chosen interval; minimised, the window waits in the "
            "notification area."),
        QCoreApplication::translate(
            "CommandLine",
            "Tasks menu: New Task (Ctrl+N), Edit Task (Enter or F2, or a double-click), Delete Task (Delete; the "
            "task goes to the trash), Undo Delete (Ctrl+Z), Sync Account… (a CalDAV server's task list to keep "
            "in step with), Sync Now (F5), Quit (Ctrl+Q). View menu: Hide Completed Tasks (Ctrl+H), Filter Tasks (Ctrl+F; "
            "Esc shows every task again). Summary shows a text report of every task, which can be saved; Schedule "
            "sets the reminder. Space ticks the selected task, and a click on a column header sorts the list by it."),
        QCoreApplication::translate(
            "CommandLine",
            "An installed copy (under /usr, or installed with cmake --install) keeps its files in the user's data "
            "folder, $XDG_DATA_HOME/todolist, by default ~/.local/share/todolist: the tasks in Tasks/, the settings "
            "in Config.cfg, what the CalDAV sync remembers in Sync/, the branding in i.ini. The sync account's "
            "password is kept in the desktop's keyring. A portable copy, a lone executable in a folder of its own, keeps "
            "them beside the executable, or in the user's data folder when that folder cannot be written."),
    });
}

// The options, described in the language loaded at the time.
void addOptions(QCommandLineParser &parser)
{
    // Without this, -platform would be read as a cluster of one-letter options (-p, -l, ...)
    // instead of one long name.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(
        {{QStringLiteral("h"), kHelp}, QCoreApplication::translate("CommandLine", "Show this help and exit.")});
    parser.addOption(
        {{QStringLiteral("v"), kVersion}, QCoreApplication::translate("CommandLine", "Show the version and exit.")});
    parser.addOption({kMinimized, QCoreApplication::translate("CommandLine",
                                                              "Start with the window in the notification area, or "
                                                              "minimised where the desktop has none.")});
    parser.addOption({kNewTask, QCoreApplication::translate(
                                    "CommandLine", "Open a new task in the running copy, or start with one.")});
    // Qt's options are registered only so that parse() accepts them; their values are not used
    // here. The value name makes the parser take the next argument too: in "-style fusion",
    // "fusion" would otherwise count as a positional argument and the start would be refused.
    for (const QString &name : kQtValueOptions) {
        QCommandLineOption option(name, QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const QString &name : kQtFlags) {
        QCommandLineOption option(name);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

} // namespace

std::optional<int> handleCommandLine(int argc, char **argv, StartOptions *start)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    QCommandLineParser parser;
    addOptions(parser);
    const bool parsed = parser.parse(arguments);
    // Positional arguments are no parse error to Qt, so they are checked separately. All four
    // conditions must hold for a start.
    if (parsed && !parser.isSet(kHelp) && !parser.isSet(kVersion) && parser.positionalArguments().isEmpty()) {
        if (start) {
            start->minimized = parser.isSet(kMinimized);
            start->newTask = parser.isSet(kNewTask);
        }
        return std::nullopt;
    }

    // What is printed is in the user's language, which takes an application
    // object; the options are described anew in it. The object is given the
    // program's name alone, which the help shows instead of the path it was
    // started by.
    QByteArray name = QCoreApplication::applicationName().toLocal8Bit();
    // QCoreApplication keeps references to the count and the array, so name, names and count are
    // declared before it and outlive it. The array ends with a null pointer, as argv does.
    char *names[] = {name.data(), nullptr};
    int count = 1;
    QCoreApplication application(count, names);
    // Must come before description() and addOptions(), which translate their texts at the moment
    // they are called.
    Translations::install();
    QCommandLineParser shown;
    shown.setApplicationDescription(description());
    addOptions(shown);
    // The same arguments against the same options give the same outcome, so the earlier result in
    // parsed still holds. This run fills in what shown is asked for below.
    shown.parse(arguments);
    // Help wins over version when both are given. A parse error wins over both: --help with an
    // unknown option ends with code 2, while --help with a stray word still prints the help and
    // returns 0.
    if (parsed && shown.isSet(kHelp)) {
        print(stdout, shown.helpText());
        return 0;
    }
    if (parsed && shown.isSet(kVersion)) {
        print(stdout, QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                    QCoreApplication::applicationVersion()));
        return 0;
    }
    // When parsing succeeded, neither help nor version was asked for by this point, so a
    // positional argument is what prevented the start and first() has one to return.
    const QString problem = parsed ? QCoreApplication::translate("CommandLine", "Unexpected argument: %1")
                                         .arg(shown.positionalArguments().first())
                                   : shown.errorText();
    print(stderr, problem + QStringLiteral("\n\n") + shown.helpText());
    return 2;
}
