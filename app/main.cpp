#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/ReadAhead.h"
#include "app/TodoApplication.h"
#include "app/Translations.h"
#include "desktop/SingleInstance.h"
#include "desktop/TerminationSignals.h"
#include "store/DataFolder.h"
#include "store/FolderLock.h"
#include "store/TaskStore.h"
#include "widgets/ErrorBox.h"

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
    const DataFolder folder = DataFolder::forThisProgram();
    ReadAhead readAhead; // the fonts while the display connects; then the tasks
    TodoApplication app(argc, argv);
    // However main ends, the thread is done with Qt's fonts before the
    // application object goes.
    const auto readAheadDone = qScopeGuard([&readAhead] { readAhead.finish(); });
    readAhead.lookUpFonts({QApplication::font(), MainWindow::designFont()});
    Translations::install();
    SingleInstance instance(folder.path());
    if (!instance.claim(launchToken,
                        start.newTask ? SingleInstance::Request::NewTask : SingleInstance::Request::Show))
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
    if (folderLock.isLocked())
        TaskStore(folder).recoverInterruptedSaves();
    TerminationSignals termination;
    MainWindow window(folder, {}, &readAhead);
    QObject::connect(&window, &MainWindow::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, &MainWindow::bringToFront);
    QObject::connect(&instance, &SingleInstance::newTaskRequested, &window, &MainWindow::newTaskFromOutside);
    QObject::connect(&termination, &TerminationSignals::received, &window, &MainWindow::endNow);
    if (start.minimized)
        window.showMinimizedAtStart();
    else
        window.show();
    if (start.newTask)
        window.newTaskFromOutside();
    return app.exec();
}
