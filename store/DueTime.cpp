/*
 * Turns the text of a due into a date and time and back. Both read() overloads share partsOf(),
 * which checks the shape, then the numbers, and differ only in the zone they give the result.
 * readDay() goes through read() too, after ruling out text with a time.
 */
#include "store/DueTime.h"

namespace {

// The number of `count` digits at `at`, or -1.
int digitsAt(QStringView text, qsizetype at, qsizetype count)
{
    // Digits are checked one by one, so signs and spaces fail: "07" gives 7, "+7" gives -1.
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

namespace DueTime {

namespace {

struct DueParts {
    QDate date;
    QTime time;
};

// The day and time a due's text gives, or nothing.
std::optional<DueParts> partsOf(QStringView text)
{
    text = text.trimmed();
    // "YYYY-MM-DD", then " HH:MM", then ":SS".
    if ((text.size() != 10 && text.size() != 16 && text.size() != 19) || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    const int year = digitsAt(text, 0, 4);
    const QDate date(year, digitsAt(text, 5, 2), digitsAt(text, 8, 2));
    // Qt counts years before 1 as valid, and -1 is what a non-digit gives.
    if (year < 1 || !date.isValid())
        return std::nullopt;
    if (text.size() == 10)
        return DueParts{date, QTime(kDayComesAtHour, 0)};
    if (text[10] != u' ' || text[13] != u':' || (text.size() == 19 && text[16] != u':'))
        return std::nullopt;
    const int hour = digitsAt(text, 11, 2);
    const int minute = digitsAt(text, 14, 2);
    const int second = text.size() == 19 ? digitsAt(text, 17, 2) : 0;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    // Seconds must be valid though they are dropped: "2024-05-01 08:30:59" gives 08:30, while
    // ":60" makes the whole text unreadable.
    return DueParts{date, QTime(hour, minute)};
}

} // namespace

std::optional<QDateTime> read(QStringView text)
{
    const std::optional<DueParts> parts = partsOf(text);
    return parts ? std::optional(QDateTime(parts->date, parts->time)) : std::nullopt;
}

std::optional<QDateTime> read(QStringView text, const QTimeZone &zone)
{
    const std::optional<DueParts> parts = partsOf(text);
    return parts ? std::optional(QDateTime(parts->date, parts->time, zone)) : std::nullopt;
}

QString text(const QDateTime &due)
{
    // Written in the zone the value carries, without conversion, and the text does not name that
    // zone.
    return due.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

std::optional<QDate> readDay(QStringView text)
{
    text = text.trimmed();
    if (text.size() != 10)
        return std::nullopt;
    const std::optional<QDateTime> due = read(text);
    return due ? std::optional(due->date()) : std::nullopt;
}

QString dayText(QDate day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace DueTime
