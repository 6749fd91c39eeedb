/*
 * Words a due for the list and prepares the format the due editor uses. Both start from the
 * locale's own short formats and pass them through withoutSeconds(), which copies a format piece
 * by piece and drops the seconds fields. The caller hands in today's date, so the wording depends
 * on the arguments and not on the clock.
 */
#include "widgets/DueText.h"

namespace {

bool isLetter(QChar c)
{
    // ASCII only, since just these letters can be format fields; letters of other scripts in a
    // format are copied like separators.
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

} // namespace

QString DueText::withoutSeconds(const QString &format)
{
    QString kept;
    kept.reserve(format.size());
    // Where what is kept ended with its last field, before any separator.
    qsizetype afterField = 0;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            // Quoted text ("''" is a quote) is never a field, and stays.
            qsizetype end = i + 1;
            while (end < format.size() && format.at(end) != QLatin1Char('\''))
                ++end;
            // An unclosed quote runs to the end of the format: mid() clamps the length, and i then
            // lies past the end and stops the loop.
            kept += QStringView(format).mid(i, end + 1 - i);
            // Quoted text counts as a field here, so dropping seconds after it leaves it in place.
            afterField = kept.size();
            i = end + 1;
            continue;
        }
        if (!isLetter(c)) {
            kept += c;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < format.size() && format.at(end) == c)
            ++end;
        // With "HH:mm:ss AP", kept is "HH:mm:" at this point and is cut back to "HH:mm"; the space
        // and "AP" are then appended, giving "HH:mm AP".
        if (c == QLatin1Char('s') || c == QLatin1Char('z')) {
            // The separator before it goes with it.
            kept.truncate(afterField);
        } else {
            kept += QStringView(format).mid(i, end - i);
            afterField = kept.size();
        }
        i = end;
    }
    return kept;
}

QString DueText::editorFormat(const QLocale &locale)
{
    QString format = withoutSeconds(locale.dateTimeFormat(QLocale::ShortFormat));
    // "dd.MM.yy" becomes "dd.MM.yyyy". Without the test, a "yyyy" would match twice and double to
    // eight letters.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QString DueText::shown(const QDateTime &due, const QDate &today, const QLocale &locale)
{
    const QString time = locale.toString(due.time(), withoutSeconds(locale.timeFormat(QLocale::ShortFormat)));
    // Counts calendar days, not spans of 24 hours: at 23:00, a due at 01:00 the next morning is
    // already "Tomorrow".
    const qint64 days = today.daysTo(due.date());
    if (days == 0)
        return tr("Today %1").arg(time);
    if (days == 1)
        return tr("Tomorrow %1").arg(time);
    if (days == -1)
        return tr("Yesterday %1").arg(time);
    return locale.toString(due, withoutSeconds(locale.dateTimeFormat(QLocale::ShortFormat)));
}
