/*
 * Places a window in the middle of the available area, counting its frame: the size is cut to the
 * room left inside the frame, then the outer rectangle is centred and pushed back within the
 * edges.
 */
#include "dialogs/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void centreInsideScreen(QWidget *window, const QMargins &assumedFrame)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Before framing, both geometries agree and all margins are 0, so the assumed frame is used.
    const QMargins known(window->geometry().left() - window->frameGeometry().left(),
                         window->geometry().top() - window->frameGeometry().top(),
                         window->frameGeometry().right() - window->geometry().right(),
                         window->frameGeometry().bottom() - window->geometry().bottom());
    const QMargins frame = known.isNull() ? assumedFrame : known;
    const QSize room = area.size().shrunkBy(frame);
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room).expandedTo(window->minimumSize()));
    QRect outer(QPoint(0, 0), window->size().grownBy(frame));
    outer.moveCenter(area.center());
    // In an area 1920 wide from 0, an outer width of 800 allows left edges from 0 to 1120. qMax is
    // applied last, so a window too large keeps its left edge in view.
    outer.moveLeft(qMax(area.left(), qMin(outer.left(), area.right() - outer.width() + 1)));
    outer.moveTop(qMax(area.top(), qMin(outer.top(), area.bottom() - outer.height() + 1)));
    window->move(outer.topLeft());
}
