#include "store/Recurrence.h"

#include <libical/ical.h>

#include <QStringList>
#include <QTime>

#include <algorithm>
#include <array>
#include <memory>

namespace {

using Frequency = Recurrence::Frequency;
using Outcome = Recurrence::Outcome;
using Parts = Recurrence::Parts;

// How far past the later of the due and now an occurrence is looked for,
// beyond one interval: the rarest rules that still repeat (a Monday that is
// 29 February) come round within it, and one that never yields stops there.
constexpr int kSearchYears = 50;
// libical walks every occurrence from the due on; a due further back than
// this is not stepped.
constexpr int kMaxOverdueYears = 200;
// The rules read fall at most once a day, so a walk over kMaxOverdueYears and
// kSearchYears stays below this; it stops a rule libical steps in place.
constexpr int kMaxSteps = 100'000;

constexpr std::array<const char *, 7> kWeekdayNames{"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
constexpr std::array<const char *, 4> kFrequencyNames{"DAILY", "WEEKLY", "MONTHLY", "YEARLY"};

bool isEmpty(const short *list)
{
    return list[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

bool hasPart(QStringView part, QStringView name)
{
    const qsizetype equals = part.indexOf(u'=');
    return equals >= 0 && part.first(equals).trimmed().compare(name, Qt::CaseInsensitive) == 0;
}

bool isDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The COUNT the text spells, as its digits say: 0 for none, -1 when there are
// two, or its value is no plain number libical reads the same.
int spelledCount(const QList<QStringView> &parts)
{
    int count = 0;
    for (QStringView part : parts) {
        if (!hasPart(part, u"COUNT"))
            continue;
        const QStringView value = part.sliced(part.indexOf(u'=') + 1);
        if (count != 0 || !isDigits(value) || value.size() > 9)
            return -1;
        count = value.toInt();
    }
    return count;
}

// Wall-clock times are held as QDateTime in UTC, which no daylight-saving
// change moves, so that they compare and step as the clock on the wall reads.
QDateTime wallClock(QDate date, QTime time)
{
    return QDateTime(date, time, Qt::UTC);
}

QDateTime wallClock(const QDateTime &time)
{
    // A local time the clock skips is not valid, but still says what it is.
    const QDateTime local = time.isValid() ? time.toLocalTime() : time;
    const QTime clock = local.time();
    return wallClock(local.date(), QTime(clock.hour(), clock.minute(), clock.second()));
}

// The local time a wall-clock time names. One the clock skips as summer time
// begins is taken with the offset from before, as RFC 5545 has it, which
// makes it as much later as the clock jumps: 02:30 comes at 03:30.
QDateTime localTime(const QDateTime &wall)
{
    const QDateTime local(wall.date(), wall.time());
    if (local.isValid())
        return local;
    const int offsetBefore = QDateTime(wall.date().addDays(-1), QTime(12, 0)).offsetFromUtc();
    return QDateTime(wall.date(), wall.time(), Qt::OffsetFromUTC, offsetBefore).toLocalTime();
}

QDateTime wallClock(const icaltimetype &time)
{
    const QDate date(time.year, time.month, time.day);
    return wallClock(date, time.is_date ? QTime(0, 0) : QTime(time.hour, time.minute, time.second));
}

icaltimetype floating(const QDateTime &wall, bool isDate)
{
    // libical's null date has -1 for its time, which its iterator takes for
    // a time of day.
    icaltimetype time = icaltime_null_time();
    time.is_date = isDate;
    time.year = wall.date().year();
    time.month = wall.date().month();
    time.day = wall.date().day();
    if (!isDate) {
        time.hour = wall.time().hour();
        time.minute = wall.time().minute();
        time.second = wall.time().second();
    }
    return time;
}

// The last wall-clock time an UNTIL lets an occurrence have: a day's end for
// a date, local time for UTC.
QDateTime untilWallClock(const icaltimetype &until)
{
    const QDate date(until.year, until.month, until.day);
    if (until.is_date)
        return wallClock(date, QTime(23, 59, 59));
    const QTime time(until.hour, until.minute, until.second);
    if (icaltime_is_utc(until))
        return wallClock(QDateTime(date, time, Qt::UTC));
    return wallClock(date, time);
}

QDateTime addIntervals(const QDateTime &time, icalrecurrencetype_frequency frequency, int count)
{
    switch (frequency) {
    case ICAL_DAILY_RECURRENCE: return time.addDays(count);
    case ICAL_WEEKLY_RECURRENCE: return time.addDays(7 * qint64(count));
    case ICAL_MONTHLY_RECURRENCE: return time.addMonths(count);
    default: return time.addYears(count);
    }
}

Qt::DayOfWeek qtWeekday(icalrecurrencetype_weekday day)
{
    // libical counts from Sunday as 1, Qt from Monday.
    return day == ICAL_SUNDAY_WEEKDAY ? Qt::Sunday : Qt::DayOfWeek(int(day) - 1);
}

// A rule as libical reads it, when the program can step it: daily or rarer,
// the time of day left to the due, and the parts' pairings RFC 5545 allows
// (libical steps some others oddly, such as a weekly BYDAY=2MO).
std::optional<icalrecurrencetype> readRule(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty()
        || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u' ' && c <= u'~'; }))
        return std::nullopt;
    // libical stops at an empty part and takes what came before for the whole
    // rule; only the one a closing ';' leaves is harmless.
    const QList<QStringView> parts = text.split(u';');
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i].isEmpty())
            return std::nullopt;
    }
    const QByteArray latin1 = text.toLatin1();
    icalrecurrencetype rule = icalrecurrencetype_from_string(latin1.constData());
    if (rule.rscale) {
        // Other calendars than the Gregorian are not offered.
        icalmemory_free_buffer(rule.rscale);
        return std::nullopt;
    }
    if (rule.freq < ICAL_DAILY_RECURRENCE || rule.freq > ICAL_YEARLY_RECURRENCE)
        return std::nullopt;
    if (!isEmpty(rule.by_second) || !isEmpty(rule.by_minute) || !isEmpty(rule.by_hour)
        || rule.skip != ICAL_SKIP_OMIT)
        return std::nullopt;
    // libical 3.0 reads out of bounds and skips weeks with BYWEEKNO.
    if (!isEmpty(rule.by_week_no))
        return std::nullopt;
    const bool yearly = rule.freq == ICAL_YEARLY_RECURRENCE;
    if ((rule.freq == ICAL_WEEKLY_RECURRENCE && !isEmpty(rule.by_month_day)) || (!yearly && !isEmpty(rule.by_year_day)))
        return std::nullopt;
    const bool daysInPeriod = rule.freq == ICAL_MONTHLY_RECURRENCE || yearly;
    for (int i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        if (icalrecurrencetype_day_position(rule.by_day[i]) != 0 && !daysInPeriod)
            return std::nullopt;
    }
    // The COUNT is lowered in the text itself, so the text must say what
    // libical read.
    if (spelledCount(parts) != rule.count)
        return std::nullopt;
    if (!icaltime_is_null_time(rule.until)) {
        const icaltimetype &until = rule.until;
        if (!QDate(until.year, until.month, until.day).isValid()
            || (!until.is_date && !QTime(until.hour, until.minute, until.second).isValid()))
            return std::nullopt;
    }
    return rule;
}

std::optional<Parts> editorParts(const icalrecurrencetype &rule)
{
    if (!isEmpty(rule.by_month_day) || !isEmpty(rule.by_year_day) || !isEmpty(rule.by_month)
        || !isEmpty(rule.by_set_pos))
        return std::nullopt;
    Parts parts;
    parts.frequency = Frequency(rule.freq - ICAL_DAILY_RECURRENCE);
    parts.interval = rule.interval;
    for (int i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        if (rule.freq != ICAL_WEEKLY_RECURRENCE || icalrecurrencetype_day_position(rule.by_day[i]) != 0)
            return std::nullopt;
        const Qt::DayOfWeek day = qtWeekday(icalrecurrencetype_day_day_of_week(rule.by_day[i]));
        if (!parts.weekdays.contains(day))
            parts.weekdays.append(day);
    }
    std::sort(parts.weekdays.begin(), parts.weekdays.end());
    // The week's first day tells which days are one week only when weeks are
    // skipped; the editor's weeks begin on Monday.
    if (rule.interval > 1 && !parts.weekdays.isEmpty() && rule.week_start != ICAL_MONDAY_WEEKDAY)
        return std::nullopt;
    if (rule.count > 0) {
        parts.end = Parts::End::AfterTimes;
        parts.times = rule.count;
    } else if (!icaltime_is_null_time(rule.until)) {
        const QDateTime last = untilWallClock(rule.until);
        if (last.time() != QTime(23, 59, 59))
            return std::nullopt;
        parts.end = Parts::End::OnDate;
        parts.lastDay = last.date();
    }
    return parts;
}

std::optional<Recurrence::Preset> presetOf(const Parts &parts)
{
    using Preset = Recurrence::Preset;
    if (parts.interval != 1 || parts.end != Parts::End::Never)
        return std::nullopt;
    const QList<Qt::DayOfWeek> workdays{Qt::Monday, Qt::Tuesday, Qt::Wednesday, Qt::Thursday, Qt::Friday};
    switch (parts.frequency) {
    case Frequency::Daily: return Preset::EveryDay;
    case Frequency::Weekly:
        if (parts.weekdays.isEmpty())
            return Preset::EveryWeek;
        if (parts.weekdays == workdays)
            return Preset::EveryWeekday;
        return std::nullopt;
    case Frequency::Monthly: return Preset::EveryMonth;
    case Frequency::Yearly: return Preset::EveryYear;
    }
    return std::nullopt;
}

// The text with only its COUNT's digits changed.
QString withCount(const QString &text, int count)
{
    QStringList parts = text.split(u';');
    for (QString &part : parts) {
        if (!hasPart(part, u"COUNT"))
            continue;
        const qsizetype from = part.indexOf(u'=') + 1;
        qsizetype to = from;
        while (to < part.size() && part[to] >= u'0' && part[to] <= u'9')
            ++to;
        part.replace(from, to - from, QString::number(count));
    }
    return parts.join(u';');
}

struct Walk {
    Outcome outcome = Outcome::CannotStep;
    QDateTime occurrence; // Moved: wall-clock time
    int countLeft = 0; // Moved: the rule's COUNT from the occurrence on, 0 without one
};

Walk stopped(Outcome outcome)
{
    Walk walk;
    walk.outcome = outcome;
    return walk;
}

template <typename When>
Recurrence::Step<When> notMoved(Outcome outcome)
{
    Recurrence::Step<When> step;
    step.outcome = outcome;
    return step;
}

// Steps `rule` from `start` (a wall-clock time, or a day at 00:00) to its
// first occurrence after `start` that `isLater` takes. COUNT and UNTIL are
// applied here rather than by libical: its iterator cannot take up a COUNT
// rule part way, and compares a UTC UNTIL with floating times as if they
// were UTC. libical is given an UNTIL of its own, the rule's or the search's
// end, which also stops its search inside one step for a rule that never
// yields.
template <typename IsLater>
Walk walk(icalrecurrencetype rule, const QDateTime &start, const QDateTime &latest, bool isDate, IsLater isLater)
{
    if (!start.isValid() || !latest.isValid() || start.addYears(kMaxOverdueYears) < latest)
        return {};
    std::optional<QDateTime> until;
    if (!icaltime_is_null_time(rule.until)) {
        until = untilWallClock(rule.until);
        if (isDate)
            until = wallClock(until->date(), QTime(0, 0));
    }
    const QDateTime searchEnd = addIntervals(latest.addYears(kSearchYears), rule.freq, rule.interval);
    const bool endsAtUntil = until && *until <= searchEnd;
    const int count = rule.count;
    rule.count = 0;
    rule.until = floating(endsAtUntil ? *until : searchEnd, isDate);
    const std::unique_ptr<icalrecur_iterator, decltype(&icalrecur_iterator_free)> iterator(
        icalrecur_iterator_new(rule, floating(start, isDate)), &icalrecur_iterator_free);
    if (!iterator)
        return {};
    int passed = 1; // the current due
    QDateTime previous;
    for (int step = 0; step < kMaxSteps; ++step) {
        if (count > 0 && passed >= count)
            return stopped(Outcome::Ended);
        const icaltimetype next = icalrecur_iterator_next(iterator.get());
        if (icaltime_is_null_time(next))
            return stopped(endsAtUntil ? Outcome::Ended : Outcome::CannotStep);
        const QDateTime occurrence = wallClock(next);
        // libical gives a day named twice (BYDAY=MO,MO) twice.
        if (previous.isValid() && occurrence == previous)
            continue;
        if (!occurrence.isValid() || (previous.isValid() && occurrence < previous))
            return {};
        previous = occurrence;
        if (until && occurrence > *until)
            return stopped(Outcome::Ended);
        if (occurrence <= start)
            continue;
        if (isLater(occurrence))
            return {Outcome::Moved, occurrence, count > 0 ? count - passed : 0};
        ++passed;
    }
    return {};
}

} // namespace

std::optional<Recurrence> Recurrence::read(QStringView text)
{
    const std::optional<icalrecurrencetype> rule = readRule(text);
    if (!rule)
        return std::nullopt;
    Recurrence recurrence;
    recurrence.text_ = text.toString();
    recurrence.frequency_ = Frequency(rule->freq - ICAL_DAILY_RECURRENCE);
    recurrence.interval_ = rule->interval;
    recurrence.parts_ = editorParts(*rule);
    if (recurrence.parts_)
        recurrence.preset_ = presetOf(*recurrence.parts_);
    return recurrence;
}

Recurrence Recurrence::fromPreset(Preset preset)
{
    switch (preset) {
    case Preset::EveryDay: return *read(u"FREQ=DAILY");
    case Preset::EveryWeekday: return *read(u"FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR");
    case Preset::EveryWeek: return *read(u"FREQ=WEEKLY");
    case Preset::EveryMonth: return *read(u"FREQ=MONTHLY");
    case Preset::EveryYear: break;
    }
    return *read(u"FREQ=YEARLY");
}

std::optional<Recurrence> Recurrence::fromParts(const Parts &parts)
{
    const int frequency = int(parts.frequency);
    if (frequency < 0 || frequency >= int(kFrequencyNames.size()) || parts.interval < 1
        || (parts.frequency != Frequency::Weekly && !parts.weekdays.isEmpty()))
        return std::nullopt;
    QString text = QStringLiteral("FREQ=") + QLatin1String(kFrequencyNames[frequency]);
    if (parts.interval != 1)
        text += QStringLiteral(";INTERVAL=") + QString::number(parts.interval);
    QList<Qt::DayOfWeek> weekdays = parts.weekdays;
    std::sort(weekdays.begin(), weekdays.end());
    weekdays.erase(std::unique(weekdays.begin(), weekdays.end()), weekdays.end());
    QStringList names;
    for (Qt::DayOfWeek day : weekdays) {
        if (day < Qt::Monday || day > Qt::Sunday)
            return std::nullopt;
        names.append(QLatin1String(kWeekdayNames[day - Qt::Monday]));
    }
    if (!names.isEmpty())
        text += QStringLiteral(";BYDAY=") + names.join(u',');
    switch (parts.end) {
    case Parts::End::Never: break;
    case Parts::End::OnDate:
        if (!parts.lastDay.isValid() || parts.lastDay.year() < 1 || parts.lastDay.year() > 9999)
            return std::nullopt;
        // The day's end, local time.
        text += QStringLiteral(";UNTIL=") + parts.lastDay.toString(QStringLiteral("yyyyMMdd'T235959'"));
        break;
    case Parts::End::AfterTimes:
        if (parts.times < 1)
            return std::nullopt;
        text += QStringLiteral(";COUNT=") + QString::number(parts.times);
        break;
    }
    return read(text);
}

Recurrence::Step<QDateTime> Recurrence::next(const QDateTime &due, const QDateTime &now) const
{
    const std::optional<icalrecurrencetype> rule = readRule(text_);
    const QDateTime start = wallClock(due);
    if (!rule || !start.isValid() || !now.isValid())
        return {};
    const Walk found = walk(*rule, start, std::max(start, wallClock(now)), false,
                            [&now](const QDateTime &wall) { return localTime(wall) > now; });
    if (found.outcome != Outcome::Moved)
        return notMoved<QDateTime>(found.outcome);
    return {Outcome::Moved, localTime(found.occurrence),
            found.countLeft > 0 ? withCount(text_, found.countLeft) : text_};
}

Recurrence::Step<QDate> Recurrence::next(QDate day, const QDateTime &now) const
{
    const std::optional<icalrecurrencetype> rule = readRule(text_);
    if (!rule || !day.isValid() || !now.isValid())
        return {};
    const QDate today = now.toLocalTime().date();
    const QDateTime start = wallClock(day, QTime(0, 0));
    const Walk found = walk(*rule, start, std::max(start, wallClock(today, QTime(0, 0))), true,
                            [today](const QDateTime &wall) { return wall.date() > today; });
    if (found.outcome != Outcome::Moved)
        return notMoved<QDate>(found.outcome);
    return {Outcome::Moved, found.occurrence.date(),
            found.countLeft > 0 ? withCount(text_, found.countLeft) : text_};
}
