/*
 * Draws a clickable text, keeps the widget at the size of that text and opens an address when it
 * is used. Changes of text and font meet in fitToText(), which takes the size from sizeHint(), or
 * puts that off for an empty link in a window not shown yet. Mouse, keyboard and the accessible
 * press action all go through activate(), so they behave alike.
 */
#include "widgets/LinkLabel.h"

#include "widgets/AfterFirstPaint.h"
#include "widgets/Colors.h"
#include "widgets/LinkLabelAccessible.h"
#include "store/DataFolder.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QUrl>

LinkLabel::LinkLabel(QWidget *parent) : QWidget(parent)
{
    // A function-local static runs its initialiser once, so the first label built registers the
    // factory and later ones do not add it again.
    static const bool accessible = [] {
        QAccessible::installFactory(&LinkLabelAccessible::create);
        return true;
    }();
    Q_UNUSED(accessible);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QFont designFont = font();
    designFont.setUnderline(true);
    setFont(designFont);
    useDefaultColor();
}

void LinkLabel::setText(const QString &text)
{
    text_ = text;
    // The accessible name has the markers taken out, so "&Help" is announced as "Help".
    setAccessibleName(linkTextAsShown(text));
    setFocusPolicy(text.isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
    fitToText();
    update();
}

// An empty link is a blank wide in its font. Measuring the blank would load
// that font, which a window not shown yet should not wait for: the link takes
// its size once its window is first painted, and until then it has none and
// shows nothing, as it would anyway.
void LinkLabel::fitToText()
{
    QWidget *shownIn = window();
    // A label without a parent is its own window and is measured at once.
    if (!text_.isEmpty() || shownIn == this || shownIn->isVisible()) {
        adjustSize();
        return;
    }
    resize(0, 0);
    if (fitPending_)
        return;
    // One wait per label is enough, however often text or font change meanwhile, because the size
    // is worked out from whatever they are when it ends. The QPointer covers a label destroyed
    // before that.
    fitPending_ = true;
    new AfterFirstPaint(shownIn, [link = QPointer<LinkLabel>(this)] {
        if (!link)
            return;
        link->fitPending_ = false;
        link->adjustSize();
    });
}

QString linkTextAsShown(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The marker is skipped and the character after it copied unseen, so "A && &B" gives "A &
        // B". A "&" at the very end has nothing to mark and is kept.
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text.at(i);
    }
    return shown;
}

void LinkLabel::setStyle(const LinkStyle &style)
{
    QFont shape(style.fontName);
    // A positive size is in points and a negative one in pixels: -12 gives 12 pixels. Zero leaves
    // the font's default size.
    if (style.fontSize > 0)
        shape.setPointSize(style.fontSize);
    else if (style.fontSize < 0)
        shape.setPixelSize(-style.fontSize);
    shape.setBold(style.bold);
    shape.setItalic(style.italic);
    shape.setUnderline(style.underline);
    shape.setStrikeOut(style.strikeout);
    if (style.colorChosen)
        setColor(style.color);
    else
        useDefaultColor();
    // The text first, so that the placeholder text is never measured in the
    // new font.
    setText(style.text);
    // A changed font comes back through changeEvent(), which fits the label to the new text again.
    setFont(shape);
    address_ = style.address;
    move(style.left, style.top);
}

void LinkLabel::activate()
{
    // Handlers of clicked() run before address_ is read, so an address they set is the one opened.
    emit clicked();
    openAddress(address_);
}

void LinkLabel::setColor(quint32 bgr)
{
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, colorFromBgr(bgr));
    setPalette(colors);
}

void LinkLabel::useDefaultColor()
{
    // The label paints no background of its own, so the parent's colour decides which blue is
    // readable.
    const QWidget *panel = parentWidget() ? parentWidget() : this;
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, readableLinkColor(panel->palette().color(QPalette::Window)));
    setPalette(colors);
}

QSize LinkLabel::sizeHint() const
{
    const QString shown = text_.isEmpty() ? QStringLiteral(" ") : text_;
    // The same mnemonic flag as in paintEvent() keeps "&" markers out of the measured width.
    return fontMetrics().size(Qt::TextShowMnemonic, shown);
}

void LinkLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, text_);
    if (hasFocus()) {
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.backgroundColor = palette().color(QPalette::Window);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    }
}

void LinkLabel::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier
        && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LinkLabel::focusInEvent(QFocusEvent *event)
{
    update();
    QWidget::focusInEvent(event);
}

void LinkLabel::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go of the button outside the label cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        activate();
}

void LinkLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        fitToText();
    QWidget::changeEvent(event);
}

void openAddress(const QString &address)
{
    if (address.trimmed().isEmpty())
        return;
    // Text without a scheme, such as "notes.txt", is taken as a file in the program folder.
    QDesktopServices::openUrl(QUrl::fromUserInput(address, DataFolder::programFolder(), QUrl::AssumeLocalFile));
}
