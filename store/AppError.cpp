/*
 * Builds the errors for failed file operations as translated text around a path, and turns error
 * numbers into words. The factories return the error, so the throw stays with the caller.
 */
#include "store/AppError.h"

#include <QCoreApplication>

#include <cstring>

AppError::AppError(const QString &message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

AppError AppError::unableToWrite(const QString &path)
{
    return AppError(QCoreApplication::translate("AppError", "Unable to write to %1").arg(path));
}

AppError AppError::cannotOpenFile(const QString &path, const QString &systemText)
{
    // Both values go in with one arg() call: a path that itself contains "%2" is not filled in a
    // second time.
    return AppError(QCoreApplication::translate("AppError", "Cannot open file \"%1\". %2").arg(path, systemText));
}

AppError AppError::cannotCreateFile(const QString &path, const QString &systemText)
{
    return AppError(QCoreApplication::translate("AppError", "Cannot create file \"%1\". %2").arg(path, systemText));
}

AppError AppError::cannotRemoveFile(const QString &path, const QString &systemText)
{
    return AppError(QCoreApplication::translate("AppError", "Cannot remove file \"%1\". %2").arg(path, systemText));
}

QString AppError::systemText(int errorNumber)
{
    // Tested before strerror(), which knows only errno values; those are positive, so -2 cannot
    // clash.
    if (errorNumber == kNotARegularFile)
        return QCoreApplication::translate("AppError", "Not a regular file");
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}
