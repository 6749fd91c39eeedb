// Properties of a task's calendar object, for any bytes a server may send:
// reading never crashes or hangs; what reads, written back with the same
// fields, gives the very same bytes; written with other fields, it reads back
// as those fields (as a TEXT value and the clock carry them), and writing
// them again changes nothing. A new object reads back as made. The changes
// and the system's time zone come from the input's hash, so that every seed
// is a plain object.
#include "caldav/VtodoText.h"

#include <QHash>
#include <QStringList>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>

namespace {

void expect(bool holds, const char *property)
{
    if (holds)
        return;
    fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

const std::array<const char *, 4> kZones = {"UTC", "Pacific/Auckland", "America/Los_Angeles", "Europe/Berlin"};

const std::array<QString, 9> kTexts = {
    QString(),
    QStringLiteral("Plain"),
    QStringLiteral("Commas, semicolons; back\\slashes"),
    QStringLiteral("Two\nlines\r\nand a third\rone"),
    QStringLiteral("  blanks around\t"),
    QStringLiteral("bell\a and \x01 nul-free controls"),
    QString::fromUtf8("Grüße – 🙂 ").repeated(9),
    QString(300, u'x'),
    QStringLiteral("\\n is not a break"),
};

const std::array<QString, 5> kRules = {
    QString(), QStringLiteral("FREQ=WEEKLY;COUNT=3"), QStringLiteral("FREQ=DAILY;INTERVAL=2;UNTIL=20301231T000000Z"),
    QStringLiteral("FREQ=MONTHLY;BYDAY=1MO,2TU,3WE,4TH,-1FR;BYMONTH=1,3,5,7,9,11;WKST=SU;X-NAME=ARBITRARY-LENGTH"),
    QStringLiteral("not a rule\x02 at all")};

// What a TEXT value carries of a text.
QString asText(const QString &text)
{
    QString kept;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            kept += u'\n';
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n' || c == u'\t' || (c.unicode() >= 0x20 && c.unicode() != 0x7f)) {
            kept += c;
        }
    }
    while (!kept.isEmpty() && (kept.front() == u' ' || kept.front() == u'\t'))
        kept.remove(0, 1);
    while (!kept.isEmpty() && (kept.back() == u' ' || kept.back() == u'\t'))
        kept.chop(1);
    return kept;
}

QString asRule(const QString &rule)
{
    QString kept;
    for (const QChar c : rule) {
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
            kept += c;
    }
    return kept;
}

// A local time that exists, as the program writes one, or nothing.
std::optional<QString> someTime(std::mt19937 &random)
{
    const QDate day = QDate(2000, 1, 1).addDays(std::uniform_int_distribution<int>(0, 365 * 40)(random));
    const QTime time(std::uniform_int_distribution<int>(0, 23)(random), std::uniform_int_distribution<int>(0, 59)(random));
    const QDateTime local(day, time);
    if (!local.isValid())
        return std::nullopt;
    return local.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Fields the program may hold, with what reading them back must give but for
// the alarm's part.
std::pair<TaskFields, TaskFields> someFields(const TaskFields &old, std::mt19937 &random)
{
    auto pick = [&random](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    TaskFields fields = old;
    TaskFields expected = old;
    if (pick(2)) {
        fields.title = kTexts[pick(int(kTexts.size()))];
        expected.title = asText(fields.title);
    }
    if (pick(2)) {
        fields.details = kTexts[pick(int(kTexts.size()))];
        expected.details = asText(fields.details);
    }
    if (pick(2))
        fields.completed = expected.completed = !old.completed;
    if (pick(2))
        fields.priority = expected.priority = Priorities::kAll[pick(3)];
    switch (pick(5)) {
    case 0:
        fields.due = expected.due = QString();
        break;
    case 1:
        fields.due = expected.due = QDate(2000, 1, 1).addDays(pick(365 * 40)).toString(QStringLiteral("yyyy-MM-dd"));
        break;
    case 2:
        if (const std::optional<QString> time = someTime(random))
            fields.due = expected.due = *time;
        break;
    case 3:
        // Text the program cannot read leaves the object's due.
        fields.due = QStringLiteral("next Tuesday");
        break;
    default:
        break;
    }
    if (pick(2)) {
        fields.repeat = kRules[pick(int(kRules.size()))];
        expected.repeat = asRule(fields.repeat);
    }
    switch (pick(4)) {
    case 0:
        fields.reminded = QString();
        break;
    case 1:
        fields.reminded = expected.due;
        break;
    case 2:
        fields.reminded = QStringLiteral("2001-02-03 04:05");
        break;
    default:
        break;
    }
    expected.reminded = !expected.due.isEmpty() && fields.reminded == expected.due ? expected.due : QString();
    if (pick(2)) {
        fields.snoozed = pick(2) ? someTime(random).value_or(QString()) : QString();
        expected.snoozed = fields.snoozed;
    }
    return {fields, expected};
}

QByteArray described(const TaskFields &fields)
{
    return QStringList{fields.uid, fields.title, fields.details, fields.completed ? "completed" : "open",
                       Priorities::nameOf(fields.priority), fields.due, fields.repeat, fields.reminded, fields.snoozed}
        .join(QLatin1String(" | "))
        .toUtf8();
}

void checkWrite(const VtodoWrite &write, TaskFields expected, const QDateTime &now)
{
    if (write.bytes.size() > VtodoText::kMaxBytes)
        return;
    const std::optional<VtodoText> back = VtodoText::read(write.bytes);
    // Says what was written and what it read as, then stops the run.
    auto check = [&](bool holds, const char *property) {
        if (!holds)
            fprintf(stderr, "TZ=%s\nwritten:\n%s\nwanted: %s\nread:   %s\n", getenv("TZ"), write.bytes.constData(),
                    described(expected).constData(), back ? described(back->fields()).constData() : "nothing");
        expect(holds, property);
    };
    check(back.has_value(), "what was written reads");
    if (write.remindedLeftOut || write.snoozedLeftOut)
        check(!back->hasAlarmAtDue(), "only an object without an alarm at its due leaves the alarm's part out");
    if (!back->hasAlarmAtDue()) {
        check(expected.reminded.isEmpty() || write.remindedLeftOut, "an acknowledgement left out is said");
        check(expected.snoozed.isEmpty() || write.snoozedLeftOut, "a snooze left out is said");
        expected.reminded.clear();
        expected.snoozed.clear();
    }
    check(back->fields() == expected, "written fields read back");
    check(back->withFields(back->fields(), now.addSecs(3600)).bytes == write.bytes, "writing them again changes nothing");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    std::mt19937 random(uint32_t(qHash(bytes)));
    setenv("TZ", kZones[random() % kZones.size()], 1);
    tzset();
    const QDateTime now = QDateTime(QDate(2024, 3, 20), QTime(12, 0), Qt::UTC).addSecs(random() % 100000000);

    const std::optional<VtodoText> object = VtodoText::read(bytes);
    if (!object) {
        // A new object instead, made of the same kind of fields.
        TaskFields blank;
        blank.uid = QStringLiteral("fuzz-uid");
        auto [fields, expected] = someFields(blank, random);
        checkWrite(VtodoText::created(fields, now), expected, now);
        return 0;
    }
    expect(object->withFields(object->fields(), now).bytes == bytes, "the same fields give the same bytes");
    for (int round = 0; round < 3; ++round) {
        auto [fields, expected] = someFields(object->fields(), random);
        checkWrite(object->withFields(fields, now), expected, now);
    }
    return 0;
}
