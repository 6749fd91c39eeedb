#include "app/CommandLine.h"
#include "app/DisplayPreload.h"
#include "app/MainWindow.h"
#include "app/StartUpWarmUp.h"
#include "desktop/SessionBusWarmUp.h"
#include "desktop/SingleInstance.h"
#include "desktop/TerminationSignals.h"
#include "app/TodoApplication.h"
#include "app/Translations.h"
#include "widgets/ErrorBox.h"
#include "store/DataFolder.h"
#include "store/FolderLock.h"
#include "store/TaskStore.h"
#include "tasklist/StartUpRead.h"

#include <QScopeGuard>

#include <cstdio>
#include <optional>

int main(int argc, char **argv)
{
    TodoApplication::setIdentity();
    StartOptions start;
    if (const std::optional<int> exitCode = handleCommandLine(argc, argv, &start))
        return *exitCode;
    // The launcher's token, read before Qt takes it for this process's own
    // first window: a second start hands it to the running window.
    const QByteArray launchToken = qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN") ? qgetenv("XDG_ACTIVATION_TOKEN")
                                                                                    : qgetenv("DESKTOP_STARTUP_ID");
    // The tasks are read while Qt connects to the display; what Qt would map
    // for the display meanwhile is mapped before the reading threads begin.
    const DataFolder folder = DataFolder::forThisProgram();
    DisplayPreload::load(argc, argv);
    // The two share a processor; the read lets the font configuration go
    // first, as the window needs it before it needs the tasks.
    StartUpWarmUp warmUp;
    StartUpRead startUpRead(folder, [&warmUp] { warmUp.waitForFonts(); });
    TodoApplication app(argc, argv);
    // Whatever way main ends, the warm-up's thread is done before the
    // application object goes.
    const auto warmUpDone = qScopeGuard([&warmUp] { warmUp.finish(); });
    // The fonts the window lays out text in first: a line edit lays out its
    // empty text in the application's font before it takes the window's.
    warmUp.lookUpFonts({QApplication::font(), MainWindow::designFont()});
    Translations::install();
    SingleInstance instance(folder.path());
    if (!instance.claim(launchToken))
        return 0; // the running copy shows its window instead
    // One writer per folder, across users and computers; the copy that holds
    // it may be one that this user's session cannot reach.
    FolderLock folderLock(folder.path());
    if (!folderLock.tryLock()) {
        const QString message = folderLock.inUseMessage();
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        showErrorBox(message);
        return 1;
    }
    // Holding the folder's lock, nothing of ours in it is being written now.
    // The start-up read's listing serves the recovery unless a save's file
    // may have appeared since.
    if (folderLock.isLocked())
        TaskStore(folder).recoverInterruptedSaves(startUpRead.leftoversInTasksFolder());
    // Only once this copy shows its window: a second start hands over and quits.
    const SessionBusWarmUp sessionBus;
    TerminationSignals termination;
    warmUp.waitForFonts();
    MainWindow window(folder, {}, &startUpRead);
    QObject::connect(&window, &MainWindow::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, &MainWindow::bringToFront);
    QObject::connect(&termination, &TerminationSignals::received, &window, &MainWindow::endNow);
    if (start.minimized)
        window.showMinimizedAtStart();
    else
        window.show();
    return app.exec();
}
