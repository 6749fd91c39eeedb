#pragma once

#include <QByteArray>

class QWidget;

// Bringing a window to the front, as far as the desktop allows a program to.
namespace WindowActivation {

// Shows the window at normal size, raised and active, for someone who asked
// for it just now (a second start, the tray, a notification). On Wayland a
// window takes the focus with the activation token its asker got (a
// launcher, the tray, a notification server); without one it is mapped anew,
// which also undoes a minimise the compositor made. On X11 a token is a
// startup id, whose time tells the window manager when the user asked and
// whose start this ends; without one the request goes as of now.
void bringToFront(QWidget *window, const QByteArray &activationToken = QByteArray());

// Whether the window came to the front: active, and on X11 the window the
// window manager itself calls active, not minimised.
bool isInFront(const QWidget *window);

} // namespace WindowActivation
