#include "widgets/PlainTextWrap.h"

#include <QPlainTextEdit>
#include <QTextDocument>

void setPlainTextWrap(QPlainTextEdit *box, bool wrap)
{
    box->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
}

QString plainTextAsShown(const QPlainTextEdit *box)
{
    // The raw text keeps characters such as no-break spaces that
    // toPlainText() would change; only the paragraph and line separators
    // become "\n".
    QString text = box->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}
