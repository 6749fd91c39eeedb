/*
 * Checks which library files DisplayPreload::librariesFor() names for a command line, an
 * environment and two folders. The rows give these as plain text, so no display is needed, and
 * expect the full X list, a part of it or nothing. The last test passes in this system's own
 * plugin folder instead and opens each named file, which ties the names in the rows to files that
 * exist.
 */
#include "app/DisplayPreload.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

namespace {

const QString kPlugins = QStringLiteral("/qt/plugins");
// The order counts: lists are compared element by element, and one row below takes the first two
// with first(2).
const QStringList kForX{kPlugins + QStringLiteral("/platforms/libqxcb.so"), QStringLiteral("libXcursor.so.1"),
                        kPlugins + QStringLiteral("/platforminputcontexts/libcomposeplatforminputcontextplugin.so")};

// Splits at the first equals sign, so a value may hold more of them. The environment starts empty,
// and nothing of the tester's session gets in.
QProcessEnvironment environmentOf(const QStringList &settings)
{
    QProcessEnvironment environment;
    for (const QString &setting : settings)
        environment.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    return environment;
}

} // namespace

class TestDisplayPreload : public QObject {
    Q_OBJECT

private slots:
    void librariesFor_data();
    void librariesFor();
    void namesLoadableFiles();
};

void TestDisplayPreload::librariesFor_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    // Names to create beside the program: one that ends in a slash becomes a folder, another an
    // empty file.
    QTest::addColumn<QStringList>("programFolderHolds");
    QTest::addColumn<QStringList>("expected");
    const QStringList none;
    const QStringList display{QStringLiteral("DISPLAY=:0")};
    QTest::newRow("an X session") << none << display << none << kForX;
    // The platform asked for outweighs WAYLAND_DISPLAY and needs no DISPLAY.
    QTest::newRow("X asked for") << none << QStringList{"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=wayland-0"} << none
                                 << kForX;
    QTest::newRow("X first of several, with options")
        << none << QStringList{"QT_QPA_PLATFORM=xcb:nodpi;wayland"} << none << kForX;
    // Only the input context plugin, the last of the three, is left out.
    QTest::newRow("another input method")
        << none << QStringList{"DISPLAY=:0", "QT_IM_MODULE=ibus"} << none << kForX.first(2);
    QTest::newRow("Wayland asked for") << none << QStringList{"DISPLAY=:0", "QT_QPA_PLATFORM=wayland"} << none << none;
    // The first name of the list decides: with xcb first, as above, the X files are named.
    QTest::newRow("Wayland first") << none << QStringList{"QT_QPA_PLATFORM=wayland;xcb"} << none << none;
    QTest::newRow("offscreen") << none << QStringList{"DISPLAY=:0", "QT_QPA_PLATFORM=offscreen"} << none << none;
    QTest::newRow("a Wayland session") << none << QStringList{"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0"} << none
                                       << none;
    QTest::newRow("a Wayland session type") << none << QStringList{"DISPLAY=:0", "XDG_SESSION_TYPE=wayland"} << none
                                            << none;
    QTest::newRow("no display at all") << none << none << none << none;
    QTest::newRow("-platform") << QStringList{"-platform", "wayland"} << display << none << none;
    // On the command line even xcb gives nothing, unlike the same choice in QT_QPA_PLATFORM.
    QTest::newRow("--platform") << QStringList{"--platform", "xcb"} << display << none << none;
    QTest::newRow("-platformpluginpath") << QStringList{"-platformpluginpath", "/elsewhere"} << display << none
                                         << none;
    QTest::newRow("other options") << QStringList{"--minimized", "-style", "fusion"} << display << none << kForX;
    QTest::newRow("plugins from the environment") << none << QStringList{"DISPLAY=:0", "QT_PLUGIN_PATH=/elsewhere"}
                                                  << none << none;
    QTest::newRow("a bundled Qt's settings") << none << display << QStringList{"qt.conf"} << none;
    QTest::newRow("a bundled Qt's plugins") << none << display << QStringList{"platforms/"} << none;
}

void TestDisplayPreload::librariesFor()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QStringList, programFolderHolds);
    QFETCH(QStringList, expected);
    // A fresh folder for each row, so files made for one cannot change the result of the next.
    QTemporaryDir programFolder;
    QVERIFY(programFolder.isValid());
    for (const QString &name : programFolderHolds) {
        if (name.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir(programFolder.path()).mkpath(name));
        } else {
            QFile file(programFolder.filePath(name));
            // Opening for writing is enough to create the file; it stays empty.
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    arguments.prepend(programFolder.filePath(QStringLiteral("todolist")));
    QCOMPARE(DisplayPreload::librariesFor(arguments, environmentOf(environment), {kPlugins, programFolder.path()}),
             expected);
}

// The files are the ones this system's Qt has: a name that drifts from it
// loads nothing and spares nothing.
void TestDisplayPreload::namesLoadableFiles()
{
    QTemporaryDir programFolder;
    QVERIFY(programFolder.isValid());
    const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
    const QStringList libraries = DisplayPreload::librariesFor({QStringLiteral("todolist")}, environmentOf({"DISPLAY=:0"}),
                                                               {plugins, programFolder.path()});
    // An empty list would pass the loop below without a single check.
    QCOMPARE(libraries.size(), 3);
    for (const QString &library : libraries) {
        // The loader takes a name with a slash as a path and looks up a bare one, such as
        // libXcursor.so.1, in its own search folders.
        void *handle = dlopen(QFile::encodeName(library).constData(), RTLD_LAZY | RTLD_LOCAL);
        QVERIFY2(handle, dlerror());
        dlclose(handle);
    }
}

QTEST_GUILESS_MAIN(TestDisplayPreload)
#include "tst_displaypreload.moc"
