#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "app/TodoApplication.h"
#include "app/Translations.h"
#include "store/DataFolder.h"
#include "store/TaskStore.h"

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
    TodoApplication app(argc, argv);
    Translations::install();
    SingleInstance instance(DataFolder::path());
    if (!instance.claim(launchToken))
        return 0; // the running copy shows its window instead
    // Holding the folder's lock, nothing of ours in it is being written now.
    if (instance.holdsLock())
        TaskStore::recoverInterruptedSaves();
    TerminationSignals termination;
    MainWindow window;
    QObject::connect(&window, &MainWindow::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, &MainWindow::bringToFront);
    QObject::connect(&termination, &TerminationSignals::received, &window, &MainWindow::endNow);
    if (start.minimized)
        window.showMinimizedAtStart();
    else
        window.show();
    return app.exec();
}
