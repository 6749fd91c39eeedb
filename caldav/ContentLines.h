#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// iCalendar text line by line, so that an edit rewrites the lines it changes
// and keeps every other byte as the server sent it.

// One content line: its bytes as they stand in the text (folds and line break
// included), and unfolded.
struct ContentLine {
    QByteArray raw;
    QByteArray unfolded;

    // The property's name, upper-cased; empty for a line that has none.
    QByteArray name() const;
};

// A content line taken apart: NAME;PARAM=x;PARAM="y":value.
struct ContentLineParts {
    QByteArray name;                // upper-cased
    QList<QByteArray> parameters;   // each as written, "NAME=value", without the ';'
    QByteArray value;
};

namespace ContentLines {

// Every line of `text`; their raw bytes joined give `text` back. A line ends
// at LF (with the CR before it); one that starts with a space or a tab
// continues the line before it.
QList<ContentLine> split(const QByteArray &text);

// The parts of an unfolded line; nothing for a line without a name and a
// value, or with a parameter that is not NAME=value or whose quotes do not
// close.
std::optional<ContentLineParts> parts(const QByteArray &unfolded);

// The value of the parameter `name` (upper-case), unquoted; null when absent.
QByteArray parameter(const ContentLineParts &parts, QByteArrayView name);

// `parts` as one unfolded line, the parameters named in `dropped` (upper-case)
// left out.
QByteArray joined(const ContentLineParts &parts, const QList<QByteArray> &dropped = {});

// An unfolded line as it goes into the text: folded at 75 octets, never inside
// a UTF-8 sequence, each piece ended by `lineBreak`.
QByteArray folded(QByteArrayView unfolded, QByteArrayView lineBreak);

// A TEXT value: backslash, semicolon, comma and line break escaped. Control
// characters other than the tab have no place in it and are left out.
QByteArray escapedText(const QString &text);

} // namespace ContentLines
