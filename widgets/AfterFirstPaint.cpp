#include "widgets/AfterFirstPaint.h"

#include <QEvent>
#include <QWidget>

AfterFirstPaint::AfterFirstPaint(QWidget *widget, std::function<void()> step)
    : QObject(widget), step_(std::move(step))
{
    widget->installEventFilter(this);
    wait_.setSingleShot(true);
    connect(&wait_, &QTimer::timeout, this, &AfterFirstPaint::run);
    wait_.start(kLongestWaitMs);
}

bool AfterFirstPaint::eventFilter(QObject *watched, QEvent *event)
{
    // The frame is on its way once the paint is done: the step goes to the
    // back of the queue, behind the flush.
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        wait_.start(0);
    }
    return false;
}

void AfterFirstPaint::run()
{
    const std::function<void()> step = std::move(step_);
    deleteLater();
    step();
}
