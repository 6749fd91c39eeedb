#pragma once

#include <QDateTime>
#include <QString>
#include <QTime>
#include <QTimeZone>

#include <optional>

// When a task is due, as the "Due" key of its file says: "YYYY-MM-DD HH:MM"
// is local time to the minute (seconds, when given, are dropped), and
// "YYYY-MM-DD" a whole day, which comes at 09:00. Any other text is no due
// the program can read, and the file keeps it as it stands.
namespace DueTime {

inline constexpr int kDayComesAtHour = 9; // a due day comes at 09:00

std::optional<QDateTime> read(QStringView text);
// The same, as a time in this zone (the system's, for local time): what
// many dues are read with at once, since the C library looks at the system's
// zone file again for every local time it converts.
std::optional<QDateTime> read(QStringView text, const QTimeZone &zone);

// The text the program writes: "YYYY-MM-DD HH:MM".
QString text(const QDateTime &due);

// A whole day's due ("YYYY-MM-DD"), and its text.
std::optional<QDate> readDay(QStringView text);
QString dayText(QDate day);

} // namespace DueTime
