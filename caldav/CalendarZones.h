#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>

#include <optional>

struct _icaltimezone;
struct icaltimetype;

// The time zones one calendar object's times are given in: its own VTIMEZONE
// components first, then the system's zone of that name. A VTIMEZONE whose
// rules could make the expansion of its changes run away (any recurrence
// other than a plain yearly one, hundreds of parts) counts as absent.
class CalendarZones {
public:
    // `components`: each VTIMEZONE's text by its TZID, as the object holds it.
    explicit CalendarZones(QHash<QByteArray, QByteArray> components);
    ~CalendarZones();
    CalendarZones(const CalendarZones &) = delete;
    CalendarZones &operator=(const CalendarZones &) = delete;

    // The moment a DATE-TIME value names: in UTC for one in UTC or in a time
    // zone this object or the system knows, in local time for a floating one
    // (and one in a zone nobody knows). Nothing for an impossible date or time.
    std::optional<QDateTime> dateTime(const icaltimetype &time, const QByteArray &tzid);

    // The system zone's VTIMEZONE under the TZID `zoneId`, with `lineBreak`
    // after each line; empty when the system's zone data has no such zone.
    static QByteArray systemComponent(const QByteArray &zoneId, QByteArrayView lineBreak);

    // Whether a TZID may name a file of the system's zone data.
    static bool isPlainZoneId(QByteArrayView id);

    // The moment a local date and time names. One that the clock skips (the
    // hour a change to daylight time leaves out) counts with the offset before
    // the change, as iCalendar has it: 02:30 in a gap from 02:00 to 03:00 is
    // 03:30.
    static QDateTime localMoment(QDate date, QTime time);

private:
    _icaltimezone *zone(const QByteArray &tzid);

    QHash<QByteArray, QByteArray> components_;
    QHash<QByteArray, _icaltimezone *> zones_;
};
