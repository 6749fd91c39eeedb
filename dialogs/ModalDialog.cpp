/*
 * Gives dialogs one way to close and to be placed. A click on a result button stores its result in
 * modalResult_, runs the handler, which may change that result, and then calls done(), which runs
 * aboutToClose() before QDialog closes the window. Each showing clears the result, sizes a
 * fixed-size dialog and centres it.
 */
#include "dialogs/ModalDialog.h"

#include "widgets/Icons.h"
#include "widgets/ErrorBox.h"
#include "widgets/ScreenFit.h"

#include <QAbstractButton>
#include <QKeyEvent>

void ModalDialog::done(int result)
{
    // aboutToClose() may itself ask to close; that inner call is ignored, so the outer result
    // stands and the hook does not run again inside itself.
    if (closing_)
        return;
    closing_ = true;
    runReportingErrors([this] { aboutToClose(); });
    closing_ = false;
    QDialog::done(result);
}

void ModalDialog::addResultButton(QAbstractButton *button, int result, std::function<void()> handler)
{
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
    // QDialog::Rejected is 0, which here means no result, so it could not close the window.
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

QSize ModalDialog::wholeSize() const
{
    return designedSize_.expandedTo(minimumSizeHint());
}

void ModalDialog::fitInto(const QSize &room)
{
    // Taken once only: setFixedSize() below changes size(), so a later reading would keep a size
    // cut down for a small screen. 800x600 in a room of 700x900 becomes 700x600.
    if (!designedSize_.isValid())
        designedSize_ = size(); // as setupUi made it, before any fitting
    setFixedSize(wholeSize().boundedTo(room));
}

void ModalDialog::showEvent(QShowEvent *event)
{
    modalResult_ = 0;
    const QMargins frame = likelyFrame(this);
    // Measured each time, in the fonts the dialog has now.
    if (windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint))
        fitInto(roomOnScreen(this, frame));
    centreInsideScreen(this, frame);
    QDialog::showEvent(event);
}
