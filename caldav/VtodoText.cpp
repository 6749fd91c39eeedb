/*
 * Reads one task's iCalendar object into TaskFields and writes changed fields back by editing
 * single lines of its text. Reading splits the text into content lines, notes in a VtodoLayout
 * where the VTODO, its properties and its alarms lie, and takes the values through libical.
 * Writing hands that layout to a FieldsWriter, which works out what the fields will read back as
 * and collects the edits in an ObjectEdit. The result is then read again and compared; if a time
 * in the system's zone does not come back right, it is written once more in UTC.
 */
#include "caldav/VtodoText.h"

#include "caldav/CalendarZones.h"
#include "caldav/ContentLines.h"
#include "store/DueTime.h"

#include <QHash>
#include <QLoggingCategory>
#include <QSet>
#include <QTimeZone>
#include <QUuid>

#include <libical/ical.h>

#include <algorithm>
#include <limits>

Q_LOGGING_CATEGORY(lcVtodoText, "todolist.caldav")

namespace {

// Real objects nest three deep (VCALENDAR, VTODO, VALARM; VTIMEZONE,
// STANDARD).
constexpr int kMaxDepth = 16;
constexpr char kProductId[] = "-//todolist//todolist 1.0//EN";
// Stands in for the title in an alarm's DESCRIPTION when the task has none.
constexpr char kAlarmText[] = "Reminder";

void prepareLibrary()
{
    // libical aborts on some errors unless told otherwise; a server's text
    // must never end the program.
    static const bool prepared = [] {
        // A static local is initialized once even with several threads, so each public entry that
        // reaches libical can call this first at no cost.
        icalerror_set_errors_are_fatal(0);
        return true;
    }();
    Q_UNUSED(prepared);
}

struct PropertyFree {
    // Lets unique_ptr own a libical property. The values and strings taken from a property belong
    // to it, so callers copy what they need while the pointer lives.
    void operator()(icalproperty *property) const { icalproperty_free(property); }
};
using PropertyPointer = std::unique_ptr<icalproperty, PropertyFree>;

PropertyPointer parsed(const QByteArray &unfolded)
{
    return PropertyPointer(icalproperty_new_from_string(unfolded.constData()));
}

icalvalue_kind valueKind(const PropertyPointer &property)
{
    // A property that did not parse and one without a value both come out as ICAL_NO_VALUE, so one
    // comparison guards the typed getters below.
    icalvalue *value = property ? icalproperty_get_value(property.get()) : nullptr;
    return value ? icalvalue_isa(value) : ICAL_NO_VALUE;
}

QString textValue(const QByteArray &unfolded)
{
    // Unreadable and empty text give the same empty string; a caller that must tell them apart has
    // to look at the line itself.
    const PropertyPointer property = parsed(unfolded);
    if (valueKind(property) != ICAL_TEXT_VALUE)
        return {};
    const char *text = icalvalue_get_text(icalproperty_get_value(property.get()));
    return text ? QString::fromUtf8(text) : QString();
}

std::optional<int> integerValue(const QByteArray &unfolded)
{
    // Gives nothing instead of a number for unreadable text, since the callers differ: a priority
    // or a percentage falls back to 0, a SEQUENCE is left alone.
    const PropertyPointer property = parsed(unfolded);
    if (valueKind(property) != ICAL_INTEGER_VALUE)
        return std::nullopt;
    return icalvalue_get_integer(icalproperty_get_value(property.get()));
}

QByteArray tzidOf(const PropertyPointer &property)
{
    // Needs a property that parsed; timeValue has made sure of that through valueKind. Empty means
    // no TZID.
    icalparameter *parameter = icalproperty_get_first_parameter(property.get(), ICAL_TZID_PARAMETER);
    const char *tzid = parameter ? icalparameter_get_tzid(parameter) : nullptr;
    return tzid ? QByteArray(tzid) : QByteArray();
}

// A DATE or DATE-TIME value: a day, or a moment (in UTC, or local for a
// floating time).
struct TimeValue {
    bool isDay = false;
    QDate day;
    QDateTime moment;
};

// `zoned`: whether a TZID counts; without, a time that names one reads as
// floating.
std::optional<TimeValue> timeValue(const QByteArray &unfolded, CalendarZones &zones, bool zoned = true)
{
    const PropertyPointer property = parsed(unfolded);
    const icalvalue_kind kind = valueKind(property);
    if (kind == ICAL_DATE_VALUE) {
        const icaltimetype time = icalvalue_get_date(icalproperty_get_value(property.get()));
        const QDate day(time.year, time.month, time.day);
        // Four-digit years keep the day's text at the ten characters that wallTime cuts by
        // position.
        if (time.year < 1 || time.year > 9999 || !day.isValid())
            return std::nullopt;
        return TimeValue{true, day, {}};
    }
    if (kind != ICAL_DATETIME_VALUE)
        return std::nullopt;
    const icaltimetype time = icalvalue_get_datetime(icalproperty_get_value(property.get()));
    // The TZID goes along with the value because libical's time alone does not say which of the
    // object's zones it is in; CalendarZones resolves the two together.
    const std::optional<QDateTime> moment = zones.dateTime(time, zoned ? tzidOf(property) : QByteArray());
    if (!moment)
        return std::nullopt;
    return TimeValue{false, {}, *moment};
}

// An alarm's moment, which is in UTC: such values name no zone, so that an
// object's many alarms never make it look up many zones.
std::optional<QDateTime> alarmMoment(const QByteArray &unfolded, CalendarZones &zones)
{
    const std::optional<TimeValue> value = timeValue(unfolded, zones, false);
    if (!value || value->isDay)
        return std::nullopt;
    return value->moment;
}

std::optional<QString> localText(const QDateTime &moment)
{
    const QDateTime local = moment.toLocalTime();
    // The year is checked after the conversion, since the offset can carry a moment over the
    // limit: 23:30 UTC on 9999-12-31 is already year 10000 in a zone east of UTC.
    if (!local.isValid() || local.date().year() < 1 || local.date().year() > 9999)
        return std::nullopt;
    return DueTime::text(local);
}

QString dayText(QDate day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

// The day and time a due text names, as DueTime reads it.
struct WallTime {
    QDate day;
    QTime time;
    bool isDay = false;
};

std::optional<WallTime> wallTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    // DueTime vets the text first, so the fixed positions below hold. In "2024-05-06 07:08" the
    // day is the first 10 characters, the hour starts at 11 and the minute at 14.
    if (!DueTime::read(trimmed))
        return std::nullopt;
    const QDate day = QDate::fromString(trimmed.left(10), QStringLiteral("yyyy-MM-dd"));
    // Ten characters are a day alone. It still gets a time, the hour a day comes at, so that
    // dueMoment can treat both kinds alike; isDay keeps them apart for writing.
    if (trimmed.size() == 10)
        return WallTime{day, QTime(DueTime::kDayComesAtHour, 0), true};
    return WallTime{day, QTime(trimmed.mid(11, 2).toInt(), trimmed.mid(14, 2).toInt()), false};
}

// The due as the program writes it: a day, or a local time that exists
// (one the clock skips comes out as the time it stands for). Empty for none,
// nothing for text the program cannot read.
std::optional<QString> canonicalDue(const QString &text)
{
    // Empty text and unreadable text must stay distinct: the first clears the due, the second
    // makes normalize keep the old one.
    if (text.trimmed().isEmpty())
        return QString();
    const std::optional<WallTime> wall = wallTime(text);
    if (!wall)
        return std::nullopt;
    if (wall->isDay)
        return dayText(wall->day);
    return DueTime::text(CalendarZones::localMoment(wall->day, wall->time));
}

// The moment a due comes (a day at the hour the program announces it), in UTC.
std::optional<QDateTime> dueMoment(const QString &due)
{
    const std::optional<WallTime> wall = wallTime(due);
    if (!wall)
        return std::nullopt;
    return CalendarZones::localMoment(wall->day, wall->time).toUTC();
}

QDateTime toMinute(const QDateTime &moment)
{
    // Drops the seconds, because a due is kept to the minute: an alarm at 09:00:30 UTC still
    // matches a due at 09:00.
    const QDateTime utc = moment.toUTC();
    return QDateTime(utc.date(), QTime(utc.time().hour(), utc.time().minute()), Qt::UTC);
}

// A text as a TEXT value carries it: line breaks as '\n', no control
// characters but the tab, and without the blanks at either end, which
// libical drops on reading.
QString storedText(const QString &text)
{
    QString stored;
    stored.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Each of CR LF, a lone CR and LF becomes one '\n', so "a\r\nb\rc" is stored as "a\nb\nc".
        // The index skips the LF of a pair, which would otherwise count twice.
        if (c == u'\r') {
            stored += QLatin1Char('\n');
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (c == u'\n' || c == u'\t' || (c >= 0x20 && c != 0x7f)) {
            stored += text[i];
        }
    }
    // Blanks and tabs go from the ends, while line breaks there stay. If the blanks were kept, the
    // text would read back shorter than expected and the check in written() would fail.
    qsizetype begin = 0;
    qsizetype end = stored.size();
    while (begin < end && (stored[begin] == QLatin1Char(' ') || stored[begin] == QLatin1Char('\t')))
        ++begin;
    while (end > begin && (stored[end - 1] == QLatin1Char(' ') || stored[end - 1] == QLatin1Char('\t')))
        --end;
    return stored.mid(begin, end - begin);
}

// A recurrence rule's text without what no content line can hold.
QString storedRule(const QString &text)
{
    // Line breaks go as well, since one inside the value would end the RRULE line and turn the
    // rest into a line of its own. Unlike a title, the rule is not escaped.
    QString stored;
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
            stored += c;
    }
    return stored;
}

Priority priorityOfNumber(int number)
{
    // 1 to 4 are high and 5 is normal; everything else is low, 0 and numbers out of range
    // included. A VTODO without a PRIORITY line does not come here and keeps the default of
    // TaskFields.
    if (number >= 1 && number <= 4)
        return Priority::High;
    if (number == 5)
        return Priority::Normal;
    return Priority::Low;
}

QByteArray numberOfPriority(Priority priority)
{
    // Each number must map back to the same priority in priorityOfNumber, or the written object
    // would not read back as expected: 1 is high, 5 normal, 9 low.
    switch (priority) {
    case Priority::High:
        return "1";
    case Priority::Normal:
        return "5";
    case Priority::Low:
        return "9";
    }
    return "9";
}

QByteArray utcText(const QDateTime &moment)
{
    // The quoted T and Z are literal letters in the format, which gives for example
    // 20240506T070800Z. Converting to UTC first is what makes the Z true.
    return moment.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

QByteArray newUid()
{
    // Only hexadecimal digits and hyphens, so it can go into a content line without escaping;
    // snoozeAlarm relies on that.
    return QUuid::createUuid().toByteArray(QUuid::WithoutBraces).toUpper();
}

} // namespace

// Where one VALARM lies and what it says. The numbers index VtodoLayout::lines, with both ends
// included. readLayout fills the positions and the properties, readAlarm the values after them.
struct AlarmLayout {
    int begin = -1;
    int end = -1;
    // Where a new property goes: before the first nested component, or END.
    int insertAt = -1;
    // The lines of each property by name, in the order of the text; lines inside a component
    // nested in the alarm are not among them.
    QHash<QByteArray, QList<int>> properties;
    bool atRelativeDue = false; // TRIGGER;RELATED=END with no offset
    std::optional<QDateTime> trigger; // an absolute TRIGGER, in UTC
    std::optional<QDateTime> acknowledged;
    QString uid;
    QByteArray uidValue; // as the text holds it, escapes and all
    QString snoozeOf;    // RELATED-TO;RELTYPE=SNOOZE
};

// The object's lines and what was found in them. Once read() has built it, it stays as it is: a
// writer keeps its edits elsewhere, so the line numbers hold and several writes can start from the
// same layout.
struct VtodoLayout {
    QList<ContentLine> lines;
    QByteArray lineBreak;
    int todoBegin = -1;
    int todoEnd = -1;
    // New properties go before the first nested component, or before END:VTODO when there is none,
    // so that a VTODO's properties stay ahead of its components.
    int todoInsertAt = -1;
    QHash<QByteArray, QList<int>> properties; // the VTODO's own
    QList<AlarmLayout> alarms;                // the VTODO's own
    // The TZIDs that have a VTIMEZONE in the object; a writer adds none for these.
    QSet<QByteArray> zoneIds;
    // Left empty when the due has no text in TaskFields, so that both say the same about whether
    // there is one.
    std::optional<TimeValue> due;
    std::optional<TimeValue> start;
    // Indexes into alarms, or -1. snoozeAlarm is the one that names the alarm at the due by its
    // UID.
    int alarmAtDue = -1;
    int snoozeAlarm = -1;

    QList<int> linesOf(const QByteArray &name) const { return properties.value(name); }
    const QByteArray *first(const QByteArray &name) const
    {
        // The pointer leads into lines and is good as long as the layout lives. Null means the
        // VTODO has no such property.
        const auto found = properties.constFind(name);
        return found == properties.constEnd() || found->isEmpty() ? nullptr : &lines[found->front()].unfolded;
    }
};

namespace {

// The first alarm that comes at a due of `moment` (none without one):
// relative to the due with no offset, or at that very minute. Snooze alarms
// come when they were put off to, so they are never it.
int alarmAt(const QList<AlarmLayout> &alarms, const std::optional<QDateTime> &moment,
            const QList<std::optional<QDateTime>> &triggers, const QSet<int> &gone)
{
    // With no moment even a relative alarm has nothing to come at. Callers rely on this: an index
    // of 0 or more means that the moment holds a value.
    if (!moment)
        return -1;
    for (int i = 0; i < alarms.size(); ++i) {
        if (gone.contains(i) || !alarms[i].snoozeOf.isEmpty())
            continue;
        // `triggers` runs parallel to `alarms` but is passed apart, so that the writer can put a
        // moved trigger in its place without touching the layout.
        if (alarms[i].atRelativeDue || (triggers[i] && toMinute(*triggers[i]) == toMinute(*moment)))
            return i;
    }
    return -1;
}

int snoozeOf(const QList<AlarmLayout> &alarms, int alarm, const QSet<int> &gone)
{
    // An alarm without a UID cannot be named by a snooze. Without this check its empty UID would
    // match every alarm that is no snooze, as their snoozeOf is empty too.
    if (alarm < 0 || alarms[alarm].uid.isEmpty())
        return -1;
    for (int i = 0; i < alarms.size(); ++i) {
        if (i != alarm && !gone.contains(i) && alarms[i].snoozeOf == alarms[alarm].uid)
            return i;
    }
    return -1;
}

QList<std::optional<QDateTime>> triggersOf(const QList<AlarmLayout> &alarms)
{
    QList<std::optional<QDateTime>> triggers;
    for (const AlarmLayout &alarm : alarms)
        triggers.append(alarm.trigger);
    return triggers;
}

// Takes the first line of each property. A value that cannot be read leaves its member empty, as
// if the line were absent, and the alarm stays in the text untouched.
void readAlarm(AlarmLayout &alarm, const QList<ContentLine> &lines, CalendarZones &zones)
{
    if (const QList<int> triggers = alarm.properties.value("TRIGGER"); !triggers.isEmpty()) {
        const PropertyPointer trigger = parsed(lines[triggers.front()].unfolded);
        const icalvalue_kind kind = valueKind(trigger);
        if (kind == ICAL_DURATION_VALUE) {
            icalparameter *related = icalproperty_get_first_parameter(trigger.get(), ICAL_RELATED_PARAMETER);
            const icaltriggertype value = icalproperty_get_trigger(trigger.get());
            // "TRIGGER;RELATED=END:PT0S" counts, "TRIGGER;RELATED=END:-PT15M" does not, and
            // neither does "TRIGGER:PT0S": without RELATED a trigger counts from the start, not
            // the due.
            alarm.atRelativeDue = related && icalparameter_get_related(related) == ICAL_RELATED_END
                && icaldurationtype_as_int(value.duration) == 0;
        } else if (kind == ICAL_DATETIME_VALUE) {
            alarm.trigger = alarmMoment(lines[triggers.front()].unfolded, zones);
            if (alarm.trigger)
                alarm.trigger = alarm.trigger->toUTC();
        }
    }
    if (const QList<int> acknowledged = alarm.properties.value("ACKNOWLEDGED"); !acknowledged.isEmpty()) {
        alarm.acknowledged = alarmMoment(lines[acknowledged.front()].unfolded, zones);
        if (alarm.acknowledged)
            alarm.acknowledged = alarm.acknowledged->toUTC();
    }
    if (const QList<int> uids = alarm.properties.value("UID"); !uids.isEmpty()) {
        alarm.uid = textValue(lines[uids.front()].unfolded);
        // The raw value is kept beside the decoded one: comparing needs the decoded form, while a
        // new RELATED-TO repeats the raw form.
        if (const std::optional<ContentLineParts> parts = ContentLines::parts(lines[uids.front()].unfolded))
            alarm.uidValue = parts->value;
    }
    // An alarm may relate to several things; the first relation of type SNOOZE decides, and the
    // others are passed over.
    for (const int line : alarm.properties.value("RELATED-TO")) {
        const std::optional<ContentLineParts> parts = ContentLines::parts(lines[line].unfolded);
        if (parts && ContentLines::parameter(*parts, "RELTYPE").compare("SNOOZE", Qt::CaseInsensitive) == 0) {
            alarm.snoozeOf = textValue(lines[line].unfolded);
            break;
        }
    }
}

bool refuse(QString *refusal, const QString &why)
{
    // Returns false in each case, so that a check can set its reason and fail in one statement.
    // `refusal` may be null when the caller wants no reason.
    if (refusal)
        *refusal = why;
    return false;
}

// The components of the text, checked for the shape of one task's object.
bool readLayout(VtodoLayout &layout, QHash<QByteArray, QByteArray> &zoneTexts, QString *refusal)
{
    // A component whose END has not come yet: its name, the line it began on, and its index in
    // layout.alarms, or -1 when it is not an alarm of the VTODO.
    struct Open {
        QByteArray name;
        int begin;
        int alarm;
    };
    // Works as a stack, so its size is the depth: 1 inside VCALENDAR, 2 inside a component of it,
    // 3 inside an alarm of the VTODO.
    QList<Open> open;
    int todos = 0;
    bool calendarDone = false;
    const QList<ContentLine> &lines = layout.lines;
    for (int i = 0; i < lines.size(); ++i) {
        const ContentLine &line = lines[i];
        // Blank lines are skipped before the check for text after the end, so that empty lines
        // behind END:VCALENDAR do no harm while a second calendar is refused.
        if (line.unfolded.trimmed().isEmpty())
            continue;
        const QByteArray name = line.name();
        if (calendarDone)
            return refuse(refusal, QStringLiteral("text after the calendar's end"));
        if (name == "BEGIN" || name == "END") {
            const std::optional<ContentLineParts> parts = ContentLines::parts(line.unfolded);
            // Component names compare without regard to case, so "begin:vtodo" is closed by
            // "END:VTODO".
            const QByteArray component = parts ? parts->value.trimmed().toUpper() : QByteArray();
            if (component.isEmpty())
                return refuse(refusal, QStringLiteral("a component without a name on line %1").arg(i + 1));
            if (name == "BEGIN") {
                if (open.isEmpty() && component != "VCALENDAR")
                    return refuse(refusal, QStringLiteral("no VCALENDAR around the object"));
                if (open.size() >= kMaxDepth)
                    return refuse(refusal, QStringLiteral("components nested too deep"));
                const QByteArray parent = open.isEmpty() ? QByteArray() : open.back().name;
                int alarm = -1;
                if (component == "VTODO") {
                    if (open.size() != 1)
                        return refuse(refusal, QStringLiteral("a VTODO inside another component"));
                    ++todos;
                    layout.todoBegin = i;
                } else if (open.size() == 2 && parent == "VTODO") {
                    // Any nested component ends the place for properties, not just a VALARM, so
                    // the position is noted before looking at the kind.
                    if (layout.todoInsertAt < 0)
                        layout.todoInsertAt = i;
                    if (component == "VALARM") {
                        alarm = int(layout.alarms.size());
                        layout.alarms.append(AlarmLayout{});
                        layout.alarms.back().begin = i;
                    }
                } else if (open.size() == 3 && open.back().alarm >= 0) {
                    // The same rule one level down: a component inside the alarm marks where the
                    // alarm's own properties end.
                    AlarmLayout &outer = layout.alarms[open.back().alarm];
                    if (outer.insertAt < 0)
                        outer.insertAt = i;
                }
                open.append({component, i, alarm});
                continue;
            }
            // Components must close in the reverse of the order they opened in. This also catches
            // an END with nothing open.
            if (open.isEmpty() || open.back().name != component)
                return refuse(refusal, QStringLiteral("END:%1 does not close the open component")
                                           .arg(QString::fromUtf8(component)));
            const Open closed = open.takeLast();
            if (component == "VTODO" && open.size() == 1) {
                layout.todoEnd = i;
                // No component was nested, so END:VTODO itself is the place to insert before.
                if (layout.todoInsertAt < 0)
                    layout.todoInsertAt = i;
            } else if (closed.alarm >= 0) {
                AlarmLayout &alarm = layout.alarms[closed.alarm];
                alarm.end = i;
                if (alarm.insertAt < 0)
                    alarm.insertAt = i;
            } else if (component == "VTIMEZONE" && open.size() == 1) {
                QByteArray text;
                QByteArray tzid;
                for (int j = closed.begin; j <= i; ++j) {
                    // The raw lines are joined, folds and breaks included, so that CalendarZones
                    // gets the whole VTIMEZONE as it stands in the object.
                    text += lines[j].raw;
                    if (tzid.isEmpty() && lines[j].name() == "TZID")
                        tzid = textValue(lines[j].unfolded).toUtf8();
                }
                if (!tzid.isEmpty()) {
                    layout.zoneIds.insert(tzid);
                    // The first definition of a TZID wins; a later one with the same name is
                    // ignored for reading but stays in the text.
                    if (!zoneTexts.contains(tzid))
                        zoneTexts.insert(tzid, text);
                }
            } else if (component == "VCALENDAR" && open.isEmpty()) {
                calendarDone = true;
            }
            continue;
        }
        if (open.isEmpty())
            return refuse(refusal, QStringLiteral("text outside the calendar"));
        // A line without a property name is no reason to refuse the object. It is filed nowhere,
        // yet stays in layout.lines and so survives a write.
        if (name.isEmpty())
            continue;
        // Only lines directly in the VTODO or in one of its alarms are filed. A TZID in a
        // VTIMEZONE, or a property deeper inside an alarm, cannot be mistaken for the task's own.
        if (open.size() == 2 && open.back().name == "VTODO")
            layout.properties[name].append(i);
        else if (open.size() == 3 && open.back().alarm >= 0)
            layout.alarms[open.back().alarm].properties[name].append(i);
    }
    // Text cut off in the middle ends up here, since END:VCALENDAR is what sets the flag.
    if (!calendarDone)
        return refuse(refusal, QStringLiteral("the calendar does not end"));
    if (todos != 1)
        return refuse(refusal, QStringLiteral("%1 VTODO components, not one").arg(todos));
    return true;
}

} // namespace

VtodoText::VtodoText(QByteArray bytes, TaskFields fields, std::shared_ptr<const VtodoLayout> layout)
    : bytes_(std::move(bytes)), fields_(std::move(fields)), layout_(std::move(layout))
{
}

std::optional<VtodoText> VtodoText::read(const QByteArray &bytes, QString *refusal)
{
    // The order below matters: the size and the bytes are checked before libical sees anything,
    // the layout comes before the values, and the due comes before the alarms that are measured
    // against it. A bad shape or a missing UID refuses the object; another value that cannot be
    // read just counts as not given.
    prepareLibrary();
    if (bytes.size() > kMaxBytes) {
        refuse(refusal, QStringLiteral("the object is larger than %1 bytes").arg(kMaxBytes));
        return std::nullopt;
    }
    // libical reads C strings; and a CR that ends no line has no meaning.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) {
            refuse(refusal, QStringLiteral("a NUL or a lone CR at byte %1").arg(i));
            return std::nullopt;
        }
    }
    auto layout = std::make_shared<VtodoLayout>();
    layout->lines = ContentLines::split(bytes);
    // The first line decides which break new lines get, so that an object with bare LF is not
    // mixed with CR LF.
    layout->lineBreak = !layout->lines.isEmpty() && !layout->lines.front().raw.endsWith("\r\n") ? "\n" : "\r\n";
    QHash<QByteArray, QByteArray> zoneTexts;
    if (!readLayout(*layout, zoneTexts, refusal))
        return std::nullopt;
    TaskFields fields;
    if (const QByteArray *uid = layout->first("UID"))
        fields.uid = textValue(*uid);
    if (fields.uid.isEmpty()) {
        refuse(refusal, QStringLiteral("the VTODO has no UID"));
        return std::nullopt;
    }
    // Takes over the zone texts that readLayout gathered, so a TZID can be resolved by the
    // object's own VTIMEZONE.
    CalendarZones zones(std::move(zoneTexts));
    if (const QByteArray *summary = layout->first("SUMMARY"))
        fields.title = textValue(*summary);
    if (const QByteArray *description = layout->first("DESCRIPTION"))
        fields.details = textValue(*description);
    // Any one of three signs makes a task completed, as clients differ in what they write: a
    // COMPLETED line, STATUS:COMPLETED, or a percentage of 100 or more. writeCompletion has to
    // keep all three in agreement.
    bool completed = layout->properties.contains("COMPLETED");
    if (const QByteArray *status = layout->first("STATUS")) {
        const PropertyPointer property = parsed(*status);
        completed = completed || (valueKind(property) == ICAL_STATUS_VALUE
                                  && icalproperty_get_status(property.get()) == ICAL_STATUS_COMPLETED);
    }
    if (const QByteArray *percent = layout->first("PERCENT-COMPLETE"))
        completed = completed || integerValue(*percent).value_or(0) >= 100;
    fields.completed = completed;
    // A PRIORITY that is no number counts as 0 and so reads as low, unlike a missing one.
    if (const QByteArray *priority = layout->first("PRIORITY"))
        fields.priority = priorityOfNumber(integerValue(*priority).value_or(0));
    if (const QByteArray *due = layout->first("DUE")) {
        layout->due = timeValue(*due, zones);
        // A moment whose local year falls outside 1 to 9999 gives empty text, and then the parsed
        // due is dropped too; otherwise moveStart would measure from a due that the fields do not
        // show.
        if (layout->due)
            fields.due = layout->due->isDay ? dayText(layout->due->day) : localText(layout->due->moment).value_or(QString());
        if (fields.due.isEmpty())
            layout->due.reset();
    }
    if (const QByteArray *start = layout->first("DTSTART"))
        layout->start = timeValue(*start, zones);
    if (const QByteArray *rule = layout->first("RRULE")) {
        // The rule is taken as raw text, without decoding or checking, because it is written back
        // the same way.
        if (const std::optional<ContentLineParts> parts = ContentLines::parts(*rule))
            fields.repeat = QString::fromUtf8(parts->value);
    }
    for (AlarmLayout &alarm : layout->alarms)
        readAlarm(alarm, layout->lines, zones);
    // Empty when there is no due, which makes alarmAt and then snoozeOf return -1, so that neither
    // reminded nor snoozed gets set.
    const std::optional<QDateTime> moment = dueMoment(fields.due);
    layout->alarmAtDue = alarmAt(layout->alarms, moment, triggersOf(layout->alarms), {});
    layout->snoozeAlarm = snoozeOf(layout->alarms, layout->alarmAtDue, {});
    if (layout->alarmAtDue >= 0) {
        const AlarmLayout &alarm = layout->alarms[layout->alarmAtDue];
        // An acknowledgement counts from the due's moment on. With a due at 09:00 one at 09:05
        // means reminded, one at 08:50 does not; so one left from an earlier occurrence does not
        // silence the next.
        if (alarm.acknowledged && *alarm.acknowledged >= *moment)
            fields.reminded = fields.due;
    }
    if (layout->snoozeAlarm >= 0) {
        // Only a snooze with an absolute trigger has a time to show; one with a relative trigger
        // leaves the field empty.
        if (const std::optional<QDateTime> trigger = layout->alarms[layout->snoozeAlarm].trigger)
            fields.snoozed = localText(*trigger).value_or(QString());
    }
    return VtodoText(bytes, std::move(fields), std::move(layout));
}

bool VtodoText::hasAlarmAtDue() const
{
    return layout_->alarmAtDue >= 0;
}

namespace {

// The edits to an object's text, by line: every line not edited keeps its
// bytes.
class ObjectEdit {
public:
    explicit ObjectEdit(const VtodoLayout &layout)
        : layout_(layout), before_(layout.lines.size()), after_(layout.lines.size())
    {
        // Three lists run parallel to the layout's lines: the text, what goes before it and what
        // goes after it. Removing a line empties its entry and inserting adds beside it, so line
        // numbers from the layout stay good in whatever order edits come.
        for (const ContentLine &line : layout.lines)
            text_.append(line.raw);
    }

    QByteArray folded(QByteArrayView unfolded) const { return ContentLines::folded(unfolded, layout_.lineBreak); }

    void replace(int line, QByteArrayView unfolded)
    {
        QByteArray raw = folded(unfolded);
        // A last line without a break stays without one.
        if (!layout_.lines[line].raw.endsWith('\n'))
            raw.chop(layout_.lineBreak.size());
        // Writing a line as it already stands is no change. FieldsWriter depends on this to leave
        // the time stamps alone when nothing really differs.
        if (raw == text_[line])
            return;
        text_[line] = raw;
        changed_ = true;
    }
    void remove(int line)
    {
        // Removing a line twice, or one of several overlapping ranges, has no further effect.
        if (text_[line].isEmpty())
            return;
        text_[line].clear();
        changed_ = true;
    }
    void remove(const QList<int> &lines)
    {
        for (const int line : lines)
            remove(line);
    }
    void removeComponent(int begin, int end)
    {
        for (int line = begin; line <= end; ++line)
            remove(line);
    }
    void insertBefore(int line, const QByteArray &raw)
    {
        if (raw.isEmpty())
            return;
        // Several insertions at one line add up in the order they were made.
        before_[line] += raw;
        changed_ = true;
    }
    void insertAfter(int line, const QByteArray &raw)
    {
        if (raw.isEmpty())
            return;
        after_[line] += raw;
        changed_ = true;
    }

    bool changed() const { return changed_; }
    QByteArray text() const
    {
        QByteArray text;
        for (qsizetype i = 0; i < text_.size(); ++i) {
            // A removed line still gives what was inserted before and after it, so text placed at
            // a line outlasts that line.
            text += before_[i];
            text += text_[i];
            // A last line without a break gets one before what follows it.
            if (!after_[i].isEmpty() && !text_[i].isEmpty() && !text_[i].endsWith('\n'))
                text += layout_.lineBreak;
            text += after_[i];
        }
        return text;
    }

private:
    const VtodoLayout &layout_;
    QList<QByteArray> text_;
    QList<QByteArray> before_;
    QList<QByteArray> after_;
    bool changed_ = false;
};

// How a due's time goes into the text.
enum class TimeForm { SystemZone, Utc };

// Turns one set of fields into edits of one object. It is good for a single write(), since edits
// and flags pile up in it; expected() and the other getters mean something after that call. It
// refers to the layout and the old fields, which must outlive it.
class FieldsWriter {
public:
    FieldsWriter(const VtodoLayout &layout, const TaskFields &old, const QDateTime &now, TimeForm form)
        : layout_(layout), old_(old), now_(now.toUTC()), edit_(layout), form_(form),
          zoneId_(QTimeZone::systemTimeZoneId())
    {
        const QTimeZone system = QTimeZone::systemTimeZone();
        // A system zone that equals UTC needs no TZID. The test for daylight time comes with it
        // because a zone such as London's has offset 0 in winter but not in summer.
        const bool utcZone = !system.isValid()
            || (!system.hasDaylightTime() && system.offsetFromUtc(now_) == 0);
        // This overrides a request for the system's zone, so `form` is a wish and form_ is what
        // counts from here on.
        if (utcZone || !CalendarZones::isPlainZoneId(zoneId_))
            form_ = TimeForm::Utc;
        // A time in the system's zone needs that zone's VTIMEZONE beside it.
        if (form_ == TimeForm::SystemZone && !layout.zoneIds.contains(zoneId_)) {
            // Made ahead but inserted only if a time really uses the zone. When none can be made,
            // times go in UTC, as a TZID without its VTIMEZONE would name nothing in the object.
            zoneText_ = CalendarZones::systemComponent(zoneId_, layout.lineBreak);
            if (zoneText_.isEmpty())
                form_ = TimeForm::Utc;
        }
    }

    QByteArray write(const TaskFields &fields, bool newObject)
    {
        normalize(fields);
        const TaskFields &n = expected_;
        // Compares with the fields as read, not with the lines, so a field that stays the same
        // keeps its line's own spelling, folding and parameters.
        if (n.title != old_.title)
            setText("SUMMARY", n.title, {"VALUE", "ENCODING"});
        if (n.details != old_.details) {
            // Another client's formatted copy of the details is stale now.
            edit_.remove(layout_.linesOf("X-ALT-DESC"));
            // ALTREP points to another form of the same text, which no longer matches new details.
            setText("DESCRIPTION", n.details, {"VALUE", "ENCODING", "ALTREP"});
        }
        // A new object states its priority and completion even when they equal the defaults it was
        // read with; otherwise neither line would appear.
        if (newObject || n.priority != old_.priority)
            setFirst("PRIORITY", "PRIORITY:" + numberOfPriority(n.priority));
        if (newObject || n.completed != old_.completed)
            writeCompletion(n.completed);
        const bool dueChanged = n.due != old_.due;
        if (dueChanged)
            writeDue();
        if (n.repeat != old_.repeat) {
            if (n.repeat.isEmpty())
                edit_.remove(layout_.linesOf("RRULE"));
            else
                setFirst("RRULE", "RRULE:" + n.repeat.toUtf8());
        }
        // Must come after writeDue, which leaves behind what it did to the alarms: movedTrigger_,
        // gone_ and addAlarm_.
        writeAlarmState();
        // The stamps move only when something else did. Setting them first would make each write a
        // change, and written() could not return the bytes as they came.
        if (edit_.changed() || !addedProperties_.isEmpty() || !addedComponents_.isEmpty()) {
            const QByteArray stamp = utcText(now_);
            setFirst("DTSTAMP", "DTSTAMP:" + stamp);
            setFirst("LAST-MODIFIED", "LAST-MODIFIED:" + stamp);
            if (const QByteArray *sequence = layout_.first("SEQUENCE")) {
                // A SEQUENCE is raised if the object has one, 3 becoming 4, but none is added. One
                // that is unreadable, negative or at the largest int stays, as adding 1 to that
                // last would overflow.
                if (const std::optional<int> number = integerValue(*sequence); number && *number >= 0
                    && *number < std::numeric_limits<int>::max())
                    setFirst("SEQUENCE", "SEQUENCE:" + QByteArray::number(*number + 1));
            }
        }
        // Comes after the stamps, which may themselves add properties. Properties go ahead of
        // components so that the alarms follow them.
        edit_.insertBefore(layout_.todoInsertAt, addedProperties_ + addedComponents_);
        // When the object already holds the zone, zoneText_ is empty and this inserts nothing.
        if (zoneUsed_)
            edit_.insertBefore(layout_.todoBegin, zoneText_);
        return edit_.text();
    }

    bool usedSystemZone() const { return zoneUsed_; }
    // What the fields read back as once written.
    const TaskFields &expected() const { return expected_; }
    // Tell the caller that a reminder's state was asked for but had no alarm to be kept on.
    bool remindedLeftOut() const { return remindedLeftOut_; }
    bool snoozedLeftOut() const { return snoozedLeftOut_; }

private:
    // What each field will read back as. A field equal to what was read
    // stays as the object has it, even where the program could not write it
    // so, and one that would read back as it stands changes nothing either.
    void normalize(const TaskFields &fields)
    {
        TaskFields &n = expected_;
        // Given text that equals the old one is taken as it is. Otherwise the cleaned form counts:
        // "Buy milk " over an old "Buy milk" becomes equal and so causes no edit.
        auto kept = [](const QString &given, const QString &old, const QString &stored) {
            return given == old ? old : stored;
        };
        // The uid of the given fields is not looked at here: an object keeps its own, and
        // created() puts the wanted one into its skeleton beforehand.
        n.uid = old_.uid;
        n.title = kept(fields.title, old_.title, storedText(fields.title));
        n.details = kept(fields.details, old_.details, storedText(fields.details));
        n.completed = fields.completed;
        n.priority = fields.priority;
        // A due the program cannot read leaves the object's as it is.
        n.due = kept(fields.due, old_.due, canonicalDue(fields.due).value_or(old_.due));
        n.repeat = kept(fields.repeat, old_.repeat, storedRule(fields.repeat));
        // The acknowledgement holds for the present due alone; one for another due is dropped. The
        // check for an empty due comes first, because an empty `reminded` also reads as an empty
        // due and would match.
        desiredReminded_ = !n.due.isEmpty() && (fields.reminded == n.due || canonicalDue(fields.reminded) == n.due);
        n.reminded = desiredReminded_ ? n.due : QString();
        // A snooze is a time; a day means the hour a day comes at.
        const std::optional<WallTime> snoozed = wallTime(fields.snoozed);
        // A changed snooze that cannot be read ends up empty and so clears the one in the object,
        // unlike an unreadable due.
        n.snoozed = kept(fields.snoozed, old_.snoozed,
                         snoozed ? DueTime::text(CalendarZones::localMoment(snoozed->day, snoozed->time)) : QString());
    }

    void setFirst(const QByteArray &name, const QByteArray &unfolded)
    {
        // Replaces the whole first line, parameters included, so callers that want to keep those
        // go through withValue. Further lines of the same name stay. A missing property is
        // gathered for write() to insert.
        const QList<int> lines = layout_.linesOf(name);
        if (lines.isEmpty())
            addedProperties_ += edit_.folded(unfolded);
        else
            edit_.replace(lines.front(), unfolded);
    }

    // `name` with a TEXT value, keeping the first line's parameters but those
    // in `dropped`; an empty text removes the property.
    void setText(const QByteArray &name, const QString &text, const QList<QByteArray> &dropped)
    {
        // An empty text takes all lines of the name, not just the first, or the next one would be
        // read in its place.
        if (text.isEmpty()) {
            edit_.remove(layout_.linesOf(name));
            return;
        }
        setFirst(name, withValue(name, ContentLines::escapedText(text), dropped));
    }

    // The first `name` line with `value`, its parameters but `dropped` kept.
    QByteArray withValue(const QByteArray &name, const QByteArray &value, const QList<QByteArray> &dropped,
                         const QByteArray &parameters = {}) const
    {
        // An absent line, or one that does not split into parts, starts from the bare name.
        const QByteArray *line = layout_.first(name);
        std::optional<ContentLineParts> parts = line ? ContentLines::parts(*line) : std::nullopt;
        if (!parts)
            parts = ContentLineParts{name, {}, {}};
        parts->name = name;
        parts->value = value;
        QByteArray joined = ContentLines::joined(*parts, dropped);
        // The new parameters go right behind the name, whose length is known because parts->name
        // was just set to it: "DUE:20240506" with ";VALUE=DATE" becomes "DUE;VALUE=DATE:20240506".
        joined.insert(name.size(), parameters);
        // A parameter of the old line that libical cannot read would make
        // the new value unreadable too; then the line goes without them.
        if (!parsed(joined))
            return name + parameters + ':' + value;
        return joined;
    }

    void writeCompletion(bool completed)
    {
        if (completed) {
            // read() takes any of the three as done, so they change together. Reopening a task
            // while leaving PERCENT-COMPLETE:100 would have it read as completed again.
            setFirst("STATUS", "STATUS:COMPLETED");
            setFirst("COMPLETED", "COMPLETED:" + utcText(now_));
            setFirst("PERCENT-COMPLETE", "PERCENT-COMPLETE:100");
        } else {
            setFirst("STATUS", "STATUS:NEEDS-ACTION");
            edit_.remove(layout_.linesOf("COMPLETED"));
            edit_.remove(layout_.linesOf("PERCENT-COMPLETE"));
        }
    }

    // A DATE-TIME value's parameters and text for `moment`.
    std::pair<QByteArray, QByteArray> timeParts(const QDateTime &moment)
    {
        if (form_ == TimeForm::Utc)
            return {QByteArray(), utcText(moment)};
        // A side effect that others wait for: write() then inserts the VTIMEZONE, and written()
        // knows that trying again in UTC could make a difference.
        zoneUsed_ = true;
        const QDateTime local = moment.toLocalTime();
        return {";TZID=" + zoneId_, local.toString(QStringLiteral("yyyyMMdd'T'HHmmss")).toLatin1()};
    }

    void setTime(const QByteArray &name, const TimeValue &value)
    {
        // Both depend on the kind of value. A TZID kept beside a day or a UTC time, or VALUE=DATE
        // beside a time, would contradict the new value.
        const QList<QByteArray> dropped = {"VALUE", "TZID"};
        if (value.isDay) {
            setFirst(name, withValue(name, value.day.toString(QStringLiteral("yyyyMMdd")).toLatin1(), dropped,
                                     ";VALUE=DATE"));
            return;
        }
        const auto [parameters, text] = timeParts(value.moment);
        setFirst(name, withValue(name, text, dropped, parameters));
    }

    static TimeValue valueOfDue(const QString &due)
    {
        // Used without a check because writeDue calls this for a due that changed and is not
        // empty, and such a due has come out of canonicalDue.
        const std::optional<WallTime> wall = wallTime(due);
        if (wall->isDay)
            return TimeValue{true, wall->day, {}};
        return TimeValue{false, {}, CalendarZones::localMoment(wall->day, wall->time)};
    }

    // The moment a DATE or DATE-TIME begins, for moving one by another.
    static QDateTime beginning(const TimeValue &value)
    {
        // A day begins at midnight here, not at the hour its reminder comes, as this is about
        // distances between start and due.
        return value.isDay ? CalendarZones::localMoment(value.day, QTime(0, 0)) : value.moment;
    }

    void writeDue()
    {
        const QString &due = expected_.due;
        if (due.isEmpty()) {
            edit_.remove(layout_.linesOf("DUE"));
            // An alarm at a due that is gone has nothing to come at.
            if (layout_.alarmAtDue >= 0) {
                // The alarm goes together with every snooze that names it, which would otherwise
                // point to nothing. The UID is checked for being empty because alarms that are no
                // snooze have an empty snoozeOf and would all match.
                removeAlarm(layout_.alarmAtDue);
                for (int i = 0; i < layout_.alarms.size(); ++i) {
                    if (!layout_.alarms[layout_.alarmAtDue].uid.isEmpty()
                        && layout_.alarms[i].snoozeOf == layout_.alarms[layout_.alarmAtDue].uid)
                        removeAlarm(i);
                }
            }
            return;
        }
        const TimeValue value = valueOfDue(due);
        setTime("DUE", value);
        // A task has a due or a duration, never both.
        edit_.remove(layout_.linesOf("DURATION"));
        // Measures against layout_.due, which still holds the due as read, although the DUE line
        // is already edited.
        moveStart(value);
        // Only an absolute trigger has to be moved; one relative to the due follows the DUE line
        // by itself.
        if (layout_.alarmAtDue >= 0 && layout_.alarms[layout_.alarmAtDue].trigger) {
            const AlarmLayout &alarm = layout_.alarms[layout_.alarmAtDue];
            // Kept for writeAlarmState, as the layout still has the old trigger and alarmAt would
            // no longer find this alarm at the new due.
            movedTrigger_ = *dueMoment(due);
            setAlarmProperty(alarm, "TRIGGER", "TRIGGER;VALUE=DATE-TIME:" + utcText(*movedTrigger_));
        }
        // A task given a due here is reminded of it, as one made here is;
        // an object with alarms of its own keeps to them.
        if (old_.due.isEmpty() && layout_.alarms.isEmpty())
            addAlarm_ = true;
    }

    // The start moves with the due, keeping its distance, and keeps to the
    // due's kind of value; a due given where there was none pulls a start that
    // comes after it, or is of the other kind, to the due.
    void moveStart(const TimeValue &due)
    {
        // An absent or unreadable start has no distance to keep and is left as it is.
        if (!layout_.start || !layout_.first("DTSTART"))
            return;
        const TimeValue &start = *layout_.start;
        // Starting from a copy of the due gives the start the due's kind of value; the branches
        // below then set the one member that kind uses.
        TimeValue moved = due;
        if (layout_.due) {
            const TimeValue &oldDue = *layout_.due;
            if (due.isDay) {
                // Whole days are counted on the local calendar. A due on the 10th with a start on
                // the 8th is a distance of -2, so a due moved to the 17th puts the start on the
                // 15th.
                const QDate oldDay = oldDue.isDay ? oldDue.day : oldDue.moment.toLocalTime().date();
                const QDate startDay = start.isDay ? start.day : start.moment.toLocalTime().date();
                moved.day = due.day.addDays(oldDay.daysTo(startDay));
                // A start that would leave the years that can be written stays where it was, while
                // the due still changes.
                if (moved.day.year() < 1 || moved.day.year() > 9999)
                    return;
            } else {
                // Here the distance is in seconds: a start at 09:00 for a due at 10:00 is -3600,
                // so a due moved to 14:00 brings the start to 13:00.
                moved.moment = due.moment.addSecs(beginning(oldDue).secsTo(beginning(start)));
                if (!localText(moved.moment))
                    return;
            }
        } else if (start.isDay == due.isDay && beginning(start) <= beginning(due)) {
            return;
        }
        setTime("DTSTART", moved);
    }

    void setAlarmProperty(const AlarmLayout &alarm, const QByteArray &name, const QByteArray &unfolded)
    {
        const QList<int> lines = alarm.properties.value(name);
        // insertAt lies inside the alarm, ahead of its END and of any component nested in it, so a
        // new property belongs to this alarm.
        if (lines.isEmpty())
            edit_.insertBefore(alarm.insertAt, edit_.folded(unfolded));
        else
            edit_.replace(lines.front(), unfolded);
    }

    void removeAlarm(int alarm)
    {
        // The layout goes on listing the alarm, so its index is noted for alarmAt and snoozeOf to
        // pass over.
        gone_.insert(alarm);
        edit_.removeComponent(layout_.alarms[alarm].begin, layout_.alarms[alarm].end);
    }

    QByteArray alarmText() const
    {
        // Uses the normalized title, escaped once here, so the callers can put it straight behind
        // DESCRIPTION.
        return ContentLines::escapedText(expected_.title.isEmpty() ? QString::fromLatin1(kAlarmText) : expected_.title);
    }

    // `parentUid` as the text holds it: the snooze names its alarm by the
    // very value that alarm's UID reads as.
    QByteArray snoozeAlarm(const QByteArray &parentUid, const QDateTime &when) const
    {
        // The trigger is absolute and in UTC because read() takes the snooze's time from an
        // absolute trigger alone. The snooze also gets a UID of its own, distinct from the one it
        // relates to.
        return edit_.folded("BEGIN:VALARM") + edit_.folded("UID:" + newUid())
            + edit_.folded("RELATED-TO;RELTYPE=SNOOZE:" + parentUid)
            + edit_.folded("TRIGGER;VALUE=DATE-TIME:" + utcText(when)) + edit_.folded("ACTION:DISPLAY")
            + edit_.folded("DESCRIPTION:" + alarmText()) + edit_.folded("END:VALARM");
    }

    void writeAlarmState()
    {
        const TaskFields &n = expected_;
        const std::optional<QDateTime> moment = dueMoment(n.due);
        const std::optional<QDateTime> snoozeMoment = dueMoment(n.snoozed);
        // A copy to work on: a trigger that writeDue moved takes the place of the old one, so the
        // search sees the alarms as they will be written.
        QList<std::optional<QDateTime>> triggers = triggersOf(layout_.alarms);
        if (movedTrigger_)
            triggers[layout_.alarmAtDue] = movedTrigger_;
        // Searched again instead of taking layout_.alarmAtDue, since after a change of due another
        // alarm may be the one that comes at it.
        const int alarm = n.due.isEmpty() ? -1 : alarmAt(layout_.alarms, moment, triggers, gone_);
        if (addAlarm_ && alarm < 0) {
            const QByteArray uid = newUid();
            // Relative to the due with no offset, so the alarm keeps to the due when another
            // client moves it, and reads back through atRelativeDue.
            QByteArray text = edit_.folded("BEGIN:VALARM") + edit_.folded("UID:" + uid)
                + edit_.folded("TRIGGER;RELATED=END:PT0S") + edit_.folded("ACTION:DISPLAY")
                + edit_.folded("DESCRIPTION:" + alarmText());
            // The later of the two, since read() accepts an acknowledgement from the due on. For a
            // due at 09:00, one written at 08:00 says 09:00 and one written at 10:00 says 10:00.
            if (desiredReminded_)
                text += edit_.folded("ACKNOWLEDGED:" + utcText(std::max(now_, *moment)));
            text += edit_.folded("END:VALARM");
            // Appended behind END:VALARM, so the snooze is a sibling of its alarm and not nested
            // in it.
            if (snoozeMoment)
                text += snoozeAlarm(uid, *snoozeMoment);
            addedComponents_ += text;
            return;
        }
        // With no alarm at the due there is nothing to hold either state. The flags report that,
        // and the expected fields are cleared so that written() does not take the loss for a
        // failed write.
        if (alarm < 0) {
            remindedLeftOut_ = desiredReminded_;
            snoozedLeftOut_ = !n.snoozed.isEmpty();
            expected_.reminded.clear();
            expected_.snoozed.clear();
            return;
        }
        const AlarmLayout &atDue = layout_.alarms[alarm];
        // The moment is the new due's. An acknowledgement older than it counts as none, so it is
        // replaced when one is wanted and otherwise left.
        const bool acknowledged = atDue.acknowledged && *atDue.acknowledged >= *moment;
        // The removal below matters when a due moves back: an acknowledgement at 09:00 would also
        // cover a new due at 08:00 and silence its reminder.
        if (desiredReminded_ && !acknowledged)
            setAlarmProperty(atDue, "ACKNOWLEDGED", "ACKNOWLEDGED:" + utcText(std::max(now_, *moment)));
        else if (!desiredReminded_ && acknowledged)
            edit_.remove(atDue.properties.value("ACKNOWLEDGED"));

        const int snooze = snoozeOf(layout_.alarms, alarm, gone_);
        const std::optional<QDateTime> snoozeTrigger = snooze >= 0 ? layout_.alarms[snooze].trigger : std::nullopt;
        const QString snoozed = snoozeTrigger ? localText(*snoozeTrigger).value_or(QString()) : QString();
        // Compared as text to the minute, so a trigger that carries seconds is not rewritten when
        // the snooze has not changed.
        if (n.snoozed == snoozed)
            return;
        // All snoozes of this alarm go, not just the first found, because the next one would then
        // be read as the task's snooze.
        if (!snoozeMoment) {
            for (int i = 0; i < layout_.alarms.size(); ++i) {
                if (i != alarm && !atDue.uid.isEmpty() && layout_.alarms[i].snoozeOf == atDue.uid)
                    removeAlarm(i);
            }
        } else if (snooze >= 0) {
            // The snooze alarm itself stays, with its UID and any other lines, and only comes at a
            // new time.
            setAlarmProperty(layout_.alarms[snooze], "TRIGGER", "TRIGGER;VALUE=DATE-TIME:" + utcText(*snoozeMoment));
        } else {
            QByteArray uid = atDue.uidValue;
            if (atDue.uid.isEmpty()) {
                // The snooze names the alarm it puts off.
                uid = newUid();
                // Given to the alarm in the same write, so that the RELATED-TO of the new snooze
                // has a UID to match.
                setAlarmProperty(atDue, "UID", "UID:" + uid);
            }
            // Placed behind the alarm's END line, which keeps the two side by side in the VTODO.
            edit_.insertAfter(atDue.end, snoozeAlarm(uid, *snoozeMoment));
        }
    }

    const VtodoLayout &layout_;
    const TaskFields &old_;
    const QDateTime now_;
    TaskFields expected_;
    bool remindedLeftOut_ = false;
    bool snoozedLeftOut_ = false;
    ObjectEdit edit_;
    TimeForm form_;
    const QByteArray zoneId_;
    QByteArray zoneText_;
    // New VTODO lines, already folded; kept apart from the components so that write() can join
    // them in the right order.
    QByteArray addedProperties_;
    QByteArray addedComponents_;
    bool zoneUsed_ = false;
    bool desiredReminded_ = false;
    bool addAlarm_ = false;
    // Set when writeDue has rewritten the absolute trigger of the alarm at the old due; it then
    // belongs to layout_.alarmAtDue.
    std::optional<QDateTime> movedTrigger_;
    // Indexes in layout_.alarms whose lines have been removed in this write.
    QSet<int> gone_;
};

VtodoWrite written(const VtodoLayout &layout, const TaskFields &old, const QByteArray &bytes, const TaskFields &fields,
                   const QDateTime &now, bool newObject)
{
    FieldsWriter writer(layout, old, now, TimeForm::SystemZone);
    VtodoWrite result{writer.write(fields, newObject), writer.remindedLeftOut(), writer.snoozedLeftOut()};
    // Unchanged bytes were read once already, so there is nothing to check.
    if (result.bytes == bytes)
        return result;
    // Read what was written, as the next sync will: a zone whose rules this
    // object or libical see otherwise than the system would move the due, so
    // such a time goes in UTC instead.
    std::optional<VtodoText> back = VtodoText::read(result.bytes);
    // Compared with what the writer expects, not with the given fields, which may hold blanks, an
    // unreadable due or a reminder that could not be kept.
    bool readsBack = back && back->fields() == writer.expected();
    if (!readsBack && writer.usedSystemZone()) {
        // A fresh writer, because the first one already holds its edits. The layout and the old
        // fields are unchanged, so the second starts from the same object.
        FieldsWriter utcWriter(layout, old, now, TimeForm::Utc);
        result = {utcWriter.write(fields, newObject), utcWriter.remindedLeftOut(), utcWriter.snoozedLeftOut()};
        back = VtodoText::read(result.bytes);
        readsBack = back && back->fields() == utcWriter.expected();
    }
    // The bytes are returned all the same; a mismatch is logged and not reported through the
    // result.
    if (!readsBack)
        qCWarning(lcVtodoText) << "The task" << old.uid << "does not read back as it was written";
    return result;
}

} // namespace

VtodoWrite VtodoText::withFields(const TaskFields &fields, const QDateTime &now) const
{
    prepareLibrary();
    // This object stays as it was. Fields that change nothing give back the same bytes, which a
    // caller can use to see that there is nothing to send.
    return written(*layout_, fields_, bytes_, fields, now, false);
}

VtodoWrite VtodoText::created(const TaskFields &fields, const QDateTime &now)
{
    prepareLibrary();
    // Cleaned the same way as other text, so a uid of nothing but blanks or control characters
    // counts as none and a new one is made.
    QString uid = storedText(fields.uid);
    if (uid.isEmpty())
        uid = QString::fromLatin1(newUid());
    const QByteArray stamp = utcText(now);
    // Just enough of an object to be read. The fields are then added by the same writer that edits
    // existing objects, so there is one set of rules for both.
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:" + QByteArray(kProductId) + "\r\nBEGIN:VTODO\r\n";
    text += ContentLines::folded("UID:" + ContentLines::escapedText(uid), "\r\n");
    text += "DTSTAMP:" + stamp + "\r\nCREATED:" + stamp + "\r\nLAST-MODIFIED:" + stamp + "\r\n";
    text += "END:VTODO\r\nEND:VCALENDAR\r\n";
    std::optional<VtodoText> skeleton = read(text);
    if (!skeleton) {
        qCWarning(lcVtodoText) << "The uid" << uid << "makes no object; the task gets a new one";
        TaskFields renamed = fields;
        renamed.uid = QString::fromLatin1(newUid());
        // The second round starts from a generated uid, which needs no escaping; the other fields
        // go along as given.
        return created(renamed, now);
    }
    // The flag makes the writer state priority and status even at their defaults. A due brings an
    // alarm with it, since the skeleton has neither.
    return written(*skeleton->layout_, skeleton->fields_, skeleton->bytes_, fields, now, true);
}
