#include "store/TextDecoding.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace {

// 0x80-0x9F; the rest of the code page is Latin-1. The five unassigned bytes
// map to the control characters of the same value, as Windows maps them.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr QByteArrayView kUtf8Bom = "\xEF\xBB\xBF";

bool isLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

} // namespace

namespace TextDecoding {

// A byte-order mark inside a value or a line is text (U+FEFF): only the
// profile reader skips one, at the start of a file.
QString fromUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = (byte >= 0x80 && byte < 0xA0) ? QChar(kHighControls[byte - 0x80]) : QChar(byte);
    }
    return text;
}

QString decode(QByteArrayView bytes)
{
    if (bytes.isValidUtf8())
        return fromUtf8(bytes);
    return fromWindows1252(bytes);
}

QString decodeByLine(QByteArrayView bytes)
{
    if (bytes.isValidUtf8())
        return fromUtf8(bytes);
    QString text;
    text.reserve(bytes.size());
    qsizetype begin = 0;
    while (begin < bytes.size()) {
        qsizetype end = begin;
        while (end < bytes.size() && !isLineBreak(bytes[end]))
            ++end;
        text += decode(bytes.sliced(begin, end - begin));
        while (end < bytes.size() && isLineBreak(bytes[end]))
            text += QLatin1Char(bytes[end++]);
        begin = end;
    }
    return text;
}

std::optional<QByteArray> toWindows1252(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
            *out++ = char(unit);
            continue;
        }
        const auto *found = std::find(kHighControls.begin(), kHighControls.end(), unit);
        if (found == kHighControls.end())
            return std::nullopt;
        *out++ = char(0x80 + (found - kHighControls.begin()));
    }
    // A line that came out as valid UTF-8 ("Ã©" gives C3 A9) would read back
    // as other text.
    qsizetype begin = 0;
    while (begin < bytes.size()) {
        qsizetype end = begin;
        while (end < bytes.size() && !isLineBreak(bytes[end]))
            ++end;
        const QByteArrayView line(bytes.constData() + begin, end - begin);
        if (line.isValidUtf8() && std::any_of(line.begin(), line.end(), [](char c) { return c & 0x80; }))
            return std::nullopt;
        begin = end + 1;
    }
    return bytes;
}

bool readsAsWindows1252(QByteArrayView bytes)
{
    return !bytes.startsWith(kUtf8Bom) && !bytes.isValidUtf8();
}

} // namespace TextDecoding
