/*
 * Resolves the running executable's path and folder from /proc/self/exe, computing each once in a
 * function-local static. A non-empty override is looked at first on every call, so it takes effect
 * even after the real location has been stored.
 */
#include "store/ProgramFolder.h"

#include <QFile>

#include <climits>
#include <unistd.h>

namespace {

QString &folderOverride()
{
    static QString value;
    return value;
}

QString &fileOverride()
{
    static QString value;
    return value;
}

QString executablePath()
{
    char buffer[PATH_MAX + 1];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, PATH_MAX);
    // readlink adds no terminating NUL, so the returned length must bound the bytes.
    if (length <= 0)
        return {};
    return QFile::decodeName(QByteArray(buffer, length));
}

} // namespace

QString programFile()
{
    if (!fileOverride().isEmpty())
        return fileOverride();
    static const QString path = executablePath();
    return path;
}

QString programFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    static const QString folder = [] {
        const QString file = executablePath();
        // For "/opt/app/tool" the last slash is at 8, so left(9) gives "/opt/app/".
        return file.left(file.lastIndexOf(QLatin1Char('/')) + 1);
    }();
    return folder;
}

void setProgramFolderForTesting(const QString &folder)
{
    QString value = folder;
    if (!value.isEmpty() && !value.endsWith(QLatin1Char('/')))
        value += QLatin1Char('/');
    folderOverride() = value;
}

void setProgramFileForTesting(const QString &file)
{
    fileOverride() = file;
}
