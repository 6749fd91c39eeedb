/*
 * Shrinks a window to the room it has and lets its controls scroll on a page that keeps the full
 * size. The scroll area is built the first time the window does not fit and reused from then on,
 * so later calls take the full size from the page, not from the shrunken window. Pinned controls
 * move between page and window as needed. Changing parents disturbs the focus chain, so the tab
 * order is read before such moves and put back after them.
 */
#include "widgets/ScrollToFit.h"

#include <QApplication>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

namespace {

constexpr char kScrollerName[] = "fitScroller";
constexpr char kDesignPlace[] = "fitDesignPlace";
constexpr char kDesignParent[] = "fitDesignParent";
constexpr int kStripMargin = 6;
constexpr int kButtonGap = 8;

QList<QWidget *> tabOrderOf(QWidget *window)
{
    QList<QWidget *> order;
    // The focus chain is a ring, so the walk ends when it comes back to the window.
    for (QWidget *next = window->nextInFocusChain(); next && next != window; next = next->nextInFocusChain())
        order.append(next);
    return order;
}

void restoreTabOrder(const QList<QWidget *> &order)
{
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// A pinned control lives on the window itself while the rest scrolls, and
// goes back to where it was designed when there is room again.
void pinToWindow(QWidget *window, QWidget *control, bool pinned)
{
    // Parent and place are noted only the first time, since later the control may be sitting in
    // the strip.
    if (!control->property(kDesignParent).isValid()) {
        control->setProperty(kDesignParent, QVariant::fromValue(static_cast<QObject *>(control->parentWidget())));
        control->setProperty(kDesignPlace, control->pos());
    }
    auto *designParent = qobject_cast<QWidget *>(control->property(kDesignParent).value<QObject *>());
    QWidget *parent = pinned ? window : designParent;
    if (parent && control->parentWidget() != parent) {
        // setParent() hides a widget, so its state is read beforehand. isHidden() tells whether
        // the control itself was hidden, even while its window is not shown yet.
        const bool shown = !control->isHidden();
        control->setParent(parent);
        control->setVisible(shown);
    }
    if (!pinned)
        control->move(control->property(kDesignPlace).toPoint());
    control->raise();
}

// Moves the window's controls into a scrolling page of the window's size.
QScrollArea *putControlsInScroller(QWidget *window)
{
    const QList<QWidget *> tabOrder = tabOrderOf(window);

    auto *page = new QWidget;
    page->setObjectName("fitPage");
    page->setFixedSize(window->size());
    for (QWidget *control : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Dialogs owned by the window are its children too, but must stay windows.
        if (control->isWindow())
            continue;
        const bool shown = !control->isHidden();
        control->setParent(page);
        control->setVisible(shown);
    }
    auto *scroller = new QScrollArea(window);
    scroller->setObjectName(kScrollerName);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidget(page);
    scroller->show();
    restoreTabOrder(tabOrder);
    // Whatever takes the focus scrolls into sight, also when Tab comes from
    // a control outside the scrolling part.
    QObject::connect(qApp, &QApplication::focusChanged, scroller, [scroller](QWidget *, QWidget *now) {
        if (now && scroller->widget()->isAncestorOf(now))
            scroller->ensureWidgetVisible(now);
    });
    return scroller;
}

// The pinned controls side by side at the right of a strip along the bottom,
// in their designed order.
int placeInStrip(QList<QWidget *> pinned, const QSize &shown)
{
    int strip = 0;
    for (const QWidget *control : pinned)
        strip = std::max(strip, control->height() + 2 * kStripMargin);
    // Rightmost first, because the strip is filled from its right edge. With a width of 400 and
    // two buttons 80 wide, the first goes to 400 - 6 - 80 = 314 and the next to 314 - 8 - 80 =
    // 226.
    std::sort(pinned.begin(), pinned.end(), [](const QWidget *a, const QWidget *b) {
        return a->property(kDesignPlace).toPoint().x() > b->property(kDesignPlace).toPoint().x();
    });
    int right = shown.width() - kStripMargin;
    for (QWidget *control : pinned) {
        right -= control->width();
        control->move(std::max(right, 0), shown.height() - strip + kStripMargin);
        right -= kButtonGap;
    }
    return strip;
}

} // namespace

void scrollToFit(QWidget *window, const QSize &room, const QList<QWidget *> &pinned)
{
    auto *scroller = window->findChild<QScrollArea *>(kScrollerName, Qt::FindDirectChildrenOnly);
    const QSize full = scroller ? scroller->widget()->size() : window->size();
    if (!scroller) {
        // A window that has always fitted is left untouched, without a scroller.
        if (full.width() <= room.width() && full.height() <= room.height())
            return;
        scroller = putControlsInScroller(window);
    }
    const QSize shown = full.boundedTo(room);
    window->setFixedSize(shown);
    const QList<QWidget *> tabOrder = tabOrderOf(window);
    // Too little room in either direction pins the controls; at full size they return to their
    // noted places.
    for (QWidget *control : pinned)
        pinToWindow(window, control, shown != full);
    restoreTabOrder(tabOrder);
    const int strip = shown == full ? 0 : placeInStrip(pinned, shown);
    // At full size the strip is 0 and the scroller covers the whole window.
    scroller->setGeometry(QRect(0, 0, shown.width(), shown.height() - strip));
}
