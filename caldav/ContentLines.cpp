/*
 * Takes iCalendar text apart into content lines and puts edited ones back together, byte by byte.
 * split() cuts the text and pairs each line's original bytes with its unfolded form; parts() then
 * breaks an unfolded line into name, parameters and value. After an edit, joined() rebuilds the
 * unfolded line and folded() makes it ready for the text. Names are upper-cased on the way in, so
 * callers compare against upper-case constants.
 */
#include "caldav/ContentLines.h"

namespace {

bool isNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// The length of the name at the start of `line`.
qsizetype nameLength(QByteArrayView line)
{
    qsizetype length = 0;
    while (length < line.size() && isNameChar(line[length]))
        ++length;
    return length;
}

bool isUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

} // namespace

QByteArray ContentLine::name() const
{
    const qsizetype length = nameLength(unfolded);
    // A name counts only when a ':' or ';' follows it directly: "SUMMARY:x" gives SUMMARY, while
    // "SUMMARY" alone or "SUM MARY:x" gives nothing.
    if (length == 0 || length == unfolded.size() || (unfolded[length] != ':' && unfolded[length] != ';'))
        return {};
    return unfolded.left(length).toUpper();
}

namespace ContentLines {

QList<ContentLine> split(const QByteArray &text)
{
    QList<ContentLine> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        end = end < 0 ? text.size() : end + 1;
        qsizetype contentEnd = end;
        // For "A\r\n" contentEnd goes from 3 to 2 to 1. The test against start keeps a bare "\n"
        // from looking at the byte before its own line.
        if (text[contentEnd - 1] == '\n' && --contentEnd > start && text[contentEnd - 1] == '\r')
            --contentEnd;
        const QByteArrayView content(text.constData() + start, contentEnd - start);
        // With no line before it, a first line that starts with a space stands as a line of its
        // own.
        const bool continues = !lines.isEmpty() && !content.isEmpty() && (content[0] == ' ' || content[0] == '\t');
        if (continues) {
            lines.back().raw += QByteArrayView(text.constData() + start, end - start);
            // Just one whitespace character belongs to the fold; a second one is content, so "AB"
            // followed by "  C" unfolds to "AB C".
            lines.back().unfolded += content.sliced(1);
        } else {
            lines.append({text.mid(start, end - start), content.toByteArray()});
        }
        start = end;
    }
    return lines;
}

std::optional<ContentLineParts> parts(const QByteArray &unfolded)
{
    ContentLineParts parts;
    qsizetype at = nameLength(unfolded);
    if (at == 0)
        return std::nullopt;
    parts.name = unfolded.left(at).toUpper();
    while (at < unfolded.size() && unfolded[at] == ';') {
        const qsizetype begin = ++at;
        bool quoted = false;
        // Inside quotes ';' and ':' are plain text, so X="a:b;c" stays one parameter and the value
        // starts at the first ':' outside quotes.
        while (at < unfolded.size() && (quoted || (unfolded[at] != ';' && unfolded[at] != ':'))) {
            if (unfolded[at] == '"')
                quoted = !quoted;
            ++at;
        }
        const QByteArray parameter = unfolded.mid(begin, at - begin);
        const qsizetype equals = parameter.indexOf('=');
        // If quoted is still set here, the scan ran to the end of the line without a closing
        // quote. The name has to reach exactly to the '=', which also refuses "=x" and "A B=x".
        if (quoted || equals <= 0 || nameLength(parameter) != equals)
            return std::nullopt;
        parts.parameters.append(parameter);
    }
    if (at >= unfolded.size() || unfolded[at] != ':')
        return std::nullopt;
    parts.value = unfolded.mid(at + 1);
    return parts;
}

QByteArray parameter(const ContentLineParts &parts, QByteArrayView name)
{
    for (const QByteArray &parameter : parts.parameters) {
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || QByteArrayView(parameter).first(equals).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        QByteArray value = parameter.mid(equals + 1);
        // The size check keeps a lone quote character from serving as both the opening and the
        // closing one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.mid(1, value.size() - 2);
        // "NAME=" must yield an empty but non-null value, since null tells the caller that the
        // parameter is absent.
        return value.isNull() ? QByteArray("") : value;
    }
    return {};
}

QByteArray joined(const ContentLineParts &parts, const QList<QByteArray> &dropped)
{
    QByteArray line = parts.name;
    for (const QByteArray &parameter : parts.parameters) {
        const QByteArray name = parameter.left(parameter.indexOf('=')).toUpper();
        if (dropped.contains(name))
            continue;
        line += ';';
        line += parameter;
    }
    line += ':';
    line += parts.value;
    return line;
}

QByteArray folded(QByteArrayView unfolded, QByteArrayView lineBreak)
{
    constexpr qsizetype kLineOctets = 75;
    QByteArray text;
    text.reserve(unfolded.size() + (unfolded.size() / 70 + 1) * (lineBreak.size() + 1));
    qsizetype at = 0;
    bool first = true;
    do {
        // A continuation line's leading space counts among its octets.
        qsizetype end = std::min(unfolded.size(), at + (first ? kLineOctets : kLineOctets - 1));
        // Backs up to the start of a UTF-8 sequence, but keeps at least one byte per piece so that
        // the loop moves on even through malformed input. 160 ASCII bytes become pieces of 75, 74
        // and 11.
        while (end < unfolded.size() && end > at + 1 && isUtf8Continuation(unfolded[end]))
            --end;
        if (!first)
            text += ' ';
        text += unfolded.sliced(at, end - at);
        text += lineBreak;
        at = end;
        first = false;
    } while (at < unfolded.size());
    return text;
}

QByteArray escapedText(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            escaped += QLatin1String("\\\\");
            break;
        case u';':
            escaped += QLatin1String("\\;");
            break;
        case u',':
            escaped += QLatin1String("\\,");
            break;
        case u'\n':
            escaped += QLatin1String("\\n");
            break;
        case u'\t':
            escaped += c;
            break;
        default:
            // A carriage return is dropped here, so "\r\n" comes out as a single escaped line
            // break.
            if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
                escaped += c;
        }
    }
    return escaped.toUtf8();
}

} // namespace ContentLines
