/*
 * Settles from the arguments whether the program starts or prints something and ends. A first
 * parse runs without an application object and handles the ordinary start, filling in the options
 * and returning nothing. In the other cases a short-lived QCoreApplication is made, translations
 * are installed, and a second parser with the same options supplies the help or error text. That
 * application is destroyed when the function returns.
 */
#include "app/CommandLine.h"

#include "app/Translations.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

// Shared by addOptions, which declares these names, and handleCommandLine, which asks for them:
// isSet warns and answers false for a name that was not declared.
const QString kHelp = QStringLiteral("help");
const QString kVersion = QStringLiteral("version");
const QString kMinimized = QStringLiteral("minimized");

// Qt's own options that take a value; QApplication reads them later.
const QStringList kQtValueOptions = {
    QStringLiteral("platform"),   QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
    QStringLiteral("plugin"),     QStringLiteral("qwindowgeometry"),    QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"), QStringLiteral("session"),          QStringLiteral("style"),
    QStringLiteral("stylesheet"), QStringLiteral("display"),            QStringLiteral("geometry"),
    QStringLiteral("name"),       QStringLiteral("title"),              QStringLiteral("visual")};
// These take no value, so a word after one counts as a positional argument: "-reverse list" ends
// with exit code 2.
const QStringList kQtFlags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("sync"),
                              QStringLiteral("nograb"), QStringLiteral("dograb")};

void print(FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// The options, described in the language loaded at the time.
void addOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QCoreApplication::translate("CommandLine",
                                    "A small to-do list: tasks with a priority, details and a completed mark, a text "
                                    "summary, and a reminder that brings the window back. It keeps its files beside "
                                    "the executable when that folder can be written, otherwise in the user's data "
                                    "folder."));
    // Reads "-style" as one long option; by default a single dash would start the short options s,
    // t, y, l, e.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(
        {{QStringLiteral("h"), kHelp}, QCoreApplication::translate("CommandLine", "Show this help and exit.")});
    parser.addOption(
        {{QStringLiteral("v"), kVersion}, QCoreApplication::translate("CommandLine", "Show the version and exit.")});
    parser.addOption({kMinimized, QCoreApplication::translate("CommandLine",
                                                              "Start with the window in the notification area, or "
                                                              "minimised where the desktop has none.")});
    // The value name makes the parser take the next word too: in "-style fusion", "fusion" is then
    // no positional argument. Undeclared, the option itself would fail the parse.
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
    // parse only reports failure, where process would print and exit by itself.
    const bool parsed = parser.parse(arguments);
    // The start options are written only on this path; when an exit code is returned they keep
    // their values.
    if (parsed && !parser.isSet(kHelp) && !parser.isSet(kVersion) && parser.positionalArguments().isEmpty()) {
        if (start)
            start->minimized = parser.isSet(kMinimized);
        return std::nullopt;
    }

    // What is printed is in the user's language, which takes an application
    // object; the options are described anew in it. The object is given the
    // program's name alone, which the help shows instead of the path it was
    // started by.
    QByteArray name = QCoreApplication::applicationName().toLocal8Bit();
    // QCoreApplication keeps referring to the count and the array, so these and the name's bytes
    // are declared before it and outlive it.
    char *names[] = {name.data(), nullptr};
    int count = 1;
    QCoreApplication application(count, names);
    // Must come before addOptions, which translates the descriptions as it adds them.
    Translations::install();
    QCommandLineParser shown;
    addOptions(shown);
    shown.parse(arguments);
    // Help wins when both are given. After a failed parse neither is honoured, and the error is
    // printed instead.
    if (parsed && shown.isSet(kHelp)) {
        print(stdout, shown.helpText());
        return 0;
    }
    if (parsed && shown.isSet(kVersion)) {
        print(stdout, QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                    QCoreApplication::applicationVersion()));
        return 0;
    }
    // A successful parse gets here only with a positional argument left over, so first() has one
    // to return.
    const QString problem = parsed ? QCoreApplication::translate("CommandLine", "Unexpected argument: %1")
                                         .arg(shown.positionalArguments().first())
                                   : shown.errorText();
    print(stderr, problem + QStringLiteral("\n\n") + shown.helpText());
    return 2;
}
