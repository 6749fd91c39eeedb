// Property: ConflictName::splitMarks splits a name as a reader of each sync
// tool's mark, character by character from the end, does.
#include "store/ConflictName.h"

#include <QString>

#include <cstdlib>

namespace {

bool isDigits(QStringView text)
{
    // ASCII digits only, where QChar::isDigit would take those of other scripts too. An empty text
    // passes, so callers cut out a fixed length first.
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

bool isDevice(QStringView text)
{
    for (QChar c : text) {
        // The letters and digits of Base32.
        if (!((c >= u'A' && c <= u'Z') || (c >= u'2' && c <= u'7')))
            return false;
    }
    return true;
}

// "yyyy-MM-dd"
bool isDate(QStringView text)
{
    // The size is tested first, since the cuts and indexes after it need all ten characters.
    return text.size() == 10 && isDigits(text.first(4)) && text[4] == u'-' && isDigits(text.sliced(5, 2))
        && text[7] == u'-' && isDigits(text.sliced(8, 2));
}

bool hasParenthesis(QStringView text)
{
    return text.contains(u'(') || text.contains(u')');
}

// ".sync-conflict-yyyyMMdd-hhmmss[-DEVICE]"
qsizetype syncthingMark(QStringView text)
{
    const QStringView head = u".sync-conflict-";
    // The short form is 15 characters of head, 8 digits, a hyphen and 6 digits, 30 in all; a
    // hyphen and 7 device characters make it 38.
    for (qsizetype length : {qsizetype(38), qsizetype(30)}) {
        if (text.size() < length)
            continue;
        const QStringView mark = text.last(length);
        if (mark.startsWith(head) && isDigits(mark.sliced(15, 8)) && mark[23] == u'-'
            && isDigits(mark.sliced(24, 6)) && (length == 30 || (mark[30] == u'-' && isDevice(mark.sliced(31, 7)))))
            return length;
    }
    return 0;
}

// "_conflict-yyyyMMdd-hhmmss"
qsizetype ownCloudMark(QStringView text)
{
    if (text.size() < 25)
        return 0;
    // 10 characters of head, 8 digits, a hyphen and 6 digits.
    const QStringView mark = text.last(25);
    return mark.startsWith(u"_conflict-") && isDigits(mark.sliced(10, 8)) && mark[18] == u'-'
            && isDigits(mark.sliced(19, 6))
        ? 25
        : 0;
}

// " (conflicted copy [user ]yyyy-MM-dd hhmmss)", the user without parentheses
qsizetype nextcloudMark(QStringView text)
{
    const qsizetype n = text.size();
    // Read from the end: the parenthesis, six digits, a blank, and the date at n - 18. With no
    // user, the 18 characters up to the date make 36 the shortest mark.
    if (n < 36 || text[n - 1] != u')' || !isDigits(text.sliced(n - 7, 6)) || text[n - 8] != u' '
        || !isDate(text.sliced(n - 18, 10)))
        return 0;
    const QStringView before = text.first(n - 18);
    const qsizetype open = before.lastIndexOf(u'(');
    if (open < 1 || text[open - 1] != u' ' || !before.sliced(open).startsWith(u"(conflicted copy "))
        return 0;
    // The opening words take 17 characters. What is left is empty or a user followed by a blank.
    const QStringView user = before.sliced(open + 17);
    if (!user.isEmpty() && (hasParenthesis(user) || !user.endsWith(u' ')))
        return 0;
    // The blank before the parenthesis belongs to the mark, hence open - 1.
    return n - (open - 1);
}

// " (who's conflicted copy yyyy-MM-dd[ (n)])", who without parentheses
qsizetype dropboxMark(QStringView text)
{
    qsizetype end = text.size() - 1; // the closing parenthesis
    if (end < 0 || text[end] != u')')
        return 0;
    // With a number, as in "2024-01-02 (1))", end moves from the last parenthesis to the blank
    // before "(1)". In both forms the date is then the ten characters before end.
    if (end >= 1 && text[end - 1] == u')') {
        qsizetype digit = end - 2;
        while (digit >= 0 && text[digit] >= u'0' && text[digit] <= u'9')
            --digit;
        // The first test refuses "()" with no digits in it.
        if (digit == end - 2 || digit < 1 || text[digit] != u'(' || text[digit - 1] != u' ')
            return 0;
        end = digit - 1;
    }
    if (end < 10 || !isDate(text.sliced(end - 10, 10)))
        return 0;
    const QStringView before = text.first(end - 10);
    // The ending takes 18 characters, so the apostrophe, straight or curly, is the 19th from the
    // end.
    if (!before.endsWith(u"s conflicted copy ") || before.size() < 19
        || (before[before.size() - 19] != u'\'' && before[before.size() - 19] != u'\u2019'))
        return 0;
    const QStringView withWho = before.first(before.size() - 19);
    const qsizetype open = withWho.lastIndexOf(u'(');
    // Unlike the user in nextcloudMark, who must not be empty.
    if (open < 1 || text[open - 1] != u' ' || open + 1 == withWho.size() || hasParenthesis(withWho.sliced(open + 1)))
        return 0;
    return text.size() - (open - 1);
}

// Takes marks off the end one at a time until none is left.
// "a_conflict-20240102-030405.sync-conflict-20240103-040506" loses 30 characters, then 25, and
// leaves "a".
ConflictName::Split reference(QStringView name)
{
    ConflictName::Split split{name, {}};
    for (;;) {
        const QStringView text = split.original;
        qsizetype length = syncthingMark(text);
        // Once a reader has found a mark, the ones after it are not called.
        for (auto mark : {ownCloudMark, nextcloudMark, dropboxMark})
            length = length ? length : mark(text);
        // A mark that is the whole remaining text stays as the name, so a name is never split down
        // to nothing.
        if (length == 0 || length == text.size())
            return split;
        split.original = text.first(text.size() - length);
        // Cut from the full name each time, so it holds the marks of earlier rounds too, in their
        // order.
        split.marks = name.sliced(split.original.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Invalid UTF-8 becomes replacement characters, so any input makes a name to test.
    const QString name = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const ConflictName::Split found = ConflictName::splitMarks(name);
    const ConflictName::Split expected = reference(name);
    if (found.original != expected.original || found.marks != expected.marks)
        std::abort();
    // What is split off is marks only, the rest is no mark at its end.
    if (found.original.size() + found.marks.size() != name.size())
        std::abort();
    return 0;
}
