/*
 * Turns an exception from an event handler into an error box: runReportingErrors catches it, and
 * showErrorBox adds the title and the closing full stop.
 */
#include "widgets/ErrorBox.h"

#include "store/AppError.h"
#include "store/DataFolder.h"
#include "widgets/MessageBox.h"

#include <exception>

QString applicationTitleFor(const QString &executablePath)
{
    // Without a slash lastIndexOf gives -1, so the whole string is kept.
    QString name = executablePath.mid(executablePath.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name.left(1) + name.mid(1).toLower();
}

QString applicationTitle()
{
    return applicationTitleFor(DataFolder::programFile());
}

QString errorBoxText(const QString &message)
{
    // back() needs a character, so the empty check comes first.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void showErrorBox(const QString &message)
{
    MessageBox::error(applicationTitle(), errorBoxText(message));
}

bool runReportingErrors(const std::function<void()> &handler)
{
    // AppError is tried first, so that its own message() is used.
    try {
        handler();
        return true;
    } catch (const AppError &error) {
        showErrorBox(error.message());
    } catch (const std::exception &error) {
        showErrorBox(QString::fromLocal8Bit(error.what()));
    }
    return false;
}
