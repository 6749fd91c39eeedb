#include "app/DisplayPreload.h"

#include "store/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>

#include <dlfcn.h>

namespace {

// Whether Qt's first choice of display plugin is the X one.
bool choosesX(const QProcessEnvironment &environment)
{
    const QString asked = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    if (!asked.isEmpty()) // "name:options;name:options", tried in turn
        return asked.section(QLatin1Char(';'), 0, 0).section(QLatin1Char(':'), 0, 0) == QLatin1StringView("xcb");
    return !environment.value(QStringLiteral("DISPLAY")).isEmpty()
        && environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty()
        && environment.value(QStringLiteral("XDG_SESSION_TYPE")) != QLatin1StringView("wayland");
}

// Qt's options that choose the plugin or where it comes from (-platform,
// -platformpluginpath, ...), with one dash or two.
bool namesPlatform(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QStringView argument = arguments[i];
        while (argument.startsWith(QLatin1Char('-')))
            argument = argument.mid(1);
        if (argument.startsWith(QLatin1StringView("platform")))
            return true;
    }
    return false;
}

} // namespace

QStringList DisplayPreload::librariesFor(const QStringList &arguments, const QProcessEnvironment &environment,
                                         const Places &places)
{
    if (!choosesX(environment) || namesPlatform(arguments) || environment.contains(QStringLiteral("QT_PLUGIN_PATH")))
        return {};
    // A copy of Qt bundled with the program takes its plugins from there.
    const QDir programFolder(places.programFolder);
    if (QFileInfo::exists(programFolder.filePath(QStringLiteral("qt.conf")))
        || QFileInfo::exists(programFolder.filePath(QStringLiteral("platforms"))))
        return {};
    const QDir plugins(places.qtPlugins);
    const QString plugin = plugins.filePath(QStringLiteral("platforms/libqxcb.so"));
    // Qt takes a build for newer processors instead where there is one.
    if (QFileInfo::exists(plugin + QStringLiteral(".avx2")))
        return {};
    QStringList libraries{plugin,
                          // the plugin's cursors, which it loads by this name as it starts
                          QStringLiteral("libXcursor.so.1")};
    const QString inputMethod = environment.value(QStringLiteral("QT_IM_MODULE"));
    if (inputMethod.isEmpty() || inputMethod == QLatin1StringView("compose"))
        libraries.append(plugins.filePath(QStringLiteral("platforminputcontexts/libcomposeplatforminputcontextplugin.so")));
    return libraries;
}

void DisplayPreload::load(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const Places places{QLibraryInfo::path(QLibraryInfo::PluginsPath), DataFolder::programFolder()};
    for (const QString &library : librariesFor(arguments, QProcessEnvironment::systemEnvironment(), places)) {
        // Qt's own load of the file finds it in place; a file that is
        // missing is Qt's to report, as before.
        dlopen(QFile::encodeName(library).constData(), RTLD_LAZY | RTLD_LOCAL);
    }
}
