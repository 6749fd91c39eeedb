#pragma once

#include <QDialog>
#include <QList>

#include <functional>

class QAbstractButton;
class QIcon;

// A modal window with result buttons: a button that carries a result sets it
// before its handler runs, so the window closes with that result after the
// handler, also when the handler failed, unless the handler set the result
// back to none (0). Centred on the screen each time it opens, wholly inside
// it. A fixed-size one takes its designed size, or more where its texts need
// it, and no more than the screen has room for.
class ModalDialog : public QDialog {
    Q_OBJECT

public:
    using QDialog::QDialog;

    // Results besides QDialog::Accepted (OK); 0 is no result.
    static constexpr int kCancelResult = 2;

    // A fixed dialog frame: a close box, no minimise or maximise box.
    static constexpr Qt::WindowFlags kFixedDialogFlags = Qt::Dialog | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

    void setModalResult(int result) { modalResult_ = result; }

    void done(int result) override;

    // Fixes the size of a fixed-size dialog: whole where the room allows,
    // else as large as the room. Done each time it shows.
    void fitInto(const QSize &room);

protected:
    void addResultButton(QAbstractButton *button, int result, std::function<void()> handler = {});
    // The usual pair: an accepting button (OK, Save) that runs onAccept, and
    // a cancelling one (Cancel, Close), each with its picture.
    void addAcceptAndCancel(QAbstractButton *accept, const QIcon &acceptIcon, QAbstractButton *cancel,
                            std::function<void()> onAccept);
    // Esc in this control does nothing instead of cancelling the window.
    void keepEscapeIn(QWidget *control);
    // The size at which nothing is cut off or scrolled: the size the .ui
    // gives, or larger where the texts need more.
    virtual QSize wholeSize() const;
    // Runs whenever the window closes, however it is closed. An error is shown
    // and the window closes all the same.
    virtual void aboutToClose() {}

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QObject *> escapeKept_;
    QSize designedSize_;
    int modalResult_ = 0;
    bool closing_ = false;
};
