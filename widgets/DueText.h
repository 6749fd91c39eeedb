#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

// How a due reads: to the minute, which is as far as a due goes, in the
// user's language and the locale's order of day, month and year.
class DueText {
    Q_DECLARE_TR_FUNCTIONS(DueText)

public:
    // A QDateTime format without its seconds (and parts of a second), and
    // the separators that led up to them: "HH:mm:ss" becomes "HH:mm".
    static QString withoutSeconds(const QString &format);
    // The locale's short date and time, with the whole year (two digits
    // would leave it ambiguous) and without seconds: the due editor's format.
    static QString editorFormat(const QLocale &locale = QLocale());
    // A due as the list shows it: "Today 17:00", "Tomorrow 09:00",
    // "Yesterday 09:00", or the locale's short date with the time.
    static QString shown(const QDateTime &due, const QDate &today, const QLocale &locale = QLocale());
};
