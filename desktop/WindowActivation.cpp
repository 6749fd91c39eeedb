#include "desktop/WindowActivation.h"

#include <QApplication>
#include <QWidget>

namespace WindowActivation {

void bringToFront(QWidget *window, const QByteArray &activationToken)
{
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (wayland && !activationToken.isEmpty()) {
        // Qt hands the token to the compositor at the next activation.
        qputenv("XDG_ACTIVATION_TOKEN", activationToken);
    } else if (wayland && qEnvironmentVariableIsEmpty("XDG_ACTIVATION_TOKEN") && window->isVisible()
               && !QApplication::activeModalWidget()) {
        // No token: a window mapped anew comes to the front.
        window->hide();
    }
    window->show();
    window->showNormal();
    window->raise();
    window->activateWindow();
}

bool isInFront(const QWidget *window)
{
    return window->isActiveWindow();
}

} // namespace WindowActivation
