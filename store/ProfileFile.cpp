#include "store/ProfileFile.h"

#include "store/AppError.h"
#include "store/FileIo.h"

#include <QList>

#include <cerrno>

namespace {

constexpr qsizetype kMaxValueLength = 2047;

struct LineSpan {
    qsizetype begin;
    qsizetype end;  // end of the text, start of the line break
    qsizetype next; // start of the next line
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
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
    return QString::fromLocal8Bit(a).compare(QString::fromLocal8Bit(b), Qt::CaseInsensitive) == 0;
}

// Calls visit(span) for each line until it returns false.
template <typename Visit>
void forEachLine(const QByteArray &content, Visit visit)
{
    const char *data = content.constData();
    const qsizetype size = content.size();
    qsizetype begin = 0;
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

// "[name]": the text between "[" and the last "]", trimmed.
bool sectionName(QByteArrayView line, QByteArrayView *name)
{
    const QByteArrayView text = trimmed(line);
    if (text.isEmpty() || text.front() != '[')
        return false;
    const qsizetype close = text.lastIndexOf(']');
    if (close < 1)
        return false;
    *name = trimmed(text.sliced(1, close - 1));
    return true;
}

bool keyAndValue(QByteArrayView line, QByteArrayView *key, QByteArrayView *value)
{
    const qsizetype equals = line.indexOf('=');
    if (equals < 0)
        return false;
    *key = trimmed(line.first(equals));
    *value = line.sliced(equals + 1);
    return true;
}

struct KeyPlace {
    qsizetype sectionLine = -1;             // index of the section's header line
    std::optional<LineSpan> lastContent;    // last non-blank line of the section
    std::optional<LineSpan> keyLine;        // the key's line
    QByteArrayView keyName;                 // the key's name as the file spells it
    QByteArrayView rawValue;                // the text after "="
};

KeyPlace findKey(const QByteArray &content, QByteArrayView section, QByteArrayView key)
{
    KeyPlace place;
    qsizetype index = -1;
    forEachLine(content, [&](const LineSpan &span) {
        ++index;
        const QByteArrayView line(content.constData() + span.begin, span.end - span.begin);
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
        QByteArrayView value;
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

QByteArray valueBytes(const QString &value)
{
    QByteArray bytes = value.toLocal8Bit();
    for (char &c : bytes) {
        if (c == '\r' || c == '\n' || c == '\0')
            c = ' ';
    }
    return bytes;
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

int parseProfileInteger(QByteArrayView text, int defaultValue)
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

ProfileSnapshot ProfileSnapshot::read(const QString &path)
{
    return ProfileSnapshot(tryReadFileBytes(path).value_or(QByteArray()));
}

std::optional<QByteArray> ProfileSnapshot::value(const QString &section, const QString &key) const
{
    if (content_.isEmpty())
        return std::nullopt;
    const KeyPlace place = findKey(content_, section.toLocal8Bit(), key.toLocal8Bit());
    if (!place.keyLine)
        return std::nullopt;
    return trimmed(place.rawValue).toByteArray();
}

QString ProfileSnapshot::readString(const QString &section, const QString &key,
                                    const QString &defaultValue) const
{
    const std::optional<QByteArray> value = this->value(section, key);
    if (!value)
        return defaultValue;
    QString text = QString::fromLocal8Bit(*value);
    if (text.size() > kMaxValueLength) {
        qsizetype cut = kMaxValueLength;
        if (text.at(cut - 1).isHighSurrogate())
            --cut;
        text.truncate(cut);
    }
    return text;
}

int ProfileSnapshot::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const std::optional<QByteArray> value = this->value(section, key);
    return value ? parseProfileInteger(*value, defaultValue) : defaultValue;
}

bool ProfileSnapshot::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

std::optional<QByteArray> profileWithValue(const QByteArray &content, const QString &section,
                                           const QString &key, const QString &value)
{
    const QByteArray sectionBytes = section.toLocal8Bit();
    const QByteArray keyBytes = key.toLocal8Bit();
    const QByteArray valueText = valueBytes(value);
    const KeyPlace place = findKey(content, sectionBytes, keyBytes);

    QByteArray result = content;
    if (place.keyLine) {
        const LineSpan span = *place.keyLine;
        const QByteArray line = place.keyName.toByteArray() + '=' + valueText;
        if (QByteArrayView(content.constData() + span.begin, span.end - span.begin) == line)
            return std::nullopt;
        result.replace(span.begin, span.next - span.begin, line + "\r\n");
        return result;
    }
    const QByteArray line = keyBytes + '=' + valueText + "\r\n";
    if (place.lastContent) {
        const LineSpan after = *place.lastContent;
        const QByteArray lineBreak = after.next == after.end ? QByteArray("\r\n") : QByteArray();
        result.insert(after.next, lineBreak + line);
        return result;
    }
    if (!result.isEmpty() && !result.endsWith('\r') && !result.endsWith('\n'))
        result += "\r\n";
    result += '[' + sectionBytes + "]\r\n" + line;
    return result;
}

ProfileFile::ProfileFile(QString path) : path_(std::move(path)) {}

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

void ProfileFile::writeStrings(const QString &section,
                               const QList<std::pair<QString, QString>> &values) const
{
    int error = 0;
    QByteArray content;
    bool exists = true;
    if (auto existing = tryReadFileBytes(path_, &error))
        content = *std::move(existing);
    else if (error == ENOENT || error == ENOTDIR)
        exists = false;
    else
        throw unableToWriteError(path_);

    bool changed = false;
    for (const auto &[key, value] : values) {
        if (auto updated = profileWithValue(content, section, key, value)) {
            content = *std::move(updated);
            changed = true;
        }
    }
    if (exists && !changed)
        return;
    QString reason;
    if (!saveFileAtomically(path_, content, &reason))
        throw unableToWriteError(path_);
}

void ProfileFile::writeInteger(const QString &section, const QString &key, int value) const
{
    writeString(section, key, QString::number(value));
}

void ProfileFile::writeBool(const QString &section, const QString &key, bool value) const
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
