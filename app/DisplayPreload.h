#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Qt maps its X display plugin, and the libraries the plugin loads in turn,
// while the application object is built: just when the start-up threads run
// beside it. On a machine whose processors are virtual, each mapping that a
// process changes or drops while other threads of it run on other processors
// costs a round of flushes there, tens of microseconds each. Loaded before
// those threads begin, the libraries are in place when Qt asks for them.
// Nothing else changes: Qt loads the same files itself, and only where its
// choice of plugin is plainly the X one.
class DisplayPreload {
public:
    // Where Qt looks for its plugins, and the program's own folder, where a
    // bundled copy of Qt would keep its own.
    struct Places {
        QString qtPlugins;
        QString programFolder;
    };

    // The files to load ahead for a start with these arguments (the
    // program's name first) and this environment; none where Qt may choose
    // another plugin or find it elsewhere.
    static QStringList librariesFor(const QStringList &arguments, const QProcessEnvironment &environment,
                                    const Places &places);
    // Loads them for this start. Call before any thread of the program's
    // own begins.
    static void load(int argc, char **argv);
};
