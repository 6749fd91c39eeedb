#include "dialogs/ModalDialog.h"

#include "widgets/FitText.h"
#include "widgets/Icons.h"
#include "widgets/ErrorBox.h"
#include "widgets/ScreenFit.h"
#include "widgets/ScrollToFit.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

void ModalDialog::done(int result)
{
    if (closing_)
        return;
    closing_ = true;
    runReportingErrors([this] { aboutToClose(); });
    closing_ = false;
    QDialog::done(result);
}

void ModalDialog::addResultButton(QAbstractButton *button, int result, std::function<void()> handler)
{
    resultButtons_.append(button);
    connect(button, &QAbstractButton::clicked, this, [this, result, handler] {
        modalResult_ = result;
        if (handler)
            runReportingErrors(handler);
        if (modalResult_ != 0)
            done(modalResult_);
    });
}

void ModalDialog::addAcceptAndCancel(QAbstractButton *accept, const QIcon &acceptIcon, QAbstractButton *cancel,
                                     std::function<void()> onAccept)
{
    accept->setIcon(acceptIcon);
    cancel->setIcon(cancelIcon());
    addResultButton(accept, QDialog::Accepted, std::move(onAccept));
    addResultButton(cancel, kCancelResult);
}

void ModalDialog::keepEscapeIn(QWidget *control)
{
    escapeKept_.append(control);
    control->installEventFilter(this);
}

bool ModalDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (escapeKept_.contains(watched) && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
        && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier)
        return true;
    return QDialog::eventFilter(watched, event);
}

void ModalDialog::fitInto(const QSize &room)
{
    scrollToFit(this, room, resultButtons_);
}

void ModalDialog::showEvent(QShowEvent *event)
{
    modalResult_ = 0;
    // Measured each time, in the fonts the dialog has now.
    widenToFitText(this);
    const QMargins frame = likelyFrame(this);
    if (minimumSize() == maximumSize())
        fitInto(roomOnScreen(this, frame));
    centreInsideScreen(this, frame);
    QDialog::showEvent(event);
}
