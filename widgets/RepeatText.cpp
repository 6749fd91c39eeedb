/*
 * Puts a recurrence rule into words in the user's language. Stored text is read into a Recurrence
 * and then described: a preset has a fixed phrase, and other rules are built up from interval,
 * weekdays and end, in that order. Each step places the text so far into a translatable pattern as
 * %1, so a translation can move it within the sentence. A missing rule, an unreadable one and one
 * that has no parts each get an answer of their own.
 */
#include "widgets/RepeatText.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

namespace {

// The interval is passed to translate() as the count, which fills %n and selects the plural form
// of the translation. An interval of 3 with Daily gives "every 3 days".
QString every(Recurrence::Frequency frequency, int interval)
{
    // One, and so many: some languages say a single one otherwise.
    switch (frequency) {
    case Recurrence::Frequency::Daily:
        return interval == 1 ? QCoreApplication::translate("RepeatText", "every day")
                             : QCoreApplication::translate("RepeatText", "every %n days", nullptr, interval);
    case Recurrence::Frequency::Weekly:
        return interval == 1 ? QCoreApplication::translate("RepeatText", "every week")
                             : QCoreApplication::translate("RepeatText", "every %n weeks", nullptr, interval);
    case Recurrence::Frequency::Monthly:
        return interval == 1 ? QCoreApplication::translate("RepeatText", "every month")
                             : QCoreApplication::translate("RepeatText", "every %n months", nullptr, interval);
    case Recurrence::Frequency::Yearly:
        return interval == 1 ? QCoreApplication::translate("RepeatText", "every year")
                             : QCoreApplication::translate("RepeatText", "every %n years", nullptr, interval);
    }
    // Reached only by a value outside the cases above. Having no default lets a compiler warn when
    // a frequency is added without its words.
    return {};
}

// "Monday, Wednesday and Friday".
QString days(const QList<Qt::DayOfWeek> &weekdays)
{
    const QLocale locale;
    QStringList names;
    for (const Qt::DayOfWeek day : weekdays)
        names.append(locale.dayName(day));
    // The locale supplies the commas and the final "and". Names keep the order of the list passed
    // in; nothing is sorted here.
    return QLocale().createSeparatedList(names);
}

} // namespace

namespace RepeatText {

QString describe(const Recurrence &rule)
{
    // A preset returns at once, before the parts are looked at, so its phrase has to say all there
    // is to say about the rule.
    if (const std::optional<Recurrence::Preset> preset = rule.preset()) {
        switch (*preset) {
        case Recurrence::Preset::EveryDay:
            return QCoreApplication::translate("RepeatText", "every day");
        case Recurrence::Preset::EveryWeekday:
            return QCoreApplication::translate("RepeatText", "every weekday");
        case Recurrence::Preset::EveryWeek:
            return QCoreApplication::translate("RepeatText", "every week");
        case Recurrence::Preset::EveryMonth:
            return QCoreApplication::translate("RepeatText", "every month");
        case Recurrence::Preset::EveryYear:
            return QCoreApplication::translate("RepeatText", "every year");
        }
    }
    const std::optional<Recurrence::Parts> &parts = rule.parts();
    // Must come before the first use of parts, which is dereferenced from here on.
    if (!parts)
        return QCoreApplication::translate("RepeatText", "by a rule of its own");
    QString text = every(parts->frequency, parts->interval);
    // Both arguments go into one arg() call, which fills the places in a single pass, so a "%"
    // sequence inside the first text is not taken for a place. Without weekdays no "on" is added.
    if (!parts->weekdays.isEmpty())
        text = QCoreApplication::translate("RepeatText", "%1 on %2").arg(text, days(parts->weekdays));
    // The end comes last, after the weekdays: Weekly with interval 2, Monday and Friday, and 10
    // times reads "every 2 weeks on Monday and Friday, 10 times" in English.
    switch (parts->end) {
    case Recurrence::Parts::End::Never:
        break;
    case Recurrence::Parts::End::OnDate:
        text = QCoreApplication::translate("RepeatText", "%1, until %2")
                   .arg(text, QLocale().toString(parts->lastDay, QLocale::ShortFormat));
        break;
    case Recurrence::Parts::End::AfterTimes:
        // translate() fills %n with the count first, and arg() then puts the text so far in place
        // of %1.
        text = parts->times == 1 ? QCoreApplication::translate("RepeatText", "%1, once").arg(text)
                                 : QCoreApplication::translate("RepeatText", "%1, %n times", nullptr, parts->times).arg(text);
        break;
    }
    return text;
}

// No stored rule gives an empty string, so nothing is said about repeating. Text that
// Recurrence::read() rejects still gives a phrase, so the listener learns that a rule is there.
QString spoken(const std::optional<QString> &stored)
{
    if (!stored)
        return {};
    const std::optional<Recurrence> rule = Recurrence::read(*stored);
    if (!rule)
        return QCoreApplication::translate("RepeatText", "repeats by a rule that cannot be read");
    return QCoreApplication::translate("RepeatText", "repeats %1").arg(describe(*rule));
}

} // namespace RepeatText
