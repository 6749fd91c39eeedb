#include "app/TodoApplication.h"

#include "widgets/ErrorBox.h"
#include "widgets/Icons.h"

void TodoApplication::setIdentity()
{
    setApplicationName(QStringLiteral("todolist"));
    setApplicationVersion(QStringLiteral(TODOLIST_VERSION));
    setDesktopFileName(QString::fromLatin1(kDesktopId));
}

TodoApplication::TodoApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setIdentity();
    setWindowIcon(programIcon());
    // The program ends when its main window closes, not when the last visible
    // window does: the main window may be hidden in the tray while a message
    // box closes.
    setQuitOnLastWindowClosed(false);
}

bool TodoApplication::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    runReportingErrors([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
