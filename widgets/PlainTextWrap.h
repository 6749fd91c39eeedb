#pragma once

#include <QString>

class QPlainTextEdit;

// Multi-line text boxes: wrapped at the box's width with only a vertical
// scroll bar, or unwrapped with both scroll bars. The text is not changed.
void setPlainTextWrap(QPlainTextEdit *box, bool wrap);

// The box's text with "\n" between lines, exactly as the user sees it.
QString plainTextAsShown(const QPlainTextEdit *box);
