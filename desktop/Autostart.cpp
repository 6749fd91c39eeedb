/*
 * Builds the text of a login entry and decides when to write or delete it. The command line is
 * made in two layers, first quoted as an Exec argument, then escaped as a desktop entry string,
 * and keep() compares against the same result that entryFor() writes. No state is held between
 * calls: keep() looks at the file on disk each time before it acts.
 */
#include "desktop/Autostart.h"

#include "store/AppError.h"
#include "store/FileIo.h"
#include "store/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <unistd.h>

namespace Autostart {

namespace {

const QString kGroup = QStringLiteral("Desktop Entry");
const QString kExec = QStringLiteral("Exec");
// Our mark in the entries we write.
const QString kOurKey = QStringLiteral("X-TodoList-Autostart");

// Characters that make a desktop entry's Exec argument need quotes.
bool needsQuotes(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    for (QChar c : argument) {
        if (reserved.contains(c))
            return true;
    }
    // Without quotes an empty argument would vanish from the command line.
    return argument.isEmpty();
}

// One Exec argument: in double quotes where needed, with ", `, $ and \ escaped
// inside them; "%" is doubled, as field codes start with it.
QString quotedArgument(const QString &argument)
{
    QString quoted;
    const bool quotes = needsQuotes(argument);
    for (QChar c : argument) {
        // The percent sign is doubled with or without quotes, the backslash is added only inside
        // them: /a b/5% becomes "/a b/5%%".
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        else if (quotes && QStringLiteral("\"`$\\").contains(c))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quotes ? QLatin1Char('"') + quoted + QLatin1Char('"') : quoted;
}

// A desktop entry's string value: backslashes and control characters escaped.
QString escapedString(const QString &value)
{
    QString escaped;
    for (QChar c : value) {
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else
            escaped += c;
    }
    return escaped;
}

ProfileSnapshot readEntry(const QString &path)
{
    // A file that is missing or cannot be read counts as an empty one.
    return ProfileSnapshot(FileIo::tryReadBytes(path).value_or(QByteArray()));
}

// The desktop's settings for startup programs switch an entry off in place.
bool isSwitchedOff(const ProfileSnapshot &entry)
{
    return entry.value(kGroup, QStringLiteral("Hidden")) == "true"
        || entry.value(kGroup, QStringLiteral("X-GNOME-Autostart-enabled")) == "false";
}

void remove(const QString &path)
{
    // An entry that is already gone counts as removed.
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        throw AppError::cannotRemoveFile(path, AppError::systemText(errno));
}

} // namespace

QString entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/")
        + QStringLiteral(TODOLIST_APP_ID) + QStringLiteral(".desktop");
}

QString execValue(const QString &program)
{
    // Quoting has to come first, because escaping then doubles the backslashes it added: /a$b
    // becomes "/a\$b" and then "/a\\$b".
    return escapedString(quotedArgument(program) + QStringLiteral(" --minimized"));
}

QByteArray entryFor(const QString &program)
{
    // Both values go into one arg() call, which fills the places in a single pass. With chained
    // calls, a path holding %2, which is %%2 by now, would have that %2 replaced too.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Todo List\n"
                          "Exec=%1\n"
                          "Icon=" TODOLIST_APP_ID "\n"
                          "Terminal=false\n"
                          "%2=true\n")
        .arg(execValue(program), kOurKey)
        .toUtf8();
}

bool isOurs(const QString &path)
{
    const QFileInfo file(path);
    // isFile() follows links, so a link to a regular file has to be ruled out separately.
    return file.isFile() && !file.isSymLink() && readEntry(path).value(kGroup, kOurKey) == "true";
}

void keep(bool wanted, const QString &program, const QString &noteFolder)
{
    const QString path = entryPath();
    const QFileInfo file(path);
    // exists() is false for a link whose target is gone; isSymLink() still finds it, so the link
    // is not taken for a free place.
    const bool present = file.exists() || file.isSymLink();
    if (!wanted) {
        if (isOurs(path) && readEntry(path).value(kGroup, kExec) == execValue(program).toUtf8())
            remove(path);
        return;
    }
    if (present && (!isOurs(path) || isSwitchedOff(readEntry(path))))
        return;
    const QByteArray entry = entryFor(program);
    // An entry that already has these exact bytes is not written again.
    if (present && FileIo::tryReadBytes(path) == entry)
        return;
    QDir().mkpath(file.absolutePath());
    FileIo::writeBytesNotedIn(path, entry, noteFolder);
}

} // namespace Autostart
