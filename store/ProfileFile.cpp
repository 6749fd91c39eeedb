#include "store/ProfileFile.h"

#include "store/AppError.h"
#include "store/FileIo.h"
#include "store/TextDecoding.h"

#include <QCoreApplication>
#include <QList>

#include <algorithm>
#include <cerrno>

namespace {

constexpr qsizetype kMaxValueLength = 2047;
// A read decodes at most this many bytes of a value: enough for the longest
// value in any encoding, so a huge line costs little more than a short one.
constexpr qsizetype kMaxValueBytes = 4 * kMaxValueLength;
constexpr QByteArrayView kUtf8Bom = "\xEF\xBB\xBF";

struct LineSpan {
    qsizetype begin;
    qsizetype end;  // end of the text, start of the line break
    qsizetype next; // start of the next line
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// Blanks go at both ends; an end-of-file mark (^Z) counts as a blank at the end.
QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && (isBlank(text[end - 1]) || text[end - 1] == '\x1A'))
        --end;
    return text.sliced(begin, end - begin);
}

bool isAscii(QByteArrayView text)
{
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

bool namesEqual(QByteArrayView a, QByteArrayView b)
{
    if (isAscii(a) && isAscii(b))
        return a.size() == b.size() && qstrnicmp(a.data(), a.size(), b.data(), b.size()) == 0;
    return TextDecoding::decode(a).compare(TextDecoding::decode(b), Qt::CaseInsensitive) == 0;
}

// Where the text starts: after a UTF-8 byte-order mark, which stays in place.
qsizetype textStart(const QByteArray &content)
{
    return content.startsWith(kUtf8Bom) ? kUtf8Bom.size() : 0;
}

// The file's own line break, for the lines a write adds; CR LF in a new file.
QByteArray lineBreakOf(const QByteArray &content)
{
    for (qsizetype i = 0; i < content.size(); ++i) {
        if (content.at(i) == '\n')
            return QByteArrayLiteral("\n");
        if (content.at(i) == '\r')
            return i + 1 < content.size() && content.at(i + 1) == '\n' ? QByteArrayLiteral("\r\n")
                                                                       : QByteArrayLiteral("\r");
    }
    return QByteArrayLiteral("\r\n");
}

// Calls visit(span) for each line until it returns false.
template <typename Visit>
void forEachLine(const QByteArray &content, Visit visit)
{
    const char *data = content.constData();
    const qsizetype size = content.size();
    qsizetype begin = textStart(content);
    while (begin < size) {
        qsizetype end = begin;
        while (end < size && data[end] != '\r' && data[end] != '\n')
            ++end;
        qsizetype next = end;
        if (next < size)
            next += (data[next] == '\r' && next + 1 < size && data[next + 1] == '\n') ? 2 : 1;
        if (!visit(LineSpan{begin, end, next}))
            return;
        begin = next;
    }
}

QByteArrayView lineText(const QByteArray &content, const LineSpan &span)
{
    return QByteArrayView(content.constData() + span.begin, span.end - span.begin);
}

// Names and values end at a NUL, as C strings do.
QByteArrayView upToNul(QByteArrayView text)
{
    const qsizetype nul = text.indexOf('\0');
    return nul < 0 ? text : text.first(nul);
}

// "[name]": the text between "[" and the last "]", trimmed.
bool sectionName(QByteArrayView line, QByteArrayView *name)
{
    const QByteArrayView text = trimmed(line);
    if (text.isEmpty() || text.front() != '[')
        return false;
    const qsizetype close = text.lastIndexOf(']');
    if (close < 1)
        return false;
    *name = trimmed(upToNul(text.sliced(1, close - 1)));
    return true;
}

// "key=value", or a bare "key" that has a name but no value.
bool keyAndValue(QByteArrayView line, QByteArrayView *key, std::optional<QByteArrayView> *value)
{
    const qsizetype equals = line.indexOf('=');
    if (equals < 0) {
        *key = trimmed(upToNul(line));
        *value = std::nullopt;
        return !key->isEmpty();
    }
    *key = trimmed(upToNul(line.first(equals)));
    *value = upToNul(line.sliced(equals + 1));
    return true;
}

struct KeyPlace {
    qsizetype sectionLine = -1;             // index of the section's header line
    std::optional<LineSpan> lastContent;    // last non-blank line of the section
    std::optional<LineSpan> keyLine;        // the key's line
    QByteArrayView keyName;                 // the key's name as the file spells it
    std::optional<QByteArrayView> rawValue; // the text after "=", none for a bare key
};

KeyPlace findKey(const QByteArray &content, QByteArrayView section, QByteArrayView key)
{
    KeyPlace place;
    qsizetype index = -1;
    forEachLine(content, [&](const LineSpan &span) {
        ++index;
        const QByteArrayView line = lineText(content, span);
        QByteArrayView name;
        if (sectionName(line, &name)) {
            if (place.sectionLine >= 0)
                return false;
            if (namesEqual(name, section)) {
                place.sectionLine = index;
                place.lastContent = span;
            }
            return true;
        }
        if (place.sectionLine < 0)
            return true;
        if (!trimmed(line).isEmpty())
            place.lastContent = span;
        QByteArrayView lineKey;
        std::optional<QByteArrayView> value;
        if (keyAndValue(line, &lineKey, &value) && namesEqual(lineKey, key)) {
            place.keyLine = span;
            place.keyName = lineKey;
            place.rawValue = value;
            return false;
        }
        return true;
    });
    return place;
}

bool hasBlankEnd(const QString &name)
{
    const auto blank = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\v')
            || c == QLatin1Char('\f') || c == QLatin1Char('\x1A');
    };
    return !name.isEmpty() && (blank(name.front()) || blank(name.back()));
}

bool breaksLine(const QString &name)
{
    return name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n')) || name.contains(QChar(0));
}

// A name that one line cannot carry would change other keys when written.
void checkNames(const QString &section, const QString &key)
{
    if (breaksLine(section) || hasBlankEnd(section) || section.contains(QLatin1Char(']')))
        throw AppError(QCoreApplication::translate("ProfileFile", "Invalid section name \"%1\"").arg(section));
    if (breaksLine(key) || hasBlankEnd(key) || key.contains(QLatin1Char('='))
        || key.startsWith(QLatin1Char('[')) || key.startsWith(QLatin1Char(';')))
        throw AppError(QCoreApplication::translate("ProfileFile", "Invalid key name \"%1\"").arg(key));
}

// The value's bytes for one line: a line break or a NUL becomes a blank.
QByteArray valueBytes(QByteArray bytes)
{
    for (char &c : bytes) {
        if (c == '\r' || c == '\n' || c == '\0')
            c = ' ';
    }
    return bytes;
}

// Bytes in UTF-8 that read as the same text: each part the reader decodes on
// its own (up to a NUL) decoded just so.
QByteArray partToUtf8(QByteArrayView part)
{
    QByteArray converted;
    qsizetype begin = 0;
    for (;;) {
        const qsizetype nul = part.indexOf('\0', begin);
        const qsizetype end = nul < 0 ? part.size() : nul;
        converted += TextDecoding::decode(part.sliced(begin, end - begin)).toUtf8();
        if (nul < 0)
            return converted;
        converted += '\0';
        begin = nul + 1;
    }
}

// The profile in UTF-8 with a byte-order mark, every name and value reading
// as the same text as before: a section's name, a key and its value are each
// decoded as the reader decodes them.
QByteArray profileInUtf8(const QByteArray &content)
{
    QByteArray converted(kUtf8Bom.toByteArray());
    forEachLine(content, [&](const LineSpan &span) {
        const QByteArrayView line = lineText(content, span);
        QByteArrayView name;
        if (line.isValidUtf8()) {
            converted += line;
        } else if (sectionName(line, &name)) {
            const qsizetype open = line.indexOf('[') + 1;
            const qsizetype close = line.lastIndexOf(']');
            converted += line.first(open).toByteArray() + partToUtf8(line.sliced(open, close - open))
                + partToUtf8(line.sliced(close));
        } else if (const qsizetype equals = line.indexOf('='); equals >= 0) {
            converted += partToUtf8(line.first(equals)) + '=' + partToUtf8(line.sliced(equals + 1));
        } else {
            converted += partToUtf8(line);
        }
        converted += QByteArrayView(content.constData() + span.end, span.next - span.end);
        return true;
    });
    return converted;
}

int parseHex(QByteArrayView digits, bool negative, int defaultValue)
{
    if (digits.isEmpty() || digits.size() > 8)
        return defaultValue;
    quint32 value = 0;
    for (char c : digits) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return defaultValue;
        value = value * 16 + quint32(digit);
    }
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}

int parseDecimal(QByteArrayView digits, bool negative, int defaultValue)
{
    if (digits.isEmpty())
        return defaultValue;
    const qint64 limit = negative ? 2147483648LL : 2147483647LL;
    qint64 value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return defaultValue;
        value = value * 10 + (c - '0');
        if (value > limit)
            return defaultValue;
    }
    return static_cast<int>(negative ? -value : value);
}

} // namespace

int ProfileSnapshot::parseInteger(QByteArrayView text, int defaultValue)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const QByteArrayView rest = text.sliced(i);
    if (rest.startsWith('$') || rest.startsWith('x') || rest.startsWith('X'))
        return parseHex(rest.sliced(1), negative, defaultValue);
    if (rest.startsWith("0x") || rest.startsWith("0X"))
        return parseHex(rest.sliced(2), negative, defaultValue);
    return parseDecimal(rest, negative, defaultValue);
}

ProfileSnapshot::ProfileSnapshot(QByteArray content) : content_(std::move(content)) {}

ProfileSnapshot ProfileSnapshot::read(const QString &path, FileStatus *status)
{
    return ProfileSnapshot(FileIo::tryReadBytes(path, nullptr, FileIo::kMaxTextFileSize, status).value_or(QByteArray()));
}

std::optional<QByteArrayView> ProfileSnapshot::valueView(const QString &section, const QString &key) const
{
    if (content_.isEmpty())
        return std::nullopt;
    const KeyPlace place = findKey(content_, section.toUtf8(), key.toUtf8());
    if (!place.keyLine || !place.rawValue)
        return std::nullopt;
    return trimmed(*place.rawValue);
}

std::optional<QByteArray> ProfileSnapshot::value(const QString &section, const QString &key) const
{
    if (const auto view = valueView(section, key))
        return view->toByteArray();
    return std::nullopt;
}

QString ProfileSnapshot::readString(const QString &section, const QString &key,
                                    const QString &defaultValue) const
{
    const std::optional<QByteArrayView> value = valueView(section, key);
    return value ? textOf(*value) : defaultValue;
}

QString ProfileSnapshot::textOf(QByteArrayView bytes)
{
    // The whole value decides the encoding, so a cut value reads as the
    // same text as its uncut start.
    const bool utf8 = bytes.isValidUtf8();
    if (bytes.size() > kMaxValueBytes) {
        // Cut between characters, so that valid UTF-8 stays valid.
        qsizetype cut = kMaxValueBytes;
        for (int back = 0; back < 3 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80; ++back)
            --cut;
        bytes = bytes.first(cut);
    }
    QString text = utf8 ? TextDecoding::fromUtf8(bytes) : TextDecoding::fromWindows1252(bytes);
    if (text.size() > kMaxValueLength) {
        qsizetype cut = kMaxValueLength;
        if (text.at(cut - 1).isHighSurrogate())
            --cut;
        text.truncate(cut);
    }
    return text;
}

void ProfileSnapshot::readValues(QByteArrayView section, std::span<const QByteArrayView> keys,
                                 std::span<std::optional<QByteArrayView>> values) const
{
    Q_ASSERT(values.size() == keys.size() && keys.size() <= 64);
    std::fill(values.begin(), values.end(), std::nullopt);
    // As findKey: the first section of the name, the first line of each key.
    quint64 found = 0;
    qsizetype left = qsizetype(keys.size());
    bool inSection = false;
    forEachLine(content_, [&](const LineSpan &span) {
        const QByteArrayView line = lineText(content_, span);
        QByteArrayView name;
        if (sectionName(line, &name)) {
            if (inSection)
                return false;
            inSection = namesEqual(name, section);
            return true;
        }
        QByteArrayView lineKey;
        std::optional<QByteArrayView> value;
        if (!inSection || !keyAndValue(line, &lineKey, &value))
            return true;
        for (size_t i = 0; i < keys.size(); ++i) {
            if ((found >> i & 1) || !namesEqual(lineKey, keys[i]))
                continue;
            found |= quint64(1) << i;
            if (value)
                values[i] = trimmed(*value);
            return --left > 0;
        }
        return true;
    });
}

int ProfileSnapshot::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const std::optional<QByteArrayView> value = valueView(section, key);
    return value ? parseInteger(*value, defaultValue) : defaultValue;
}

bool ProfileSnapshot::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

std::optional<QByteArray> ProfileFile::contentWithValue(const QByteArray &content, const QString &section,
                                           const QString &key, const QString &value)
{
    checkNames(section, key);
    const QByteArray sectionBytes = section.toUtf8();
    const QByteArray keyBytes = key.toUtf8();
    const QByteArray lineBreak = lineBreakOf(content);
    const KeyPlace place = findKey(content, sectionBytes, keyBytes);
    // Compared as text, so that a value in the old code page that reads the
    // same keeps its bytes.
    if (place.keyLine && place.rawValue
        && TextDecoding::decode(trimmed(*place.rawValue)) == TextDecoding::decode(trimmed(valueBytes(value.toUtf8()))))
        return std::nullopt;

    // The file stays in one encoding (see TextDecoding): a file made on
    // Windows takes the value in its code page; a value that does not fit
    // turns the whole file into UTF-8, marked so that Windows reads it so.
    QByteArray valueText;
    if (TextDecoding::readsAsWindows1252(content)) {
        const std::optional<QByteArray> encoded = TextDecoding::toWindows1252(value);
        if (!encoded)
            return contentWithValue(profileInUtf8(content), section, key, value);
        valueText = valueBytes(*encoded);
    } else {
        valueText = valueBytes(value.toUtf8());
    }

    QByteArray result = content;
    if (place.keyLine) {
        const LineSpan span = *place.keyLine;
        const QByteArray ending = span.next > span.end ? content.mid(span.end, span.next - span.end) : lineBreak;
        result.replace(span.begin, span.next - span.begin, place.keyName.toByteArray() + '=' + valueText + ending);
        return result;
    }
    const QByteArray line = keyBytes + '=' + valueText + lineBreak;
    if (place.lastContent) {
        const LineSpan after = *place.lastContent;
        result.insert(after.next, (after.next == after.end ? lineBreak : QByteArray()) + line);
        return result;
    }
    if (result.size() > textStart(result) && !result.endsWith('\r') && !result.endsWith('\n'))
        result += lineBreak;
    result += '[' + sectionBytes + ']' + lineBreak + line;
    return result;
}

std::optional<QByteArray> ProfileFile::contentWithoutKey(const QByteArray &content, const QString &section,
                                                        const QString &key)
{
    const KeyPlace place = findKey(content, section.toUtf8(), key.toUtf8());
    if (!place.keyLine)
        return std::nullopt;
    QByteArray result = content;
    result.remove(place.keyLine->begin, place.keyLine->next - place.keyLine->begin);
    return result;
}

ProfileFile::ProfileFile(QString path, QString confineTo) : path_(std::move(path)), confineTo_(std::move(confineTo)) {}

QString ProfileFile::readString(const QString &section, const QString &key,
                                const QString &defaultValue) const
{
    return ProfileSnapshot::read(path_).readString(section, key, defaultValue);
}

int ProfileFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    return ProfileSnapshot::read(path_).readInteger(section, key, defaultValue);
}

bool ProfileFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return ProfileSnapshot::read(path_).readBool(section, key, defaultValue);
}

void ProfileFile::writeString(const QString &section, const QString &key, const QString &value) const
{
    writeStrings(section, {{key, value}});
}

std::optional<QByteArray> ProfileFile::contentWith(const QString &section,
                                                 const QList<std::pair<QString, QString>> &values,
                                                 const QStringList &removed) const
{
    int error = 0;
    QByteArray content;
    bool exists = true;
    if (auto existing = FileIo::tryReadBytes(path_, &error))
        content = *std::move(existing);
    else if (error == ENOENT || error == ENOTDIR)
        exists = false;
    else
        throw AppError::unableToWrite(path_);

    bool changed = false;
    for (const auto &[key, value] : values) {
        if (auto updated = contentWithValue(content, section, key, value)) {
            content = *std::move(updated);
            changed = true;
        }
    }
    for (const QString &key : removed) {
        if (auto updated = contentWithoutKey(content, section, key)) {
            content = *std::move(updated);
            changed = true;
        }
    }
    if (exists && !changed)
        return std::nullopt;
    return content;
}

void ProfileFile::writeStrings(const QString &section,
                               const QList<std::pair<QString, QString>> &values) const
{
    const std::optional<QByteArray> content = contentWith(section, values);
    QString reason;
    if (content && !FileIo::saveAtomically(path_, *content, &reason, confineTo_))
        throw AppError::unableToWrite(path_);
}

void ProfileFile::writeInteger(const QString &section, const QString &key, int value) const
{
    writeString(section, key, QString::number(value));
}

void ProfileFile::writeBool(const QString &section, const QString &key, bool value) const
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
