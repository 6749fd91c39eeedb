/*
 * Turns the wall-clock times of calendar objects into moments, and writes a system zone out as
 * VTIMEZONE text. dateTime() tries the object's own zone definition first, then a system zone of
 * the same name, then the local zone. The definitions come in as text; zone() parses one when it
 * is first asked for and caches the result, failures included, until the destructor frees it. Text
 * is bounded and its rules are checked before libical expands them.
 */
#include "caldav/CalendarZones.h"

#include <QTimeZone>

#include <libical/ical.h>

#include <cstdlib>
#include <memory>

namespace {

// Bounds on a server's VTIMEZONE: real ones have a few dozen parts.
constexpr qsizetype kMaxComponentBytes = 64 * 1024;
constexpr int kMaxObservances = 256;

// Lets zone() return early at any check without leaking the parsed component.
struct ComponentFree {
    void operator()(icalcomponent *component) const { icalcomponent_free(component); }
};
using ComponentPointer = std::unique_ptr<icalcomponent, ComponentFree>;

// libical marks the end of a BYxxx list with this value, so finding it in the first slot means the
// rule has no such part.
bool isUnused(const short *values)
{
    return values[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

// Whether expanding the zone's changes stays small: libical walks every
// recurrence up to the year asked for, so a rule of hours or seconds, or one
// that picks days by number, could keep it busy for good.
bool hasPlainRules(icalcomponent *zone)
{
    int observances = 0;
    for (icalcomponent *observance = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT); observance;
         observance = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
        // Counts every subcomponent, whatever its kind: the 256th passes, the 257th refuses the
        // zone.
        if (++observances > kMaxObservances)
            return false;
        for (icalproperty *property = icalcomponent_get_first_property(observance, ICAL_RRULE_PROPERTY); property;
             property = icalcomponent_get_next_property(observance, ICAL_RRULE_PROPERTY)) {
            const icalrecurrencetype rule = icalproperty_get_rrule(property);
            // The usual form, such as FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU, passes.
            if (rule.freq != ICAL_YEARLY_RECURRENCE || rule.interval < 1 || !isUnused(rule.by_second)
                || !isUnused(rule.by_minute) || !isUnused(rule.by_hour) || !isUnused(rule.by_year_day)
                || !isUnused(rule.by_week_no) || !isUnused(rule.by_set_pos))
                return false;
        }
        icalproperty *start = icalcomponent_get_first_property(observance, ICAL_DTSTART_PROPERTY);
        if (start) {
            const icaltimetype time = icalproperty_get_dtstart(start);
            if (time.year < 1 || time.year > 9999)
                return false;
        }
    }
    return true;
}

// Gives nothing only when no candidate names a zone the system knows; dateTime() then falls back
// to local time.
std::optional<QDateTime> inSystemZone(QDate date, QTime time, const QByteArray &tzid)
{
    QList<QByteArray> candidates;
    if (CalendarZones::isPlainZoneId(tzid)) {
        candidates.append(tzid);
    } else if (tzid.startsWith('/')) {
        // Some clients put a vendor's prefix before the zone's name:
        // "/mozilla.org/20050126_1/Europe/Berlin".
        for (qsizetype slash = tzid.indexOf('/', 1); slash > 0; slash = tzid.indexOf('/', slash + 1)) {
            // The example yields "20050126_1/Europe/Berlin", "Europe/Berlin" and "Berlin", in that
            // order. The longest name the system knows wins, so an area is not cut off too early.
            if (CalendarZones::isPlainZoneId(QByteArrayView(tzid).sliced(slash + 1)))
                candidates.append(tzid.mid(slash + 1));
        }
    }
    for (const QByteArray &id : std::as_const(candidates)) {
        const QTimeZone zone(id);
        if (!zone.isValid())
            continue;
        const QDateTime moment(date, time, zone);
        if (moment.isValid())
            return moment.toUTC();
        // A time skipped by a clock change may have no valid moment; the offset of the day before
        // is used then. In Berlin, 02:30 in the skipped hour takes +3600 and becomes 01:30 UTC,
        // which clocks there show as 03:30.
        const int offsetBefore = zone.offsetFromUtc(QDateTime(date, time, Qt::UTC).addDays(-1));
        return QDateTime(date, time, Qt::UTC).addSecs(-offsetBefore);
    }
    return std::nullopt;
}

} // namespace

// Keys are TZIDs, values the VTIMEZONE text.
CalendarZones::CalendarZones(QHash<QByteArray, QByteArray> components) : components_(std::move(components)) {}

CalendarZones::~CalendarZones()
{
    for (icaltimezone *zone : std::as_const(zones_)) {
        // Null entries record zones that could not be used. The 1 makes libical free the structure
        // as well as its contents.
        if (zone)
            icaltimezone_free(zone, 1);
    }
}

// The cache keeps ownership of the result, so callers must not free it. Null means there is no
// usable definition.
icaltimezone *CalendarZones::zone(const QByteArray &tzid)
{
    if (const auto found = zones_.constFind(tzid); found != zones_.constEnd())
        return found.value();
    // This reference inserts a null entry at once, so every early return below also caches the
    // failure. Nothing may insert into zones_ while it is in use, as a rehash would leave it
    // dangling.
    icaltimezone *&zone = zones_[tzid];
    const QByteArray text = components_.value(tzid);
    if (text.isEmpty() || text.size() > kMaxComponentBytes)
        return zone;
    ComponentPointer component(icalparser_parse_string(text.constData()));
    if (!component || icalcomponent_isa(component.get()) != ICAL_VTIMEZONE_COMPONENT
        || !icalcomponent_get_first_property(component.get(), ICAL_TZID_PROPERTY) || !hasPlainRules(component.get()))
        return zone;
    zone = icaltimezone_new();
    if (!zone)
        return zone;
    if (!icaltimezone_set_component(zone, component.get())) {
        icaltimezone_free(zone, 1);
        // Clears the cache entry too, or the destructor would free the zone a second time.
        zone = nullptr;
        return zone;
    }
    component.release(); // the zone owns it now
    return zone;
}

// All-day values and impossible dates or times give nothing. An unknown or unusable tzid does not:
// the time is then read as local.
std::optional<QDateTime> CalendarZones::dateTime(const icaltimetype &time, const QByteArray &tzid)
{
    if (time.is_date || time.year < 1 || time.year > 9999 || time.hour < 0 || time.hour > 23 || time.minute < 0
        || time.minute > 59 || time.second < 0 || time.second > 60)
        return std::nullopt;
    const QDate date(time.year, time.month, time.day);
    // A leap second counts as the second before it.
    const QTime clock(time.hour, time.minute, std::min(time.second, 59));
    if (!date.isValid())
        return std::nullopt;
    // Comes before the zone lookup, so a UTC time ignores any tzid.
    if (icaltime_is_utc(time))
        return QDateTime(date, clock, Qt::UTC);
    if (!tzid.isEmpty()) {
        if (icaltimezone *objectZone = zone(tzid)) {
            icaltimetype local = time;
            local.zone = nullptr;
            int isDaylight = 0;
            // The offset counts seconds east of UTC, hence the subtraction below: 09:00 at +7200
            // is 07:00 UTC.
            const int offset = icaltimezone_get_utc_offset(objectZone, &local, &isDaylight);
            return QDateTime(date, clock, Qt::UTC).addSecs(-offset);
        }
        if (std::optional<QDateTime> moment = inSystemZone(date, clock, tzid))
            return moment;
    }
    return localMoment(date, clock);
}

QDateTime CalendarZones::localMoment(QDate date, QTime time)
{
    const QDateTime local(date, time);
    if (local.isValid())
        return local;
    // Same treatment of a skipped time as in inSystemZone(), but in the local zone and with a
    // local result. If the day before has no valid moment either, the time is read as UTC.
    const QDateTime dayBefore(date.addDays(-1), time);
    const int offsetBefore = dayBefore.isValid() ? dayBefore.offsetFromUtc() : 0;
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetBefore).toLocalTime();
}

// Returns empty bytes when the id is not plain or libical has no such zone.
QByteArray CalendarZones::systemComponent(const QByteArray &zoneId, QByteArrayView lineBreak)
{
    if (!isPlainZoneId(zoneId))
        return {};
    icaltimezone *builtin = icaltimezone_get_builtin_timezone(zoneId.constData());
    icalcomponent *component = builtin ? icaltimezone_get_component(builtin) : nullptr;
    if (!component)
        return {};
    // The built-in component belongs to libical and is shared, so the new TZID must go on a copy.
    ComponentPointer copy(icalcomponent_new_clone(component));
    // libical names its zones with a prefix of its own; the object names the
    // zone as the system does.
    icalproperty *tzid = icalcomponent_get_first_property(copy.get(), ICAL_TZID_PROPERTY);
    if (!tzid)
        return {};
    icalproperty_set_tzid(tzid, zoneId.constData());
    // The _r variant hands over a buffer that the caller must free.
    char *text = icalcomponent_as_ical_string_r(copy.get());
    if (!text)
        return {};
    QByteArray bytes(text);
    std::free(text);
    if (lineBreak != "\r\n")
        bytes.replace("\r\n", lineBreak.toByteArray());
    return bytes;
}

// Accepts 1 to 100 ASCII letters, digits, "_", "-", "+" and single inner slashes. With no dot
// allowed, an id cannot contain a ".." step.
bool CalendarZones::isPlainZoneId(QByteArrayView id)
{
    if (id.isEmpty() || id.size() > 100 || id.front() == '/' || id.back() == '/' || id.contains("//"))
        return false;
    for (const char c : id) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'
            || c == '-' || c == '+' || c == '/';
        if (!plain)
            return false;
    }
    return true;
}
