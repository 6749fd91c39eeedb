#include "caldav/DavRetryAfter.h"

#include <QLocale>
#include <QTimeZone>

#include <algorithm>

namespace {

// The three forms HTTP allows for a date (RFC 9110, 5.6.7), all in GMT. The
// day of the week is left out: it says nothing the date does not.
QDateTime httpDate(const QString &text)
{
    static const char *const kFormats[] = {
        "dd MMM yyyy HH:mm:ss 'GMT'", // IMF-fixdate
        "dd-MMM-yy HH:mm:ss 'GMT'",   // RFC 850
        "MMM d HH:mm:ss yyyy",        // asctime
    };
    const QLocale c = QLocale::c();
    const QString simplified = text.simplified();
    const qsizetype space = simplified.indexOf(QLatin1Char(' '));
    if (space < 0)
        return {};
    const QString date = simplified.mid(space + 1);
    for (const char *format : kFormats) {
        QDateTime parsed = c.toDateTime(date, QString::fromLatin1(format));
        if (parsed.isValid()) {
            // A two-digit year is of this century rather than the last.
            if (parsed.date().year() < 1970)
                parsed = parsed.addYears(100);
            parsed.setTimeZone(QTimeZone::utc());
            return parsed;
        }
    }
    return {};
}

} // namespace

std::optional<std::chrono::seconds> DavRetryAfter::parse(const QByteArray &value, const QDateTime &now)
{
    const QByteArray trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        bool ok = false;
        const qlonglong seconds = trimmed.toLongLong(&ok);
        // Digits beyond what a number holds are a very long wait.
        return ok ? std::min(std::chrono::seconds(seconds), kLongest) : kLongest;
    }
    const QDateTime date = httpDate(QString::fromLatin1(trimmed));
    if (!date.isValid())
        return std::nullopt;
    const qint64 seconds = std::clamp<qint64>(now.secsTo(date), 0, kLongest.count());
    return std::chrono::seconds(seconds);
}
