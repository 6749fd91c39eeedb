#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace TextLines {
// Text files are written as UTF-8 with no byte-order mark, but for those made
// on Windows (below); lines that are not valid UTF-8 read as Windows-1252. A line ends at CR LF, a lone LF or a lone CR; a break at the very end
// adds no empty last line.
QList<QByteArray> split(const QByteArray &text);

// Puts CR LF after every line, the last one included.
QByteArray join(const QList<QByteArray> &lines);

// Text editors keep lines apart with "\n"; files use CR LF. Loading turns
// every kind of break into the editor's break, saving writes CR LF for each.
QString editorTextFromFile(const QByteArray &bytes);
QByteArray fileBytesFromEditor(const QString &editorText);
// The same for a text that replaces a file's `previousBytes`: in
// Windows-1252 when that file reads as Windows-1252 and the text fits,
// otherwise in UTF-8 (see TextDecoding).
QByteArray fileBytesFromEditor(const QString &editorText, QByteArrayView previousBytes);

} // namespace TextLines
