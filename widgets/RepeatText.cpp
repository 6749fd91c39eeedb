#include "widgets/RepeatText.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

namespace {

QString tr(const char *text, int n = -1)
{
    return QCoreApplication::translate("RepeatText", text, nullptr, n);
}

QString every(Recurrence::Frequency frequency, int interval)
{
    switch (frequency) {
    case Recurrence::Frequency::Daily:
        return interval == 1 ? tr("every day") : tr("every %n days", interval);
    case Recurrence::Frequency::Weekly:
        return interval == 1 ? tr("every week") : tr("every %n weeks", interval);
    case Recurrence::Frequency::Monthly:
        return interval == 1 ? tr("every month") : tr("every %n months", interval);
    case Recurrence::Frequency::Yearly:
        return interval == 1 ? tr("every year") : tr("every %n years", interval);
    }
    return {};
}

// "Monday, Wednesday and Friday".
QString days(const QList<Qt::DayOfWeek> &weekdays)
{
    const QLocale locale;
    QStringList names;
    for (const Qt::DayOfWeek day : weekdays)
        names.append(locale.dayName(day));
    return QLocale().createSeparatedList(names);
}

} // namespace

namespace RepeatText {

QString describe(const Recurrence &rule)
{
    if (const std::optional<Recurrence::Preset> preset = rule.preset()) {
        switch (*preset) {
        case Recurrence::Preset::EveryDay:
            return tr("every day");
        case Recurrence::Preset::EveryWeekday:
            return tr("every weekday");
        case Recurrence::Preset::EveryWeek:
            return tr("every week");
        case Recurrence::Preset::EveryMonth:
            return tr("every month");
        case Recurrence::Preset::EveryYear:
            return tr("every year");
        }
    }
    const std::optional<Recurrence::Parts> &parts = rule.parts();
    if (!parts)
        return tr("by a rule of its own");
    QString text = every(parts->frequency, parts->interval);
    if (!parts->weekdays.isEmpty())
        text = tr("%1 on %2").arg(text, days(parts->weekdays));
    switch (parts->end) {
    case Recurrence::Parts::End::Never:
        break;
    case Recurrence::Parts::End::OnDate:
        text = tr("%1, until %2").arg(text, QLocale().toString(parts->lastDay, QLocale::ShortFormat));
        break;
    case Recurrence::Parts::End::AfterTimes:
        text = tr("%1, %n times", parts->times).arg(text);
        break;
    }
    return text;
}

QString spoken(const std::optional<QString> &stored)
{
    if (!stored)
        return {};
    const std::optional<Recurrence> rule = Recurrence::read(*stored);
    return rule ? tr("repeats %1").arg(describe(*rule)) : tr("repeats by a rule that cannot be read");
}

} // namespace RepeatText
