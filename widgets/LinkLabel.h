#pragma once

#include "store/LinkStyle.h"

#include <QString>
#include <QWidget>

// A clickable text that sizes itself to its text and opens its address when
// clicked. As in menus, "&" underlines the next character and "&&" shows one
// "&". Shows the hand cursor. It takes the focus by Tab, shows it with a
// focus frame, and opens with Enter or Space; a link without text takes no
// focus. Assistive technology sees a link.
class LinkLabel : public QWidget {
    Q_OBJECT

public:
    explicit LinkLabel(QWidget *parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString &text);
    // Text, address, font, colour and place, as a distributor's branding sets them.
    void setStyle(const LinkStyle &style);
    const QString &address() const { return address_; }
    // Colour in the 0x00BBGGRR encoding.
    void setColor(quint32 bgr);
    // The link blue, made lighter where the background is dark.
    void useDefaultColor();

    QSize sizeHint() const override;

    // Opens the link as a click does.
    void activate();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fitToText();

    QString text_;
    QString address_;
    bool fitPending_ = false;
};

// The text as the label shows it: each "&" that marks an underline dropped,
// "&&" as one "&".
QString linkTextAsShown(const QString &text);

// Opens an address (a web address or a file) with the desktop's handler for
// it. Whatever happens is not reported.
void openAddress(const QString &address);
