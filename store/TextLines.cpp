/*
 * Cuts file bytes into lines, joins them again, and converts between a file's bytes and an
 * editor's text. Splitting and joining leave the encoding alone; the editor functions turn to
 * TextDecoding for it.
 */
#include "store/TextLines.h"

#include "store/TextDecoding.h"

namespace TextLines {

QList<QByteArray> split(const QByteArray &text)
{
    QList<QByteArray> lines;
    const char *data = text.constData();
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n')
            continue;
        // An empty line is kept: "a\r\n\nb" gives "a", "" and "b".
        lines.append(text.mid(start, i - start));
        if (c == '\r' && i + 1 < size && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

QByteArray join(const QList<QByteArray> &lines)
{
    qsizetype total = 0;
    for (const QByteArray &line : lines)
        total += line.size() + 2;
    QByteArray text;
    text.reserve(total);
    for (const QByteArray &line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

QString editorTextFromFile(const QByteArray &bytes)
{
    QByteArray normal = bytes;
    // Pairs go first, or the CR and the LF of one break would become two.
    normal.replace("\r\n", "\n");
    normal.replace('\r', '\n');
    return TextDecoding::decodeByLine(normal);
}

QByteArray fileBytesFromEditor(const QString &editorText)
{
    QByteArray bytes = editorText.toUtf8();
    // Expects bare "\n" breaks; an existing "\r\n" would come out as "\r\r\n".
    bytes.replace("\n", "\r\n");
    return bytes;
}

QByteArray fileBytesFromEditor(const QString &editorText, QByteArrayView previousBytes)
{
    if (TextDecoding::readsAsWindows1252(previousBytes)) {
        // Text that does not fit gives nothing here and falls through to UTF-8.
        if (std::optional<QByteArray> bytes = TextDecoding::toWindows1252(editorText)) {
            bytes->replace("\n", "\r\n");
            return *std::move(bytes);
        }
    }
    return fileBytesFromEditor(editorText);
}

} // namespace TextLines
