/*
 * A line edit that hands its base class a substitute focus event when focus comes by keyboard, and
 * selects the text later from the event loop.
 */
#include "tasklist/FilterField.h"

#include <QFocusEvent>
#include <QTimer>

FilterField::FilterField(QWidget *parent) : QLineEdit(parent) {}

void FilterField::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    const bool byKeyboard =
        reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    if (!byKeyboard) {
        QLineEdit::focusInEvent(event);
        return;
    }
    QFocusEvent withoutSelecting(QEvent::FocusIn, Qt::OtherFocusReason);
    QLineEdit::focusInEvent(&withoutSelecting);
    // By then the focus may have moved on or a selection been made.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus() && !hasSelectedText() && !text().isEmpty())
            selectAll();
    });
}
