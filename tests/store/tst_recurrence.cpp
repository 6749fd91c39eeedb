/*
 * Checks how Recurrence turns rule texts into steps for a repeating task and into the fields of an
 * editor. Most tests are data tables: a row gives a rule as text, the test function reads it and
 * compares the frequency, preset and parts, or calls next() with a due and the current time and
 * compares the outcome, the new due and the rule to keep. Times depend on the process-wide TZ
 * variable, so init() sets it before each row, and tests with a zone column set it again before
 * they make any local time.
 */
#include "store/Recurrence.h"

#include <QTest>

#include <ctime>

using Frequency = Recurrence::Frequency;
using Outcome = Recurrence::Outcome;
using Parts = Recurrence::Parts;
using Preset = Recurrence::Preset;

// QtTest stores the values of a data column by their meta type, so these types have to be known to
// it before a table can hold them.
Q_DECLARE_METATYPE(Recurrence::Outcome)
Q_DECLARE_METATYPE(Recurrence::Parts)
Q_DECLARE_METATYPE(std::optional<Recurrence::Parts>)
Q_DECLARE_METATYPE(std::optional<Recurrence::Preset>)

char *toString(const Recurrence::Parts &parts)
{
    // Days appear as Qt's numbers, Monday 1 to Sunday 7, so a failed comparison also shows the
    // order of the list.
    QStringList days;
    for (Qt::DayOfWeek day : parts.weekdays)
        days.append(QString::number(day));
    const QString text = QStringLiteral("frequency %1, interval %2, weekdays [%3], end %4, last day %5, times %6")
                             .arg(int(parts.frequency))
                             .arg(parts.interval)
                             .arg(days.join(u','))
                             .arg(int(parts.end))
                             .arg(parts.lastDay.toString(Qt::ISODate))
                             .arg(parts.times);
    // QtTest frees the text with delete[], which is what qstrdup's allocation needs.
    return qstrdup(text.toUtf8().constData());
}

namespace {

constexpr const char *kZone = "Europe/Berlin";

// The variable alone is not enough: tzset makes the C library take up the new value. Both are
// process-wide, so a zone set here holds until the next call.
void useZone(const char *zone)
{
    qputenv("TZ", zone);
    tzset();
}

// Local wall-clock time, "yyyy-MM-dd HH:mm", made in the zone in use; not
// valid for a time the clock skips.
QDateTime local(const QString &text)
{
    // The text needs its space, because parts[1] is read unchecked. Rows without a next due leave
    // that column empty, and their tests return before they would pass it here.
    const QStringList parts = text.split(u' ');
    return QDateTime(QDate::fromString(parts[0], Qt::ISODate), QTime::fromString(parts[1], QStringLiteral("HH:mm")));
}

QDate day(const QString &text)
{
    return QDate::fromString(text, Qt::ISODate);
}

// The end fields keep their defaults, which stand for a rule without an end; endingOn and
// endingAfter set one on a copy.
Parts parts(Frequency frequency, int interval = 1, QList<Qt::DayOfWeek> weekdays = {})
{
    Parts parts;
    parts.frequency = frequency;
    parts.interval = interval;
    parts.weekdays = weekdays;
    return parts;
}

// Works on its own copy, so calls can be nested around parts() inside a data row.
Parts endingOn(Parts parts, QDate lastDay)
{
    parts.end = Parts::End::OnDate;
    parts.lastDay = lastDay;
    return parts;
}

Parts endingAfter(Parts parts, int times)
{
    parts.end = Parts::End::AfterTimes;
    parts.times = times;
    return parts;
}

// Monday first, the order in which a rule's weekdays are expected back whatever order its text
// has.
const QList<Qt::DayOfWeek> kWorkdays{Qt::Monday, Qt::Tuesday, Qt::Wednesday, Qt::Thursday, Qt::Friday};

} // namespace

// A task's repeat rule: which texts are rules the program steps, what the
// dialog shows of them, and the due a completed task comes back at.
class TestRecurrence : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();

    void reads_data();
    void reads();
    void unreadableTexts_data();
    void unreadableTexts();
    void buildsFromParts_data();
    void buildsFromParts();
    void refusesPartsThatMakeNoRule_data();
    void refusesPartsThatMakeNoRule();
    void presetsReadBack();

    void movesOn_data();
    void movesOn();
    void keepsTheWallClockAcrossDaylightSaving_data();
    void keepsTheWallClockAcrossDaylightSaving();
    void movesWholeDays_data();
    void movesWholeDays();
    void countRunsOut();
    void dueInUtcSteppedInLocalTime();

private:
    // Read when the test object is made, before the first init() overwrites the variable;
    // cleanupTestCase() puts it back.
    QByteArray zone_ = qgetenv("TZ");
};

// QtTest calls this before each test function and again before each data row, so a row that
// switched to Auckland does not pass its zone on to the next test.
void TestRecurrence::init()
{
    useZone(kZone);
}

// qgetenv gives an empty array for a variable that is not set, so an empty zone_ means removing TZ
// rather than setting it to nothing.
void TestRecurrence::cleanupTestCase()
{
    if (zone_.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone_);
    tzset();
}

// An empty preset means that no ready-made choice matches the rule. Empty parts mean that the rule
// can be read but the editor's fields cannot express it.
void TestRecurrence::reads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Frequency>("frequency");
    QTest::addColumn<int>("interval");
    QTest::addColumn<std::optional<Preset>>("preset");
    QTest::addColumn<std::optional<Parts>>("parts");
    using std::nullopt;
    // Left empty on purpose in the rows below: the rule is accepted, its frequency and interval
    // are known, and parts() has nothing to give.
    const std::optional<Parts> custom;
    QTest::newRow("every day") << "FREQ=DAILY" << Frequency::Daily << 1 << std::optional(Preset::EveryDay)
                               << std::optional(parts(Frequency::Daily));
    QTest::newRow("every weekday") << "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR" << Frequency::Weekly << 1
                                   << std::optional(Preset::EveryWeekday)
                                   << std::optional(parts(Frequency::Weekly, 1, kWorkdays));
    // The days come back from Monday to Friday although the text lists them backwards; the text
    // itself must stay as it was written.
    QTest::newRow("weekdays in any order") << "FREQ=WEEKLY;BYDAY=FR,TH,WE,TU,MO" << Frequency::Weekly << 1
                                           << std::optional(Preset::EveryWeekday)
                                           << std::optional(parts(Frequency::Weekly, 1, kWorkdays));
    QTest::newRow("every week") << "FREQ=WEEKLY" << Frequency::Weekly << 1 << std::optional(Preset::EveryWeek)
                                << std::optional(parts(Frequency::Weekly));
    QTest::newRow("any letter case") << "freq=weekly" << Frequency::Weekly << 1 << std::optional(Preset::EveryWeek)
                                     << std::optional(parts(Frequency::Weekly));
    QTest::newRow("every month") << "FREQ=MONTHLY" << Frequency::Monthly << 1 << std::optional(Preset::EveryMonth)
                                 << std::optional(parts(Frequency::Monthly));
    QTest::newRow("every year") << "FREQ=YEARLY" << Frequency::Yearly << 1 << std::optional(Preset::EveryYear)
                                << std::optional(parts(Frequency::Yearly));
    // With an interval of 1 every week counts, so it makes no difference on which day a week
    // begins and the rule still matches the preset.
    QTest::newRow("week start of no weight") << "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR;WKST=SU" << Frequency::Weekly << 1
                                             << std::optional(Preset::EveryWeekday)
                                             << std::optional(parts(Frequency::Weekly, 1, kWorkdays));
    QTest::newRow("every two weeks on days") << "FREQ=WEEKLY;INTERVAL=2;BYDAY=WE,MO" << Frequency::Weekly << 2
                                             << std::optional<Preset>()
                                             << std::optional(parts(Frequency::Weekly, 2, {Qt::Monday, Qt::Wednesday}));
    // Qt numbers Sunday 7, so it sorts after Monday even where the text names it first.
    QTest::newRow("Sunday comes last") << "FREQ=WEEKLY;BYDAY=SU,MO" << Frequency::Weekly << 1 << std::optional<Preset>()
                                       << std::optional(parts(Frequency::Weekly, 1, {Qt::Monday, Qt::Sunday}));
    QTest::newRow("every three days") << "FREQ=DAILY;INTERVAL=3" << Frequency::Daily << 3 << std::optional<Preset>()
                                      << std::optional(parts(Frequency::Daily, 3));
    // An end rules out a preset: the same rule without COUNT is EveryYear, with it only the parts
    // describe it.
    QTest::newRow("count") << "FREQ=YEARLY;COUNT=5" << Frequency::Yearly << 1 << std::optional<Preset>()
                           << std::optional(endingAfter(parts(Frequency::Yearly), 5));
    QTest::newRow("until the day's end") << "FREQ=MONTHLY;UNTIL=20271231T235959" << Frequency::Monthly << 1
                                         << std::optional<Preset>()
                                         << std::optional(endingOn(parts(Frequency::Monthly), QDate(2027, 12, 31)));
    // A bare date and 23:59:59 on that date give the same last day, so both can be shown as one
    // date in the editor.
    QTest::newRow("until a date") << "FREQ=MONTHLY;UNTIL=20271231" << Frequency::Monthly << 1
                                  << std::optional<Preset>()
                                  << std::optional(endingOn(parts(Frequency::Monthly), QDate(2027, 12, 31)));
    // 23:59:59 in Berlin's winter.
    QTest::newRow("until the day's end in UTC")
        << "FREQ=MONTHLY;UNTIL=20271231T225959Z" << Frequency::Monthly << 1 << std::optional<Preset>()
        << std::optional(endingOn(parts(Frequency::Monthly), QDate(2027, 12, 31)));
    // The end falls in the middle of a day. Shown as a last day it would admit dues after noon, so
    // parts() stays empty instead of changing the meaning.
    QTest::newRow("until noon") << "FREQ=MONTHLY;UNTIL=20271231T120000" << Frequency::Monthly << 1
                                << std::optional<Preset>() << custom;
    QTest::newRow("day of the month") << "FREQ=MONTHLY;BYMONTHDAY=15" << Frequency::Monthly << 1
                                      << std::optional<Preset>() << custom;
    QTest::newRow("first Monday") << "FREQ=MONTHLY;BYDAY=MO;BYSETPOS=1" << Frequency::Monthly << 1
                                  << std::optional<Preset>() << custom;
    QTest::newRow("last Friday") << "FREQ=MONTHLY;BYDAY=-1FR" << Frequency::Monthly << 1 << std::optional<Preset>()
                                 << custom;
    // Weekdays go with a weekly frequency in the parts; the same BYDAY in a daily rule can be
    // stepped but not shown.
    QTest::newRow("daily on a weekday") << "FREQ=DAILY;BYDAY=MO" << Frequency::Daily << 1 << std::optional<Preset>()
                                        << custom;
    // With an interval of 2 the week start decides which days fall into the same counted week. The
    // parts have no place for it, so they must not be offered as if it were the default.
    QTest::newRow("weeks from Sunday") << "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TH;WKST=SU" << Frequency::Weekly << 2
                                       << std::optional<Preset>() << custom;
    QTest::newRow("in a month") << "FREQ=YEARLY;BYMONTH=3" << Frequency::Yearly << 1 << std::optional<Preset>()
                                << custom;
    // Read and kept; stepping it finds nothing.
    QTest::newRow("never") << "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30" << Frequency::Yearly << 1
                           << std::optional<Preset>() << custom;
    // One semicolon at the end is tolerated, unlike an empty part in the middle, which
    // unreadableTexts expects to be refused.
    QTest::newRow("closing semicolon") << "FREQ=DAILY;" << Frequency::Daily << 1 << std::optional(Preset::EveryDay)
                                       << std::optional(parts(Frequency::Daily));
}

void TestRecurrence::reads()
{
    QFETCH(QString, text);
    QFETCH(Frequency, frequency);
    QFETCH(int, interval);
    QFETCH(std::optional<Preset>, preset);
    QFETCH(std::optional<Parts>, parts);
    const std::optional<Recurrence> recurrence = Recurrence::read(text);
    QVERIFY(recurrence);
    // The text comes back exactly as given, lower case, day order and closing semicolon included,
    // so reading a rule does not rewrite it.
    QCOMPARE(recurrence->text(), text);
    QCOMPARE(recurrence->frequency(), frequency);
    QCOMPARE(recurrence->interval(), interval);
    QCOMPARE(recurrence->preset(), preset);
    // Compared before the values, so that the dereference below is reached only when both sides
    // hold parts.
    QCOMPARE(recurrence->parts().has_value(), parts.has_value());
    if (parts)
        QCOMPARE(*recurrence->parts(), *parts);
}

// Each row must be refused as a whole. A text read only in part would give a task a different
// rhythm from the one written.
void TestRecurrence::unreadableTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("words") << "every week";
    QTest::newRow("no frequency") << "INTERVAL=2";
    // Frequencies shorter than a day are refused, and so are the parts that name hours or minutes,
    // since a step moves by whole days and keeps the due's time.
    QTest::newRow("hourly") << "FREQ=HOURLY";
    QTest::newRow("minutely") << "FREQ=MINUTELY;INTERVAL=30";
    QTest::newRow("secondly") << "FREQ=SECONDLY";
    QTest::newRow("at hours") << "FREQ=DAILY;BYHOUR=9,17";
    QTest::newRow("at minutes") << "FREQ=DAILY;BYMINUTE=30";
    QTest::newRow("unknown part") << "FREQ=WEEKLY;X-COLOUR=RED";
    // An interval of 0 would have no next occurrence to move to.
    QTest::newRow("interval 0") << "FREQ=DAILY;INTERVAL=0";
    QTest::newRow("count 0") << "FREQ=DAILY;COUNT=0";
    // iCalendar allows COUNT or UNTIL in a rule, not both.
    QTest::newRow("count and until") << "FREQ=DAILY;COUNT=2;UNTIL=20270101";
    QTest::newRow("two frequencies") << "FREQ=DAILY;FREQ=WEEKLY";
    // libical would stop at the empty part and lose the COUNT.
    QTest::newRow("empty part") << "FREQ=WEEKLY;;COUNT=3";
    // The number must be digits to its end; taking the leading 3 would accept a damaged text.
    QTest::newRow("count with letters") << "FREQ=WEEKLY;COUNT=3x";
    // Larger than a 32-bit int can hold, so the value has to be refused and not wrapped or cut to
    // some other count.
    QTest::newRow("count too large") << "FREQ=WEEKLY;COUNT=99999999999";
    QTest::newRow("numbered day of a week") << "FREQ=WEEKLY;BYDAY=2MO";
    QTest::newRow("week number, daily") << "FREQ=DAILY;BYWEEKNO=3";
    // libical 3.0 skips weeks with it, and reads out of bounds.
    QTest::newRow("week number") << "FREQ=YEARLY;BYWEEKNO=20;BYDAY=MO";
    QTest::newRow("day of the month, weekly") << "FREQ=WEEKLY;BYMONTHDAY=3";
    // February 2027 has 28 days. The date must not roll over into March.
    QTest::newRow("no such day") << "FREQ=DAILY;UNTIL=20270230";
    QTest::newRow("no such time") << "FREQ=DAILY;UNTIL=20270201T250000";
    QTest::newRow("other calendar") << "RSCALE=HEBREW;FREQ=YEARLY;BYMONTH=5L";
    QTest::newRow("whole property") << "RRULE:FREQ=WEEKLY";
    // The two bytes are one letter in UTF-8, an O with dots, so the day only resembles MO.
    QTest::newRow("not ASCII") << QString::fromUtf8("FREQ=WEEKLY;BYDAY=M\xc3\x96");
    // A conversion to a C string would end at the NUL and leave a valid FREQ=DAILY. The part
    // behind it must still be seen and the text refused.
    QTest::newRow("NUL") << QStringLiteral("FREQ=DAILY") + QChar(0) + QStringLiteral(";BYHOUR=9");
}

void TestRecurrence::unreadableTexts()
{
    QFETCH(QString, text);
    QVERIFY(!Recurrence::read(text));
}

// An interval of 1 is left out of the text and a larger one is written, as the first two rows
// show.
void TestRecurrence::buildsFromParts_data()
{
    QTest::addColumn<Parts>("parts");
    QTest::addColumn<QString>("text");
    QTest::newRow("daily") << parts(Frequency::Daily) << "FREQ=DAILY";
    // Wednesday is given twice and before Monday; the text must name each day once, in week order.
    QTest::newRow("every two weeks, days in any order")
        << parts(Frequency::Weekly, 2, {Qt::Wednesday, Qt::Monday, Qt::Wednesday})
        << "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE";
    QTest::newRow("Sundays five times") << endingAfter(parts(Frequency::Weekly, 1, {Qt::Sunday}), 5)
                                        << "FREQ=WEEKLY;BYDAY=SU;COUNT=5";
    // The last day is written as its final second in local time, so a due at any hour of that day
    // still belongs to the rule.
    QTest::newRow("monthly to a day") << endingOn(parts(Frequency::Monthly), QDate(2027, 12, 31))
                                      << "FREQ=MONTHLY;UNTIL=20271231T235959";
    QTest::newRow("every part") << endingOn(parts(Frequency::Weekly, 3, kWorkdays), QDate(2030, 1, 2))
                                << "FREQ=WEEKLY;INTERVAL=3;BYDAY=MO,TU,WE,TH,FR;UNTIL=20300102T235959";
    QTest::newRow("every three years") << parts(Frequency::Yearly, 3) << "FREQ=YEARLY;INTERVAL=3";
}

void TestRecurrence::buildsFromParts()
{
    QFETCH(Parts, parts);
    QFETCH(QString, text);
    const std::optional<Recurrence> recurrence = Recurrence::fromParts(parts);
    QVERIFY(recurrence);
    QCOMPARE(recurrence->text(), text);
    // The editor shows what it made, the days in order.
    Parts shown = parts;
    // unique drops only neighbours that are equal, so the sort has to come first: Wednesday,
    // Monday, Wednesday becomes Monday, Wednesday, Wednesday and then Monday, Wednesday.
    std::sort(shown.weekdays.begin(), shown.weekdays.end());
    shown.weekdays.erase(std::unique(shown.weekdays.begin(), shown.weekdays.end()), shown.weekdays.end());
    QVERIFY(recurrence->parts());
    QCOMPARE(*recurrence->parts(), shown);
}

// Values that an editor could hand over but that have no rule text. fromParts must give nothing
// for them instead of correcting them silently.
void TestRecurrence::refusesPartsThatMakeNoRule_data()
{
    QTest::addColumn<Parts>("parts");
    QTest::newRow("interval 0") << parts(Frequency::Daily, 0);
    // libical 3.0 keeps the interval in a short, which ends at 32767, so 40000 would not survive.
    QTest::newRow("interval beyond libical's") << parts(Frequency::Daily, 40000);
    QTest::newRow("weekdays, monthly") << parts(Frequency::Monthly, 1, {Qt::Monday});
    QTest::newRow("no times") << endingAfter(parts(Frequency::Daily), 0);
    // A default QDate is null, so there is no day to write after UNTIL.
    QTest::newRow("no last day") << endingOn(parts(Frequency::Daily), QDate());
}

void TestRecurrence::refusesPartsThatMakeNoRule()
{
    QFETCH(Parts, parts);
    QVERIFY(!Recurrence::fromParts(parts));
}

void TestRecurrence::presetsReadBack()
{
    const QList<std::pair<Preset, QString>> presets{
        {Preset::EveryDay, "FREQ=DAILY"},
        {Preset::EveryWeekday, "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"},
        {Preset::EveryWeek, "FREQ=WEEKLY"},
        {Preset::EveryMonth, "FREQ=MONTHLY"},
        {Preset::EveryYear, "FREQ=YEARLY"},
    };
    // Goes both ways for each preset: from the preset to its exact text, then from the rule back
    // to the same preset.
    for (const auto &[preset, text] : presets) {
        const Recurrence recurrence = Recurrence::fromPreset(preset);
        QCOMPARE(recurrence.text(), text);
        QCOMPARE(recurrence.preset(), std::optional(preset));
    }
}

// The next due is the first occurrence later than both the old due and now, at the old due's time
// of day. Moved carries a new due and rule, Ended means that UNTIL or COUNT leaves no occurrence,
// and CannotStep means that the search found none and gave up.
void TestRecurrence::movesOn_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("now");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("nextRule"); // empty: the rule as it was
    const QByteArray berlin = kZone;
    const Outcome moved = Outcome::Moved;
    const Outcome ended = Outcome::Ended;
    const Outcome stuck = Outcome::CannotStep;
    QTest::newRow("daily") << berlin << "FREQ=DAILY" << "2026-05-04 09:00" << "2026-05-04 10:00" << moved
                           << "2026-05-05 09:00" << "";
    // Completed an hour early, the task still moves past its own due: the result is a week after 4
    // May, not 4 May again.
    QTest::newRow("weekly, completed before it came") << berlin << "FREQ=WEEKLY" << "2026-05-04 09:00"
                                                      << "2026-05-04 08:00" << moved << "2026-05-11 09:00" << "";
    // An occurrence at the very minute of now counts as past, so 11 May 09:00 is passed over for
    // 18 May.
    QTest::newRow("weekly, now at the next") << berlin << "FREQ=WEEKLY" << "2026-05-04 09:00" << "2026-05-11 09:00"
                                             << moved << "2026-05-18 09:00" << "";
    QTest::newRow("weekday, Friday to Monday") << berlin << "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR" << "2026-05-08 09:00"
                                               << "2026-05-08 12:00" << moved << "2026-05-11 09:00" << "";
    // The due lies off the rule, on a Saturday. The step goes to the rule's next day, Monday 11
    // May, and keeps 18:30.
    QTest::newRow("weekday, from a Saturday") << berlin << "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR" << "2026-05-09 18:30"
                                              << "2026-05-09 19:00" << moved << "2026-05-11 18:30" << "";
    // Months without a 31st are left out and not shortened to their last day, so January leads
    // straight to March.
    QTest::newRow("monthly on the 31st skips February") << berlin << "FREQ=MONTHLY" << "2026-01-31 09:00"
                                                        << "2026-01-31 10:00" << moved << "2026-03-31 09:00" << "";
    QTest::newRow("monthly on the 31st skips April") << berlin << "FREQ=MONTHLY" << "2026-03-31 09:00"
                                                     << "2026-03-31 10:00" << moved << "2026-05-31 09:00" << "";
    QTest::newRow("yearly on 29 February") << berlin << "FREQ=YEARLY" << "2028-02-29 07:15" << "2028-02-29 10:00"
                                           << moved << "2032-02-29 07:15" << "";
    QTest::newRow("every two days") << berlin << "FREQ=DAILY;INTERVAL=2" << "2026-05-04 09:00" << "2026-05-04 10:00"
                                    << moved << "2026-05-06 09:00" << "";
    QTest::newRow("every two weeks, Monday to Thursday")
        << berlin << "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TH" << "2026-05-04 09:00" << "2026-05-04 10:00" << moved
        << "2026-05-07 09:00" << "";
    // The week of 4 May counts and the week of 11 May is left out, so Thursday 7 May leads to
    // Monday 18 May. In the row above, Thursday is still in the same week as the due.
    QTest::newRow("every two weeks, Thursday to Monday")
        << berlin << "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TH" << "2026-05-07 09:00" << "2026-05-07 10:00" << moved
        << "2026-05-18 09:00" << "";
    QTest::newRow("last Friday") << berlin << "FREQ=MONTHLY;BYDAY=-1FR" << "2026-05-29 09:00" << "2026-05-29 10:00"
                                 << moved << "2026-06-26 09:00" << "";
    // The leap days of 2028, 2032, 2036 and 2040 fall on other weekdays, so the search has to
    // reach 18 years ahead before it gives up.
    QTest::newRow("a Monday on 29 February") << berlin << "FREQ=YEARLY;BYDAY=MO;BYMONTH=2;BYMONTHDAY=29"
                                             << "2026-01-31 09:00" << "2026-01-31 10:00" << moved
                                             << "2044-02-29 09:00" << "";
    // Missed occurrences are not made up one by one: 2, 3 and 4 May at 09:00 are over by 10:00 on
    // 4 May, so one step lands on 5 May. In the next row now is 08:00, so 4 May itself is still to
    // come.
    QTest::newRow("overdue by days") << berlin << "FREQ=DAILY" << "2026-05-01 09:00" << "2026-05-04 10:00" << moved
                                     << "2026-05-05 09:00" << "";
    QTest::newRow("overdue by days, before today's") << berlin << "FREQ=DAILY" << "2026-05-01 09:00"
                                                     << "2026-05-04 08:00" << moved << "2026-05-04 09:00" << "";
    // Some 36,500 daily occurrences are passed in one step. Three times that many, in the next
    // row, is beyond the search, and the outcome is CannotStep although the rule has a next day.
    QTest::newRow("overdue by a century") << berlin << "FREQ=DAILY" << "1926-05-01 09:00" << "2026-05-04 10:00"
                                          << moved << "2026-05-05 09:00" << "";
    QTest::newRow("overdue by three centuries") << berlin << "FREQ=DAILY" << "1726-05-01 09:00"
                                                << "2026-05-04 10:00" << stuck << "" << "";
    QTest::newRow("until passed") << berlin << "FREQ=WEEKLY;UNTIL=20260510T235959" << "2026-05-04 09:00"
                                  << "2026-05-04 10:00" << ended << "" << "";
    // UNTIL is inclusive: an occurrence at exactly that time still comes.
    QTest::newRow("until the next") << berlin << "FREQ=WEEKLY;UNTIL=20260511T090000" << "2026-05-04 09:00"
                                    << "2026-05-04 10:00" << moved << "2026-05-11 09:00" << "";
    QTest::newRow("until the next's day") << berlin << "FREQ=WEEKLY;UNTIL=20260511" << "2026-05-04 09:00"
                                          << "2026-05-04 10:00" << moved << "2026-05-11 09:00" << "";
    QTest::newRow("until the day before") << berlin << "FREQ=WEEKLY;UNTIL=20260510" << "2026-05-04 09:00"
                                          << "2026-05-04 10:00" << ended << "" << "";
    // 09:00 in Berlin's summer is 07:00 UTC.
    QTest::newRow("until the next in UTC") << berlin << "FREQ=WEEKLY;UNTIL=20260511T070000Z" << "2026-05-04 09:00"
                                           << "2026-05-04 10:00" << moved << "2026-05-11 09:00" << "";
    QTest::newRow("until before the next in UTC") << berlin << "FREQ=WEEKLY;UNTIL=20260511T065959Z"
                                                  << "2026-05-04 09:00" << "2026-05-04 10:00" << ended << "" << "";
    QTest::newRow("until before the due") << berlin << "FREQ=DAILY;UNTIL=20260101" << "2026-05-04 09:00"
                                          << "2026-05-04 08:00" << ended << "" << "";
    // 2 and 3 May lie within UNTIL but are over. The first occurrence after now would be 4 May
    // 09:00, past the end, so the rule has ended.
    QTest::newRow("until passed while overdue") << berlin << "FREQ=DAILY;UNTIL=20260503T235959" << "2026-05-01 09:00"
                                                << "2026-05-04 08:00" << ended << "" << "";
    // COUNT includes the current due, so with 1 left this due is the last, even when it is
    // completed early.
    QTest::newRow("count 1") << berlin << "FREQ=DAILY;COUNT=1" << "2026-05-04 09:00" << "2026-05-04 08:00" << ended
                             << "" << "";
    QTest::newRow("count lowered") << berlin << "FREQ=DAILY;COUNT=5" << "2026-05-04 09:00" << "2026-05-04 10:00"
                                   << moved << "2026-05-05 09:00" << "FREQ=DAILY;COUNT=4";
    // The due of 4 May and the skipped 5, 6 and 7 May use up four of the ten, so the rule that
    // starts at 8 May has six left.
    QTest::newRow("count lowered by the skipped")
        << berlin << "FREQ=DAILY;COUNT=10" << "2026-05-04 09:00" << "2026-05-07 10:00" << moved << "2026-05-08 09:00"
        << "FREQ=DAILY;COUNT=6";
    // The three occurrences are 4, 5 and 6 May at 09:00, and by 10:00 on 6 May the last one is
    // over too.
    QTest::newRow("count used up while overdue") << berlin << "FREQ=DAILY;COUNT=3" << "2026-05-04 09:00"
                                                 << "2026-05-06 10:00" << ended << "" << "";
    // Only the digits of the count change, 05 to 4. The lower case, the order of the parts and
    // WKST have to stay as the user's file has them.
    QTest::newRow("count, the rest of the text kept")
        << berlin << "byday=MO,WE;count=05;FREQ=weekly;WKST=SU" << "2026-05-04 09:00" << "2026-05-04 10:00" << moved
        << "2026-05-06 09:00" << "byday=MO,WE;count=4;FREQ=weekly;WKST=SU";
    // The Saturday due uses up one of the three although the rule names only Mondays, so two
    // remain from 11 May.
    QTest::newRow("count from a day off the rule")
        << berlin << "FREQ=WEEKLY;BYDAY=MO;COUNT=3" << "2026-05-09 09:00" << "2026-05-09 10:00" << moved
        << "2026-05-11 09:00" << "FREQ=WEEKLY;BYDAY=MO;COUNT=2";
    // libical gives a day named twice twice; it is one occurrence.
    QTest::newRow("count, a day named twice")
        << berlin << "FREQ=WEEKLY;BYDAY=MO,TU,TU,TH,FR;COUNT=5" << "2026-05-04 09:00" << "2026-05-05 10:00" << moved
        << "2026-05-07 09:00" << "FREQ=WEEKLY;BYDAY=MO,TU,TU,TH,FR;COUNT=3";
    QTest::newRow("never yields, yearly") << berlin << "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30" << "2026-05-04 09:00"
                                          << "2026-05-04 10:00" << stuck << "" << "";
    QTest::newRow("never yields, daily") << berlin << "FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30" << "2026-05-04 09:00"
                                         << "2026-05-04 10:00" << stuck << "" << "";
    QTest::newRow("never yields, every 12 months") << berlin << "FREQ=MONTHLY;INTERVAL=12;BYMONTH=2;BYMONTHDAY=31"
                                                   << "2026-01-31 09:00" << "2026-01-31 10:00" << stuck << "" << "";
    // Every fourth year from 2027 is 2031, 2035 and so on, none of them a leap year, so 29
    // February is never met.
    QTest::newRow("never yields, leap days 4 years from 2027")
        << berlin << "FREQ=YEARLY;INTERVAL=4;BYMONTH=2;BYMONTHDAY=29" << "2027-01-31 09:00" << "2027-01-31 10:00"
        << stuck << "" << "";
    // The end lies within the range searched, so it is certain that nothing comes before it and
    // the outcome is Ended. With an end in 2200, in the next row, the search gives up first and
    // can only report CannotStep.
    QTest::newRow("never yields, until") << berlin << "FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30;UNTIL=20300101"
                                         << "2026-05-04 09:00" << "2026-05-04 10:00" << ended << "" << "";
    QTest::newRow("never yields, until past the search")
        << berlin << "FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30;UNTIL=22000101" << "2026-05-04 09:00" << "2026-05-04 10:00"
        << stuck << "" << "";
    // Auckland is 12 hours ahead of UTC once summer time is over, so 09:00 on 6 April is 21:00 UTC
    // on 5 April, exactly the end. One second less, in the next row, excludes it; comparing dates
    // without the zone would go wrong here.
    QTest::newRow("Auckland, UTC until") << QByteArray("Pacific/Auckland") << "FREQ=DAILY;UNTIL=20260405T210000Z"
                                         << "2026-04-05 09:00" << "2026-04-05 10:00" << moved << "2026-04-06 09:00"
                                         << "";
    QTest::newRow("Auckland, UTC until before") << QByteArray("Pacific/Auckland") << "FREQ=DAILY;UNTIL=20260405T205959Z"
                                                << "2026-04-05 09:00" << "2026-04-05 10:00" << ended << "" << "";
}

void TestRecurrence::movesOn()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, rule);
    QFETCH(QString, due);
    QFETCH(QString, now);
    QFETCH(Outcome, outcome);
    QFETCH(QString, next);
    QFETCH(QString, nextRule);
    // Has to come before the calls of local(), which make their times in whatever zone is set at
    // that moment.
    useZone(zone.constData());
    const std::optional<Recurrence> recurrence = Recurrence::read(rule);
    QVERIFY(recurrence);
    const QDateTime dueTime = local(due);
    const Recurrence::Step<QDateTime> step = recurrence->next(dueTime, local(now));
    QCOMPARE(step.outcome, outcome);
    // The other outcomes have no next due. Their column is empty, and local() could not split it.
    if (outcome != Outcome::Moved)
        return;
    QCOMPARE(step.due, local(next));
    // The clock on the wall reads the same time; the hours between follow
    // the zone's changes.
    QCOMPARE(step.due.time(), local(next).time());
    // QDateTime compares moments, so an equal value could still be held in another time zone. The
    // text shows that the result reads as the expected local time.
    QCOMPARE(step.due.toString(QStringLiteral("yyyy-MM-dd HH:mm")), next);
    QCOMPARE(step.rule, nextRule.isEmpty() ? rule : nextRule);
    // The returned rule is what the next completion starts from, so it must be readable again,
    // also after its count was rewritten.
    QVERIFY(Recurrence::read(step.rule));
}

// The expected due is given twice, as wall-clock text and in UTC. The first shows that the hour on
// the clock is kept, the second that the offset is the one in force on the new day.
void TestRecurrence::keepsTheWallClockAcrossDaylightSaving_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("nextUtc");
    const QByteArray berlin = kZone;
    const QByteArray losAngeles = "America/Los_Angeles";
    const QByteArray auckland = "Pacific/Auckland";
    // Summer time begins in Berlin on 29 March 2026 at 02:00 and ends on
    // 25 October, in Los Angeles on 8 March and 1 November; it ends in
    // Auckland on 5 April.
    QTest::newRow("Berlin, into summer time") << berlin << "FREQ=DAILY" << "2026-03-28 09:00" << "2026-03-28 10:00"
                                              << "2026-03-29 09:00" << "2026-03-29T07:00:00Z";
    QTest::newRow("Berlin, into winter time") << berlin << "FREQ=WEEKLY" << "2026-10-19 09:00" << "2026-10-19 10:00"
                                              << "2026-10-26 09:00" << "2026-10-26T08:00:00Z";
    // The clock goes from 02:00 to 03:00 that night, so there is no 02:30. The due moves on by the
    // skipped hour to 03:30, which is 01:30 UTC.
    QTest::newRow("Berlin, a time the clock skips") << berlin << "FREQ=DAILY" << "2026-03-28 02:30"
                                                    << "2026-03-28 03:00" << "2026-03-29 03:30"
                                                    << "2026-03-29T01:30:00Z";
    // The old due names an hour that its day does not have, but the next one is at the written
    // 02:30 a week later, not at a shifted 03:30.
    QTest::newRow("Berlin, from a time the clock skips") << berlin << "FREQ=WEEKLY" << "2026-03-29 02:30"
                                                         << "2026-03-29 04:00" << "2026-04-05 02:30"
                                                         << "2026-04-05T00:30:00Z";
    QTest::newRow("Berlin, overdue across the change") << berlin << "FREQ=DAILY" << "2026-03-27 21:00"
                                                       << "2026-03-29 12:00" << "2026-03-29 21:00"
                                                       << "2026-03-29T19:00:00Z";
    QTest::newRow("Los Angeles, into summer time") << losAngeles << "FREQ=WEEKLY" << "2026-03-02 09:00"
                                                   << "2026-03-02 10:00" << "2026-03-09 09:00"
                                                   << "2026-03-09T16:00:00Z";
    // This day has 25 hours, so the dues are 06:30 UTC on 1 November and 07:30 UTC on 2 November.
    QTest::newRow("Los Angeles, into winter time") << losAngeles << "FREQ=DAILY" << "2026-10-31 23:30"
                                                   << "2026-11-01 00:00" << "2026-11-01 23:30"
                                                   << "2026-11-02T07:30:00Z";
    QTest::newRow("Auckland, into winter time") << auckland << "FREQ=DAILY" << "2026-04-04 09:00"
                                                << "2026-04-04 10:00" << "2026-04-05 09:00" << "2026-04-04T21:00:00Z";
}

void TestRecurrence::keepsTheWallClockAcrossDaylightSaving()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, rule);
    QFETCH(QString, due);
    QFETCH(QString, now);
    QFETCH(QString, next);
    QFETCH(QString, nextUtc);
    useZone(zone.constData());
    const Recurrence::Step<QDateTime> step = Recurrence::read(rule)->next(local(due), local(now));
    QCOMPARE(step.outcome, Outcome::Moved);
    QCOMPARE(step.due.toString(QStringLiteral("yyyy-MM-dd HH:mm")), next);
    QCOMPARE(step.due.toUTC().toString(Qt::ISODate), nextUtc);
}

// A due without a time: now counts by its local day alone, and the next due is the first day of
// the rule after both the old day and today.
void TestRecurrence::movesWholeDays_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("now");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("nextRule"); // empty: the rule as it was
    const Outcome moved = Outcome::Moved;
    const Outcome ended = Outcome::Ended;
    QTest::newRow("daily, completed in the morning") << "FREQ=DAILY" << "2026-05-04" << "2026-05-04 08:00" << moved
                                                     << "2026-05-05" << "";
    QTest::newRow("daily, completed at night") << "FREQ=DAILY" << "2026-05-04" << "2026-05-04 23:59" << moved
                                               << "2026-05-05" << "";
    QTest::newRow("weekday, Friday to Monday") << "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR" << "2026-05-08"
                                               << "2026-05-08 20:00" << moved << "2026-05-11" << "";
    // Today is used up whatever the hour. A daily due with a time, completed at 08:00 on 4 May,
    // can still come at 09:00 that day; a whole day moves on to 5 May.
    QTest::newRow("overdue by days") << "FREQ=DAILY" << "2026-05-01" << "2026-05-04 08:00" << moved << "2026-05-05"
                                     << "";
    QTest::newRow("weekly, completed days before") << "FREQ=WEEKLY" << "2026-05-11" << "2026-05-04 12:00" << moved
                                                   << "2026-05-18" << "";
    QTest::newRow("monthly on the 31st") << "FREQ=MONTHLY" << "2026-01-31" << "2026-01-31 12:00" << moved
                                         << "2026-03-31" << "";
    QTest::newRow("yearly on 29 February") << "FREQ=YEARLY" << "2028-02-29" << "2028-02-29 12:00" << moved
                                           << "2032-02-29" << "";
    QTest::newRow("until the next's day") << "FREQ=WEEKLY;UNTIL=20260511" << "2026-05-04" << "2026-05-04 12:00"
                                          << moved << "2026-05-11" << "";
    QTest::newRow("until the day before") << "FREQ=WEEKLY;UNTIL=20260510" << "2026-05-04" << "2026-05-04 12:00"
                                          << ended << "" << "";
    // A whole day is within UNTIL if its date is. The time of day matters only where UTC has to be
    // turned into a local date, as in the next row.
    QTest::newRow("until the day's end") << "FREQ=WEEKLY;UNTIL=20260511T235959" << "2026-05-04" << "2026-05-04 12:00"
                                         << moved << "2026-05-11" << "";
    // 01:00 on 11 May in Berlin.
    QTest::newRow("until in UTC, the next day's local") << "FREQ=WEEKLY;UNTIL=20260510T230000Z" << "2026-05-04"
                                                        << "2026-05-04 12:00" << moved << "2026-05-11" << "";
    // 4 May is the due and 5 May is today, so both are used and 6 May is the last of the three,
    // with a count of 1. Completed on 6 May, as in the next row, nothing is left.
    QTest::newRow("count lowered by the skipped") << "FREQ=DAILY;COUNT=3" << "2026-05-04" << "2026-05-05 10:00"
                                                  << moved << "2026-05-06" << "FREQ=DAILY;COUNT=1";
    QTest::newRow("count used up") << "FREQ=DAILY;COUNT=3" << "2026-05-04" << "2026-05-06 10:00" << ended << ""
                                   << "";
    QTest::newRow("across the change to summer time") << "FREQ=DAILY" << "2026-03-28" << "2026-03-28 12:00" << moved
                                                      << "2026-03-29" << "";
}

void TestRecurrence::movesWholeDays()
{
    QFETCH(QString, rule);
    QFETCH(QString, day);
    QFETCH(QString, now);
    QFETCH(Outcome, outcome);
    QFETCH(QString, next);
    QFETCH(QString, nextRule);
    const std::optional<Recurrence> recurrence = Recurrence::read(rule);
    QVERIFY(recurrence);
    // The fetched column called day hides the helper of that name, so the helper needs the global
    // qualifier.
    const Recurrence::Step<QDate> step = recurrence->next(::day(day), local(now));
    QCOMPARE(step.outcome, outcome);
    if (outcome != Outcome::Moved)
        return;
    QCOMPARE(step.due, ::day(next));
    QCOMPARE(step.rule, nextRule.isEmpty() ? rule : nextRule);
}

void TestRecurrence::countRunsOut()
{
    // Three times in all: the due and two more, each completed on time.
    std::optional<Recurrence> recurrence = Recurrence::read(u"FREQ=WEEKLY;COUNT=3");
    // Feeds each step's due and rule into the next one, as repeated completions would: 4 May with
    // a count of 3, 11 May with 2, 18 May with 1, then Ended.
    QDateTime due = local("2026-05-04 09:00");
    QStringList rules;
    for (;;) {
        QVERIFY(recurrence);
        // Completed a minute after the due, so no occurrence is skipped and the count falls by one
        // each time.
        const Recurrence::Step<QDateTime> step = recurrence->next(due, due.addSecs(60));
        if (step.outcome == Outcome::Ended)
            break;
        QCOMPARE(step.outcome, Outcome::Moved);
        QCOMPARE(step.due, due.addDays(7));
        // Bounds the loop: a rule whose count did not fall would otherwise go on moving for ever.
        QVERIFY(rules.size() < 3);
        rules.append(step.rule);
        due = step.due;
        recurrence = Recurrence::read(step.rule);
    }
    QCOMPARE(rules, (QStringList{"FREQ=WEEKLY;COUNT=2", "FREQ=WEEKLY;COUNT=1"}));
    // The last due stays where the final Moved put it, two weeks after the first.
    QCOMPARE(due, local("2026-05-18 09:00"));
}

void TestRecurrence::dueInUtcSteppedInLocalTime()
{
    // 07:00 UTC is 09:00 in Berlin's summer; the next due keeps the local 09:00.
    const QDateTime due(QDate(2026, 5, 4), QTime(7, 0), Qt::UTC);
    // This is 10:00 in Berlin, an hour after the due, so the task is completed late on the same
    // day.
    const QDateTime now(QDate(2026, 5, 4), QTime(8, 0), Qt::UTC);
    const Recurrence::Step<QDateTime> step = Recurrence::fromPreset(Preset::EveryDay).next(due, now);
    QCOMPARE(step.outcome, Outcome::Moved);
    // The result is in local time although the due came in UTC; stepping in UTC would lose the
    // wall-clock hour at the next change of the clock.
    QCOMPARE(step.due.timeSpec(), Qt::LocalTime);
    QCOMPARE(step.due, local("2026-05-05 09:00"));
}

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestRecurrence)
#include "tst_recurrence.moc"
