/*
 * Sizes and places windows within the screen's available area, counting the frame around them. The
 * frame is the difference between outer and inner geometry, which is zero until the window has
 * been framed; likelyFrame() then supplies an estimate, which a caller can hand to the other
 * functions.
 */
#include "widgets/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace {

const QScreen *screenOf(const QWidget *window)
{
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

QMargins drawnFrame(const QWidget *window)
{
    return {window->geometry().left() - window->frameGeometry().left(),
            window->geometry().top() - window->frameGeometry().top(),
            window->frameGeometry().right() - window->geometry().right(),
            window->frameGeometry().bottom() - window->geometry().bottom()};
}

} // namespace

QMargins likelyFrame(const QWidget *window)
{
    if (const QMargins drawn = drawnFrame(window); !drawn.isNull())
        return drawn;
    if (const QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : nullptr) {
        if (const QMargins drawn = drawnFrame(owner); !drawn.isNull())
            return drawn;
    }
    const int border = window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
    const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return {border, title + border, border, border};
}

QSize roomOnScreen(const QWidget *window, const QMargins &frame)
{
    const QScreen *screen = screenOf(window);
    // An area of 1920 x 1040 and a frame of 4 at the sides and bottom and 30 on top leave 1912 x
    // 1006.
    return screen ? screen->availableGeometry().size().shrunkBy(frame) : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void centreInsideScreen(QWidget *window, const QMargins &assumedFrame)
{
    const QScreen *screen = screenOf(window);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins known = drawnFrame(window);
    const QMargins frame = known.isNull() ? assumedFrame : known;
    const QSize room = area.size().shrunkBy(frame);
    // The minimum size wins over the room, so a fixed-size window keeps its size even where it is
    // too large.
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room).expandedTo(window->minimumSize()));
    QRect outer(QPoint(0, 0), window->size().grownBy(frame));
    outer.moveCenter(area.center());
    // QRect::right() is left + width - 1, hence the + 1: in an area from 0 to 1919, a 400 wide
    // window starts at 1520 at most. The outer qMax puts a window that is too wide at the left
    // edge.
    outer.moveLeft(qMax(area.left(), qMin(outer.left(), area.right() - outer.width() + 1)));
    outer.moveTop(qMax(area.top(), qMin(outer.top(), area.bottom() - outer.height() + 1)));
    window->move(outer.topLeft());
}
