/*
 * Decides where the program keeps its files and builds the paths inside that folder. The running
 * executable's path gives its folder, and choose() takes that folder unless the copy is installed
 * or a trial file cannot be created there; then it takes the per-user one. Stored folder paths end
 * in "/", which lets names be appended directly.
 */
#include "store/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString &fileOverride()
{
    static QString value;
    return value;
}

QString executablePath()
{
    char buffer[PATH_MAX + 1];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, PATH_MAX);
    if (length <= 0)
        return {};
    // readlink writes no terminating zero, so the length it returned marks the end.
    return QFile::decodeName(QByteArray(buffer, length));
}

// Tried rather than judged from the modes: root may write anywhere but on a
// read-only file system.
bool canCreateFileIn(const QString &folder)
{
    // mkostemp fills in the X's within this buffer, so the unlink below removes the very file that
    // was created.
    QByteArray probe = QFile::encodeName(DataFolder::withSlash(folder)) + ".todolist-probe-XXXXXX";
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}

// Installed by a package or `cmake --install`: under /usr, or in a bin/
// folder whose prefix holds the program's desktop entry. Never the folder
// test, which root passes for any folder.
bool isInstalledIn(const QString &executableFolder)
{
    // Links are resolved first, so a folder reached through a link into /usr counts as installed.
    const QString folder = QDir(executableFolder).canonicalPath();
    if (folder.startsWith(QLatin1String("/usr/")))
        return true;
    return QDir(folder).dirName() == QLatin1String("bin")
        && QFileInfo::exists(folder + QStringLiteral("/../share/applications/")
                             + QStringLiteral(TODOLIST_APP_ID) + QStringLiteral(".desktop"));
}

} // namespace

DataFolder::DataFolder(const QString &path) : path_(withSlash(path)) {}

QString DataFolder::choose(const QString &executableFolder, const QString &perUserFolder)
{
    // The installed test goes first, because it also spares an installed folder the trial file.
    if (!isInstalledIn(executableFolder) && canCreateFileIn(executableFolder))
        return withSlash(executableFolder);
    QDir().mkpath(perUserFolder);
    return withSlash(perUserFolder);
}

DataFolder DataFolder::forThisProgram()
{
    return DataFolder(choose(programFolder(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
}

QString DataFolder::programFile()
{
    if (!fileOverride().isEmpty())
        return fileOverride();
    // Read once and kept, so a later rename of the running executable does not change the answer.
    static const QString path = executablePath();
    return path;
}

QString DataFolder::programFolder()
{
    const QString file = programFile();
    // Keeps the slash: "/opt/t/app" gives "/opt/t/". Without any slash, lastIndexOf gives -1 and
    // the result is empty.
    return file.left(file.lastIndexOf(QLatin1Char('/')) + 1);
}

QString DataFolder::withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString DataFolder::tasksFolder() const
{
    return path_ + QLatin1String(kTasksName);
}

QString DataFolder::brandingFile() const
{
    return path_ + QLatin1String(kBrandingName);
}

void DataFolder::setProgramFileForTesting(const QString &file)
{
    fileOverride() = file;
}
