#include "widgets/ScrollToFit.h"

#include <QList>
#include <QScrollArea>
#include <QWidget>

namespace {

constexpr char kScrollerName[] = "fitScroller";

// Moves the window's controls into a scrolling page of the window's size.
QScrollArea *putControlsInScroller(QWidget *window)
{
    QList<QWidget *> tabOrder;
    for (QWidget *next = window->nextInFocusChain(); next && next != window; next = next->nextInFocusChain())
        tabOrder.append(next);

    auto *page = new QWidget;
    page->setObjectName("fitPage");
    page->setFixedSize(window->size());
    for (QWidget *control : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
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

    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    return scroller;
}

} // namespace

void scrollToFit(QWidget *window, const QSize &room)
{
    auto *scroller = window->findChild<QScrollArea *>(kScrollerName, Qt::FindDirectChildrenOnly);
    const QSize full = scroller ? scroller->widget()->size() : window->size();
    if (!scroller) {
        if (full.width() <= room.width() && full.height() <= room.height())
            return;
        scroller = putControlsInScroller(window);
    }
    const QSize shown = full.boundedTo(room);
    window->setFixedSize(shown);
    scroller->setGeometry(QRect(QPoint(0, 0), shown));
}
