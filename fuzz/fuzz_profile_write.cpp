// Properties of writing one key, for any names the writer accepts: the value
// reads back, writing it again changes nothing, every other pair the text held
// reads as before (as text: a file made on Windows may turn into UTF-8). Names it refuses throw and change nothing.
#include "ReferenceProfile.h"

#include "store/AppError.h"
#include "store/ProfileFile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool isBlankChar(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\v') || c == QLatin1Char('\f');
}

// Blanks are refused only at the ends of a name, so "a b" passes and "a " does not. The empty name
// passes.
bool fitsOnALine(const QString &name)
{
    if (name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n')) || name.contains(QChar(0)))
        return false;
    if (!name.isEmpty() && (isBlankChar(name.front()) || isBlankChar(name.back()) || name.front() == QChar(0x1a)
                            || name.back() == QChar(0x1a)))
        return false;
    return true;
}

// The limits differ by role: a section may hold '=' but no ']', while a key may hold ']' but no
// '=', and may not begin with '[' or ';'.
bool acceptable(const QString &section, const QString &key)
{
    return fitsOnALine(section) && fitsOnALine(key) && !section.contains(QLatin1Char(']'))
        && !key.contains(QLatin1Char('=')) && !key.startsWith(QLatin1Char('[')) && !key.startsWith(QLatin1Char(';'));
}

// What reading the value back must give.
QString asStored(QString value)
{
    // This has to come before the trimming, so that breaks at the ends go away as blanks do:
    // "\nab\r\n" becomes "  ab  " here and "ab" in the end.
    for (QChar &c : value) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0))
            c = QLatin1Char(' ');
    }
    // The 0x1a character is dropped from the end only, also when mixed with blanks; at the front
    // it stays, unless nothing but blanks and 0x1a follows it.
    while (!value.isEmpty() && (isBlankChar(value.back()) || value.back() == QChar(0x1a)))
        value.chop(1);
    while (!value.isEmpty() && isBlankChar(value.front()))
        value.remove(0, 1);
    return value;
}

// Stops the run on a broken property, saying which one.
void expect(bool holds, const char *property)
{
    if (holds)
        return;
    fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    // fromStdString replaces malformed UTF-8, so the names and the value are valid text whatever
    // bytes the fuzzer supplies.
    const QString section = QString::fromStdString(input.ConsumeRandomLengthString(12));
    const QString key = QString::fromStdString(input.ConsumeRandomLengthString(12));
    const QString value = QString::fromStdString(input.ConsumeRandomLengthString(300));
    const std::string text = input.ConsumeRemainingBytesAsString();
    const QByteArray content(text.data(), qsizetype(text.size()));

    std::optional<QByteArray> written;
    try {
        written = ProfileFile::contentWithValue(content, section, key, value);
    } catch (const AppError &) {
        // Together with the check after the try block this tests acceptable() both ways: a refusal
        // needs a bad name, and a success needs a good one.
        expect(!acceptable(section, key), "a name one line can carry is refused");
        return 0;
    }
    expect(acceptable(section, key), "a name one line cannot carry is written");
    // No result means the content already gives this value and needs no writing, so the old bytes
    // stand for the new.
    const QByteArray after = written.value_or(content);
    const ProfileSnapshot before(content);
    const ProfileSnapshot now(after);
    // The odd default keeps a key that was not found from passing as one with an empty value.
    expect(now.readString(section, key, QStringLiteral("\x01missing")) == asStored(value), "the value reads back");
    expect(!ProfileFile::contentWithValue(after, section, key, value), "writing the same value again changes nothing");
    int queried = 0;
    for (const auto &[otherSection, otherKey] : reference::names(text)) {
        // Bounds the work for one input; skipped names count towards the limit too.
        if (++queried > 32)
            break;
        if (!reference::isValidUtf8(otherSection) || !reference::isValidUtf8(otherKey))
            continue;
        const QString s = reference::toQString(otherSection);
        const QString k = reference::toQString(otherKey);
        // The pair just written is meant to change. It is matched with sameName rather than by
        // bytes, as the text may spell the same name differently.
        if (reference::sameName(otherSection, section.toStdString()) && reference::sameName(otherKey, key.toStdString()))
            continue;
        // Both reads share one default, so a pair the reader did not find before must stay
        // unfound.
        expect(before.readString(s, k, QStringLiteral("\x01missing")) == now.readString(s, k, QStringLiteral("\x01missing")),
               "other pairs read as before");
    }
    return 0;
}
