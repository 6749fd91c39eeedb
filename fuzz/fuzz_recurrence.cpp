// Properties: a rule that reads keeps its text as given; libical's own
// spelling of it, and the text the editor makes of its parts, read too and
// step the same; stepping ends (libFuzzer's -timeout catches a hang) with a
// due on a later day than the old one and later than now, at the same time
// of day, and a rule whose text differs from the old one in its COUNT's
// digits only.
#include "store/Recurrence.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <libical/ical.h>

#include <QDateTime>

#include <cstdlib>
#include <ctime>

namespace {

const QDate kToday(2026, 3, 28); // the eve of Berlin's change to summer time

void require(bool property)
{
    if (!property)
        std::abort();
}

// The text with a COUNT's digits left out, as a reader apart from the store's
// finds them: a part named COUNT in any letter case, its value's leading digits.
QString withoutCountDigits(const QString &text)
{
    QStringList parts = text.split(u';');
    for (QString &part : parts) {
        const qsizetype equals = part.indexOf(u'=');
        if (equals < 0 || part.first(equals).trimmed().toUpper() != u"COUNT")
            continue;
        qsizetype end = equals + 1;
        while (end < part.size() && part[end].isDigit())
            ++end;
        part.remove(equals + 1, end - equals - 1);
    }
    return parts.join(u';');
}

int countOf(const QString &rule)
{
    return icalrecurrencetype_from_string(rule.trimmed().toLatin1().constData()).count;
}

// The same due, and as many times left.
template <typename When>
bool sameStep(const Recurrence::Step<When> &a, const Recurrence::Step<When> &b)
{
    return a.outcome == b.outcome
        && (a.outcome != Recurrence::Outcome::Moved || (a.due == b.due && countOf(a.rule) == countOf(b.rule)));
}

void checkStep(const Recurrence &recurrence, const Recurrence::Step<QDateTime> &step, const QDateTime &due,
               const QDateTime &now)
{
    if (step.outcome != Recurrence::Outcome::Moved)
        return;
    require(step.due.date() > due.date() && step.due > now);
    // The wall clock's time, or later on the day the clock skips it.
    if (QDateTime(step.due.date(), due.time()).isValid())
        require(step.due.time() == due.time());
    else
        require(step.due.time() > due.time());
    require(withoutCountDigits(step.rule) == withoutCountDigits(recurrence.text()));
    require(Recurrence::read(step.rule).has_value());
}

void checkStep(const Recurrence &recurrence, const Recurrence::Step<QDate> &step, QDate day, const QDateTime &now)
{
    if (step.outcome != Recurrence::Outcome::Moved)
        return;
    require(step.due > day && step.due > now.date());
    require(withoutCountDigits(step.rule) == withoutCountDigits(recurrence.text()));
    require(Recurrence::read(step.rule).has_value());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QDate dueDay = kToday.addDays(input.ConsumeIntegralInRange(-4000, 400));
    const QDateTime due(dueDay, QTime(0, 0).addSecs(60 * input.ConsumeIntegralInRange(0, 24 * 60 - 1)));
    const QDateTime now = QDateTime(kToday, QTime(12, 0)).addSecs(60 * input.ConsumeIntegralInRange(-2000, 2000));
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QString text = QString::fromUtf8(rest.data(), qsizetype(rest.size()));

    const std::optional<Recurrence> recurrence = Recurrence::read(text);
    if (!recurrence)
        return 0;
    require(recurrence->text() == text);
    require(recurrence->interval() >= 1);
    const Recurrence::Step<QDateTime> step = recurrence->next(due, now);
    checkStep(*recurrence, step, due, now);
    const Recurrence::Step<QDate> dayStep = recurrence->next(dueDay, now);
    checkStep(*recurrence, dayStep, dueDay, now);

    // libical's spelling means the same rule.
    icalrecurrencetype rule = icalrecurrencetype_from_string(text.trimmed().toLatin1().constData());
    char *spelled = icalrecurrencetype_as_string_r(&rule);
    require(spelled != nullptr);
    const std::optional<Recurrence> respelled = Recurrence::read(QString::fromLatin1(spelled));
    icalmemory_free_buffer(spelled);
    require(respelled.has_value());
    require(respelled->preset() == recurrence->preset() && respelled->parts() == recurrence->parts());
    require(sameStep(respelled->next(due, now), step));
    require(sameStep(respelled->next(dueDay, now), dayStep));

    // So does the editor's text of its parts.
    if (const std::optional<Recurrence::Parts> &parts = recurrence->parts()) {
        const std::optional<Recurrence> edited = Recurrence::fromParts(*parts);
        require(edited.has_value());
        require(edited->parts() == parts && edited->preset() == recurrence->preset());
        require(sameStep(edited->next(due, now), step));
        require(sameStep(edited->next(dueDay, now), dayStep));
    }
    return 0;
}
