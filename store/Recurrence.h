#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// How a task repeats, as the "Repeat" key of its file says: the value of an
// iCalendar RRULE ("FREQ=WEEKLY;BYDAY=MO,WE"). libical reads the rule and
// steps it; the text is kept exactly as read, so that a rule goes back to the
// file unchanged (other programs' parts included) unless the program changes
// it. Not read, and so kept but not stepped: rules that set the time of day
// (HOURLY and finer, BYHOUR, BYMINUTE, BYSECOND), as a task keeps its due's;
// BYWEEKNO, which libical 3.0 steps wrongly; other calendars (RSCALE); and
// pairings RFC 5545 forbids (a weekly BYDAY=2MO).
class Recurrence {
public:
    enum class Frequency { Daily, Weekly, Monthly, Yearly };

    // The rules a dialog offers by name.
    enum class Preset { EveryDay, EveryWeekday, EveryWeek, EveryMonth, EveryYear };

    // A rule as the custom editor shows it.
    struct Parts {
        enum class End { Never, OnDate, AfterTimes };

        Frequency frequency = Frequency::Weekly;
        int interval = 1; // every `interval` days, weeks, months or years
        QList<Qt::DayOfWeek> weekdays; // Weekly only, Monday first; none: the due's own day
        End end = End::Never;
        QDate lastDay; // End::OnDate: the last day it may fall on
        int times = 0; // End::AfterTimes: how many times in all, the current due included

        bool operator==(const Parts &) const = default;
    };

    // What completing a repeating task leads to.
    enum class Outcome {
        Moved, // the task is due again: `due`, with the rule `rule`
        Ended, // the rule has no later occurrence: the task is completed
        CannotStep, // the rule yields no occurrence the program can find
    };
    template <typename When>
    struct Step {
        Outcome outcome = Outcome::CannotStep;
        When due; // Moved: the new due
        QString rule; // Moved: the text to keep, the same unless its COUNT was lowered
    };

    // Nothing when libical cannot read the text or the program cannot step it.
    static std::optional<Recurrence> read(QStringView text);
    static Recurrence fromPreset(Preset preset);
    // The rule text FREQ;INTERVAL;BYDAY;UNTIL or COUNT, INTERVAL=1 left out;
    // nothing for parts that make no rule (weekdays for a daily rule, an
    // interval below 1, no last day or times for their end).
    static std::optional<Recurrence> fromParts(const Parts &parts);

    const QString &text() const { return text_; }
    Frequency frequency() const { return frequency_; }
    int interval() const { return interval_; }
    // Nothing for a custom rule.
    std::optional<Preset> preset() const { return preset_; }
    // Nothing for a rule the editor cannot show part by part (BYMONTHDAY,
    // BYSETPOS and the like), which stays as it is.
    const std::optional<Parts> &parts() const { return parts_; }

    // The due after a due at local wall-clock time `due`, when the task is
    // completed at `now`: the rule's first occurrence later than both, at the
    // same time of day, the rule starting at `due`. COUNT counts the times
    // left, `due` included, and is lowered by the occurrences passed over.
    // On the day summer time begins, a time the clock skips comes as much
    // later as the clock jumps (02:30 at 03:30), and the due keeps that time.
    Step<QDateTime> next(const QDateTime &due, const QDateTime &now) const;
    // The same for a whole-day due: a day is later than `now` once it begins
    // after it, so a day's task completed on that day comes back on a later day.
    Step<QDate> next(QDate day, const QDateTime &now) const;

private:
    Recurrence() = default;

    QString text_;
    Frequency frequency_ = Frequency::Daily;
    int interval_ = 1;
    std::optional<Preset> preset_;
    std::optional<Parts> parts_;
};
