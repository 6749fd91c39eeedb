/*
 * Checks how VtodoText turns the iCalendar text of a task into TaskFields and writes changed
 * fields back into the same text. Each case sets a local time zone, gets its text from a fixture,
 * from a minimal object built in memory or from VtodoText::created, reads it, changes some fields
 * and compares both the fields read back and the single lines of the result. The helpers at the
 * top split the text into content lines, so a case can say which lines must change, which must
 * vanish and which must stay byte for byte. Table functions ending in _data supply the rows, and
 * the function of the same name without that ending runs once for each row. All writes take their
 * time from one fixed moment or an offset from it, so stamps can be compared exactly.
 */
#include "SystemZone.h"

#include "caldav/ContentLines.h"
#include "caldav/VtodoText.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <ctime>

// Lets TaskFields be the type of a test table column, which is kept in a QVariant. The macro has
// to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(TaskFields)

namespace {

// The clock handed to every write. Cases that expect a stamp look for 20240320T120000Z, so moving
// this moment means changing those lines, and also the rows that depend on a due lying before or
// after it.
const QDateTime kNow(QDate(2024, 3, 20), QTime(12, 0), Qt::UTC);

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(TODOLIST_FIXTURES "/") + name);
    // Stops the whole run: empty bytes returned from here would look like a calendar object that
    // was refused, and hide the real cause.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// Reads the text afresh, so a comparison covers what another reader would get from the bytes and
// not what the writing object remembers. A refused text gives default fields; the warning then
// explains the mismatch that compareFields reports.
TaskFields fieldsOf(const QByteArray &bytes)
{
    QString refusal;
    const std::optional<VtodoText> object = VtodoText::read(bytes, &refusal);
    if (!object)
        qWarning("refused: %s", qPrintable(refusal));
    return object ? object->fields() : TaskFields{};
}

// The unfolded lines of the text named `name`, in order, outside its time
// zones (which have RRULE and LAST-MODIFIED lines of their own).
QList<QByteArray> linesNamed(const QByteArray &bytes, const QByteArray &name)
{
    QList<QByteArray> found;
    bool inZone = false;
    // The flag is raised before the name is compared and lowered after it, so both the BEGIN and
    // the END line of a zone count as inside it. TZID and BEGIN are let through because cases
    // count the zones by them. Lines inside alarms are found too, so a search for UID or
    // DESCRIPTION can return more than the task's own.
    for (const ContentLine &line : ContentLines::split(bytes)) {
        if (line.unfolded == "BEGIN:VTIMEZONE")
            inZone = true;
        if (line.name() == name && (!inZone || name == "TZID" || name == "BEGIN"))
            found.append(line.unfolded);
        if (line.unfolded == "END:VTIMEZONE")
            inZone = false;
    }
    return found;
}

// Every line of the text, as it stands, but those named in `names`.
QList<QByteArray> linesBut(const QByteArray &bytes, const QSet<QByteArray> &names)
{
    QList<QByteArray> kept;
    for (const ContentLine &line : ContentLines::split(bytes)) {
        // The raw line is kept, folds and line end included, so a line that was only folded anew
        // counts as changed. A name is dropped wherever it occurs: leaving out DTSTART also leaves
        // out the DTSTART lines of a time zone, and DESCRIPTION that of an alarm.
        if (!names.contains(line.name()))
            kept.append(line.raw);
    }
    return kept;
}

// Compares unfolded lines, so the expected text can be written in one piece however long it is. It
// looks through the whole object, alarms and time zones included.
bool hasLine(const QByteArray &bytes, const QByteArray &unfolded)
{
    for (const ContentLine &line : ContentLines::split(bytes)) {
        if (line.unfolded == unfolded)
            return true;
    }
    return false;
}

// Sets one field from its text form in the tables. Any value but "true" means not completed, and
// an empty value clears a text field. A misspelt field name ends the run, since a change silently
// skipped could let a row pass for nothing.
void setField(TaskFields &fields, const QString &field, const QString &value)
{
    if (field == "title")
        fields.title = value;
    else if (field == "details")
        fields.details = value;
    else if (field == "completed")
        fields.completed = value == "true";
    else if (field == "priority")
        fields.priority = *Priorities::read(value);
    else if (field == "due")
        fields.due = value;
    else if (field == "repeat")
        fields.repeat = value;
    else if (field == "reminded")
        fields.reminded = value;
    else if (field == "snoozed")
        fields.snoozed = value;
    else
        qFatal("no field %s", qPrintable(field));
}

// Applies "field=value" changes, separated by '|'.
TaskFields changed(TaskFields fields, const QString &changes)
{
    // The fields are taken by value, so the caller's copy stays as it was. Since '|' separates the
    // changes, no value can hold one.
    for (const QString &change : changes.split(u'|', Qt::SkipEmptyParts)) {
        // Only the first equals sign divides name from value: "repeat=FREQ=DAILY;INTERVAL=2" sets
        // repeat to "FREQ=DAILY;INTERVAL=2", and "due=" sets an empty due. A backslash followed by
        // n in the value becomes a line break, while other backslashes stay.
        const qsizetype equals = change.indexOf(u'=');
        setField(fields, change.left(equals), change.mid(equals + 1).replace(QLatin1String("\\n"), QLatin1String("\n")));
    }
    return fields;
}

// A failing QCOMPARE returns from this function only. The test is marked as failed, but the caller
// goes on with its next line, so code after a call here can't rely on the fields being equal.
void compareFields(const TaskFields &actual, const TaskFields &expected)
{
    QCOMPARE(actual.uid, expected.uid);
    QCOMPARE(actual.title, expected.title);
    QCOMPARE(actual.details, expected.details);
    QCOMPARE(actual.completed, expected.completed);
    // Compared by name, so a failure prints the two priorities as words.
    QCOMPARE(Priorities::nameOf(actual.priority), Priorities::nameOf(expected.priority));
    QCOMPARE(actual.due, expected.due);
    QCOMPARE(actual.repeat, expected.repeat);
    QCOMPARE(actual.reminded, expected.reminded);
    QCOMPARE(actual.snoozed, expected.snoozed);
}

// Every physical line fits in 75 octets, ends in CR LF and is whole UTF-8.
void checkFolding(const QByteArray &bytes)
{
    // Splitting at LF leaves the CR at the end of each piece and an empty piece after the last
    // line, which is skipped.
    for (const QByteArray &line : bytes.split('\n')) {
        if (line.isEmpty())
            continue;
        QVERIFY2(line.endsWith('\r'), line.constData());
        // The limit leaves out the line break: the LF went with the split and the CR is taken off
        // here, so 75 octets of text plus CR pass and 76 fail.
        QVERIFY2(line.size() - 1 <= 75, line.constData());
        // Decoding puts a replacement character where a multi-byte character was cut by a fold, so
        // such a line doesn't come back as the same bytes.
        QVERIFY2(QString::fromUtf8(line).toUtf8() == line, line.constData());
    }
}

// The properties go in directly before END:VTODO, so they have to be whole lines, each with its CR
// LF, or nothing at all. The UID and DTSTAMP are given here already.
QByteArray minimalTodo(const QByteArray &properties)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VTODO\r\nUID:minimal-1\r\n"
        "DTSTAMP:20240301T000000Z\r\n" + properties + "END:VTODO\r\nEND:VCALENDAR\r\n";
}

} // namespace

// A task and its calendar object on the server: what the program reads from
// the text other clients wrote, and that writing changes only what it owns.
class TestVtodoText : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls the private slots as tests and finds the rows of a slot by its name plus
    // _data, so the two have to be renamed together. A slot without such a partner, like
    // completionRoundTrip, runs once.
    void readsEachClient_data();
    void readsEachClient();
    void sameFieldsGiveTheSameBytes_data();
    void sameFieldsGiveTheSameBytes();
    void writesOneFieldKeepingTheRest_data();
    void writesOneFieldKeepingTheRest();
    void completion_data();
    void completion();
    void completionRoundTrip();
    void priorityBands_data();
    void priorityBands();
    void duesStayOverRoundTrips_data();
    void duesStayOverRoundTrips();
    void startMovesWithTheDue_data();
    void startMovesWithTheDue();
    void alarmState_data();
    void alarmState();
    void newObject_data();
    void newObject();
    void foldsAndEscapesWhatItWrites_data();
    void foldsAndEscapesWhatItWrites();
    void keepsLineFeedText();
    void refusesMalformedText_data();
    void refusesMalformedText();
};

void TestVtodoText::readsEachClient_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<TaskFields>("expected");
    // The values stand in the order of the members: uid, title, details, completed, priority, due,
    // repeat, reminded, snoozed. Dues are local times, so an expected value holds only together
    // with the zone of its row.
    const TaskFields tasksOrg{"6198735212493054921",
                              "Buy milk, eggs and bread",
                              "From the corner shop on the way home, not the supermarket (the one by the station "
                              "closes at six on Saturdays)\nAsk about the sourdough",
                              false,
                              Priority::High,
                              "2024-03-15 18:00",
                              "FREQ=WEEKLY;COUNT=3",
                              "",
                              ""};
    QTest::newRow("Tasks.org, in Berlin") << "tasksorg.ics" << QByteArray("Europe/Berlin") << tasksOrg;
    TaskFields inAuckland = tasksOrg;
    // 18:00 in Berlin on 15 March is 17:00 UTC, and Auckland is 13 hours ahead at that date, which
    // gives 06:00 on the next day.
    inAuckland.due = "2024-03-16 06:00";
    QTest::newRow("Tasks.org, in Auckland") << "tasksorg.ics" << QByteArray("Pacific/Auckland") << inAuckland;
    // An open task at 40 %; the alarm at its due was acknowledged after it came.
    const TaskFields thunderbird{"a3b5c7d9-1f2e-4d6c-8b0a-9e8f7d6c5b4a",
                                 "Quarterly report",
                                 "Figures for Q1, see the shared folder",
                                 false,
                                 Priority::High,
                                 "2024-03-18 17:00",
                                 "",
                                 "2024-03-18 17:00",
                                 ""};
    QTest::newRow("Thunderbird, in Berlin") << "thunderbird.ics" << QByteArray("Europe/Berlin") << thunderbird;
    TaskFields inLosAngeles = thunderbird;
    // 17:00 in Berlin is 16:00 UTC. Los Angeles has been on summer time since 10 March, seven
    // hours behind, so it reads 09:00. The reminded value follows, because it is given as the
    // local time of the due it belongs to.
    inLosAngeles.due = inLosAngeles.reminded = "2024-03-18 09:00";
    QTest::newRow("Thunderbird, in Los Angeles") << "thunderbird.ics" << QByteArray("America/Los_Angeles") << inLosAngeles;
    // Due on the morning the clocks went forward, in the zone of its VTIMEZONE.
    const TaskFields apple{"5E8D0C5A-6B2F-4B7E-9E2D-3C4B5A6F7E8D",
                           "Call the plumber about the kitchen tap",
                           "",
                           false,
                           Priority::Normal,
                           "2024-03-10 09:30",
                           "",
                           "",
                           ""};
    QTest::newRow("Apple Reminders, in Los Angeles") << "apple.ics" << QByteArray("America/Los_Angeles") << apple;
    TaskFields appleInBerlin = apple;
    // 09:30 in Los Angeles, already on summer time that morning, is 16:30 UTC and so 17:30 in
    // Berlin, where the clocks have not changed yet.
    appleInBerlin.due = "2024-03-10 17:30";
    QTest::newRow("Apple Reminders, in Berlin") << "apple.ics" << QByteArray("Europe/Berlin") << appleInBerlin;
    // A due without a time is a date and not a moment, so the same expected fields serve for
    // Auckland and Los Angeles. Converting it as midnight somewhere would shift it by a day in one
    // of them.
    const TaskFields allDay{"8A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9", "Renew the passport", "", true, Priority::Low,
                            "2024-03-31", "", "", ""};
    QTest::newRow("Apple all day, in Auckland") << "apple-allday.ics" << QByteArray("Pacific/Auckland") << allDay;
    QTest::newRow("Apple all day, in Los Angeles") << "apple-allday.ics" << QByteArray("America/Los_Angeles") << allDay;
    const TaskFields snoozed{"snoozed-task-1@example.com", "Water the plants", "", false, Priority::Low,
                             "2024-04-02 06:00", "", "2024-04-02 06:00", "2024-04-02 07:15"};
    QTest::newRow("snoozed, in UTC") << "snoozed.ics" << QByteArray("UTC") << snoozed;
    TaskFields snoozedInAuckland = snoozed;
    // Auckland is still 13 hours ahead on 2 April: 06:00 UTC becomes 19:00 and the snooze at 07:15
    // becomes 20:15, both on the same day.
    snoozedInAuckland.due = snoozedInAuckland.reminded = "2024-04-02 19:00";
    snoozedInAuckland.snoozed = "2024-04-02 20:15";
    QTest::newRow("snoozed, in Auckland") << "snoozed.ics" << QByteArray("Pacific/Auckland") << snoozedInAuckland;
}

void TestVtodoText::readsEachClient()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, zone);
    QFETCH(TaskFields, expected);
    // Set before anything is read, since times in the text come out in the local zone.
    const SystemZone system(zone);
    compareFields(fieldsOf(fixture(file)), expected);
}

void TestVtodoText::sameFieldsGiveTheSameBytes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("zone");
    // Five files in four zones give 20 rows. Most of the zones are not the one the text was
    // written in, which is where a due turned into local time and back could alter a line.
    for (const char *file : {"tasksorg.ics", "thunderbird.ics", "apple.ics", "apple-allday.ics", "snoozed.ics"}) {
        for (const char *zone : {"Europe/Berlin", "Pacific/Auckland", "America/Los_Angeles", "UTC"})
            QTest::addRow("%s in %s", file, zone) << QString(file) << QByteArray(zone);
    }
}

// The caller uploads only when the bytes differ: reading and writing back,
// or writing what was just written, must never change a byte.
void TestVtodoText::sameFieldsGiveTheSameBytes()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, zone);
    const SystemZone system(zone);
    const QByteArray original = fixture(file);
    const std::optional<VtodoText> object = VtodoText::read(original);
    QVERIFY(object);
    // The time passed in must leave no mark here: with no field changed, even DTSTAMP and
    // LAST-MODIFIED stay as the other client wrote them.
    QCOMPARE(object->withFields(object->fields(), kNow).bytes, original);

    QByteArray bytes = original;
    // The changes build on each other, each round starting from the bytes of the round before.
    // They go from a completed task to a timed due, then to a day with an acknowledgement and a
    // repeat rule, and last to an open task without a due.
    const QStringList changes = {"title=Changed once|completed=true", "due=2024-05-01 08:15|priority=Normal",
                                 "due=2024-05-02|reminded=2024-05-02|repeat=FREQ=DAILY", "completed=false|due="};
    for (int round = 0; round < changes.size(); ++round) {
        const std::optional<VtodoText> before = VtodoText::read(bytes);
        QVERIFY(before);
        const TaskFields wanted = changed(before->fields(), changes[round]);
        // Each round writes a day later than the one before, and the repeated writes below use
        // days 10 to 12 after kNow. A stamp renewed without need would therefore show as a
        // difference in the bytes.
        bytes = before->withFields(wanted, kNow.addDays(round)).bytes;
        const std::optional<VtodoText> after = VtodoText::read(bytes);
        QVERIFY(after);
        for (int again = 0; again < 3; ++again)
            QCOMPARE(after->withFields(after->fields(), kNow.addDays(10 + again)).bytes, bytes);
    }
}

void TestVtodoText::writesOneFieldKeepingTheRest_data()
{
    // A row names a file, a zone and a change in the form changed() takes. Lines whose names are
    // not in "rewritten", apart from the stamps, have to stay the same. "expectedLines" are
    // unfolded lines that must be there, "goneNames" are properties that must have no line left.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("change");
    // The properties whose lines may change besides the stamps.
    QTest::addColumn<QStringList>("rewritten");
    QTest::addColumn<QStringList>("expectedLines");
    QTest::addColumn<QStringList>("goneNames");

    const QByteArray berlin("Europe/Berlin");
    // Comma, semicolon and backslash each get a backslash in front in the text, so the one
    // backslash of the title becomes two in the SUMMARY line.
    QTest::newRow("title, escaped") << "tasksorg.ics" << berlin << "title=Buy oat milk, eggs; bread\\ jam"
                                    << QStringList{"SUMMARY"} << QStringList{"SUMMARY:Buy oat milk\\, eggs\\; bread\\\\ jam"}
                                    << QStringList();
    // In Auckland the due reads as 06:00 on the next day. Only SUMMARY may change, so a write that
    // turned the unchanged due into local time would fail this row.
    QTest::newRow("title, seen in Auckland") << "tasksorg.ics" << QByteArray("Pacific/Auckland") << "title=Oat milk"
                                             << QStringList{"SUMMARY"} << QStringList{"SUMMARY:Oat milk"} << QStringList();
    // The sequence goes up by one with the write: 4 here after a single write, and 5 in
    // completionRoundTrip after two.
    QTest::newRow("title, Thunderbird counts the sequence")
        << "thunderbird.ics" << berlin << "title=Quarterly report (draft)" << QStringList{"SUMMARY"}
        << QStringList{"SUMMARY:Quarterly report (draft)", "SEQUENCE:4"} << QStringList();
    QTest::newRow("details in lines") << "tasksorg.ics" << berlin << "details=First line\\nSecond line"
                                      << QStringList{"DESCRIPTION"} << QStringList{"DESCRIPTION:First line\\nSecond line"}
                                      << QStringList();
    // X-ALT-DESC holds the same details in formatted form. Kept after a change, it would go on
    // showing the old text to a client that prefers it.
    QTest::newRow("details drop the stale formatted copy")
        << "thunderbird.ics" << berlin << "details=Figures for Q2" << QStringList{"DESCRIPTION", "X-ALT-DESC"}
        << QStringList{"DESCRIPTION:Figures for Q2"} << QStringList{"X-ALT-DESC"};
    // Only X-ALT-DESC is listed as gone, because linesNamed would also return the DESCRIPTION of
    // an alarm. That the task's own details are empty is covered by comparing the fields.
    QTest::newRow("details emptied") << "thunderbird.ics" << berlin << "details=" << QStringList{"DESCRIPTION", "X-ALT-DESC"}
                                     << QStringList() << QStringList{"X-ALT-DESC"};
    QTest::newRow("priority to Normal") << "tasksorg.ics" << berlin << "priority=Normal" << QStringList{"PRIORITY"}
                                        << QStringList{"PRIORITY:5"} << QStringList();
    QTest::newRow("priority to Low") << "thunderbird.ics" << berlin << "priority=Low" << QStringList{"PRIORITY"}
                                     << QStringList{"PRIORITY:9"} << QStringList();
    QTest::newRow("priority to High") << "apple.ics" << QByteArray("America/Los_Angeles") << "priority=High"
                                      << QStringList{"PRIORITY"} << QStringList{"PRIORITY:1", "SEQUENCE:1"} << QStringList();
    QTest::newRow("repeat changed") << "tasksorg.ics" << berlin << "repeat=FREQ=DAILY;INTERVAL=2" << QStringList{"RRULE"}
                                    << QStringList{"RRULE:FREQ=DAILY;INTERVAL=2"} << QStringList();
    QTest::newRow("repeat removed") << "tasksorg.ics" << berlin << "repeat=" << QStringList{"RRULE"} << QStringList()
                                    << QStringList{"RRULE"};
    QTest::newRow("repeat added") << "apple-allday.ics" << berlin << "repeat=FREQ=YEARLY;BYMONTH=3"
                                  << QStringList{"RRULE"} << QStringList{"RRULE:FREQ=YEARLY;BYMONTH=3"} << QStringList();
    // Start and due are at the same moment in this file, so both go from 15 to 22 March and keep
    // the zone they name.
    QTest::newRow("due moves a week, start with it")
        << "tasksorg.ics" << berlin << "due=2024-03-22 18:00" << QStringList{"DUE", "DTSTART"}
        << QStringList{"DUE;TZID=Europe/Berlin:20240322T180000", "DTSTART;TZID=Europe/Berlin:20240322T180000"}
        << QStringList();
    // The due goes from 31 March to 7 April, seven days on. The start goes with it from 29 March
    // to 5 April and stays two days ahead.
    QTest::newRow("day due moves, start with it")
        << "apple-allday.ics" << berlin << "due=2024-04-07" << QStringList{"DUE", "DTSTART"}
        << QStringList{"DUE;VALUE=DATE:20240407", "DTSTART;VALUE=DATE:20240405"} << QStringList();
    QTest::newRow("completed") << "tasksorg.ics" << berlin << "completed=true"
                               << QStringList{"STATUS", "COMPLETED", "PERCENT-COMPLETE"}
                               << QStringList{"STATUS:COMPLETED", "COMPLETED:20240320T120000Z", "PERCENT-COMPLETE:100"}
                               << QStringList();
    // This task was open at 40 %. Completing it has to bring all three properties into line, so
    // that no client still shows it as partly done.
    QTest::newRow("completed from in process")
        << "thunderbird.ics" << berlin << "completed=true" << QStringList{"STATUS", "COMPLETED", "PERCENT-COMPLETE"}
        << QStringList{"STATUS:COMPLETED", "COMPLETED:20240320T120000Z", "PERCENT-COMPLETE:100"} << QStringList();
    // Reopening takes the COMPLETED and PERCENT-COMPLETE lines out instead of setting them to some
    // other value, since either of them alone can make a task read as completed.
    QTest::newRow("reopened") << "apple-allday.ics" << berlin << "completed=false"
                              << QStringList{"STATUS", "COMPLETED", "PERCENT-COMPLETE"}
                              << QStringList{"STATUS:NEEDS-ACTION"} << QStringList{"COMPLETED", "PERCENT-COMPLETE"};
}

void TestVtodoText::writesOneFieldKeepingTheRest()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, zone);
    QFETCH(QString, change);
    QFETCH(QStringList, rewritten);
    QFETCH(QStringList, expectedLines);
    QFETCH(QStringList, goneNames);
    const SystemZone system(zone);
    const QByteArray original = fixture(file);
    const std::optional<VtodoText> object = VtodoText::read(original);
    QVERIFY(object);
    // Starts from the fields just read, so the object is asked to change the named field and
    // nothing else.
    const TaskFields wanted = changed(object->fields(), change);
    const VtodoWrite write = object->withFields(wanted, kNow);
    QVERIFY(write.bytes != original);
    // Both flags report state that the object had no alarm to hold. None of the rows here needs
    // one, so either flag set means something was lost.
    QVERIFY(!write.remindedLeftOut && !write.snoozedLeftOut);
    compareFields(fieldsOf(write.bytes), wanted);

    // Any real change renews the stamps and may raise the sequence, so these three are left out of
    // the comparison in every row and checked by themselves further down.
    QSet<QByteArray> names = {"DTSTAMP", "LAST-MODIFIED", "SEQUENCE"};
    for (const QString &name : rewritten)
        names.insert(name.toLatin1());
    // Compares raw lines in their order, so a moved or newly folded line fails as well as an
    // altered one.
    QCOMPARE(linesBut(write.bytes, names), linesBut(original, names));
    for (const QString &line : expectedLines)
        QVERIFY2(hasLine(write.bytes, line.toUtf8()), qPrintable(line));
    for (const QString &name : goneNames)
        QCOMPARE(linesNamed(write.bytes, name.toLatin1()), QList<QByteArray>());
    // Comparing with a list of one line also proves that the stamp was replaced, not added a
    // second time.
    QCOMPARE(linesNamed(write.bytes, "DTSTAMP"), QList<QByteArray>{"DTSTAMP:20240320T120000Z"});
    QCOMPARE(linesNamed(write.bytes, "LAST-MODIFIED"), QList<QByteArray>{"LAST-MODIFIED:20240320T120000Z"});
    // The object already holds the zone it names; no second one.
    QCOMPARE(linesNamed(write.bytes, "TZID"), linesNamed(original, "TZID"));
}

void TestVtodoText::completion_data()
{
    QTest::addColumn<QByteArray>("properties");
    QTest::addColumn<bool>("completed");
    // Any one of the three signs is enough for a completed task: the status, a COMPLETED time or
    // 100 percent. The last row shows that 100 percent counts even against a status that says
    // otherwise, while 60 percent or a cancelled status doesn't count.
    QTest::newRow("nothing") << QByteArray() << false;
    QTest::newRow("needs action") << QByteArray("STATUS:NEEDS-ACTION\r\n") << false;
    QTest::newRow("in process, partly") << QByteArray("STATUS:IN-PROCESS\r\nPERCENT-COMPLETE:60\r\n") << false;
    QTest::newRow("cancelled") << QByteArray("STATUS:CANCELLED\r\n") << false;
    QTest::newRow("status alone") << QByteArray("STATUS:COMPLETED\r\n") << true;
    // Property names and status values in iCalendar don't depend on case, so small letters must be
    // understood as well.
    QTest::newRow("status in small letters") << QByteArray("status:completed\r\n") << true;
    QTest::newRow("completed time alone") << QByteArray("COMPLETED:20240301T100000Z\r\n") << true;
    QTest::newRow("percentage alone") << QByteArray("PERCENT-COMPLETE:100\r\n") << true;
    QTest::newRow("percentage under a status in process")
        << QByteArray("STATUS:IN-PROCESS\r\nPERCENT-COMPLETE:100\r\n") << true;
}

void TestVtodoText::completion()
{
    QFETCH(QByteArray, properties);
    QFETCH(bool, completed);
    const QByteArray bytes = minimalTodo(properties);
    QCOMPARE(fieldsOf(bytes).completed, completed);
    // Flipped and back, the three properties agree.
    const std::optional<VtodoText> object = VtodoText::read(bytes);
    QVERIFY(object);
    // Flips whatever the row started with, so rows with only one of the three properties are also
    // written, in whichever direction their state allows.
    TaskFields flipped = object->fields();
    flipped.completed = !completed;
    const QByteArray written = object->withFields(flipped, kNow).bytes;
    QCOMPARE(fieldsOf(written).completed, !completed);
    if (flipped.completed) {
        QCOMPARE(linesNamed(written, "STATUS"), QList<QByteArray>{"STATUS:COMPLETED"});
        QCOMPARE(linesNamed(written, "COMPLETED"), QList<QByteArray>{"COMPLETED:20240320T120000Z"});
        QCOMPARE(linesNamed(written, "PERCENT-COMPLETE"), QList<QByteArray>{"PERCENT-COMPLETE:100"});
    } else {
        // Compared in capitals because the line may keep the small letters it was written with. If
        // there is no STATUS line, value(0) gives an empty array and the comparison fails.
        QCOMPARE(linesNamed(written, "STATUS").value(0).toUpper(), QByteArray("STATUS:NEEDS-ACTION"));
        QCOMPARE(linesNamed(written, "COMPLETED"), QList<QByteArray>());
        QCOMPARE(linesNamed(written, "PERCENT-COMPLETE"), QList<QByteArray>());
    }
}

void TestVtodoText::completionRoundTrip()
{
    const SystemZone system("Europe/Berlin");
    const QByteArray original = fixture("thunderbird.ics");
    const std::optional<VtodoText> open = VtodoText::read(original);
    QVERIFY(open);
    // These fields serve for both writes, with only the completed flag changed in between. What
    // differs at the end therefore comes from the writing.
    TaskFields fields = open->fields();
    fields.completed = true;
    const QByteArray done = open->withFields(fields, kNow).bytes;
    const std::optional<VtodoText> completed = VtodoText::read(done);
    QVERIFY(completed);
    QVERIFY(completed->fields().completed);
    fields.completed = false;
    // Has to be called on the object read from the completed text. Calling it on the first object
    // would start again from the original bytes and test no return at all.
    const QByteArray reopened = completed->withFields(fields, kNow.addSecs(60)).bytes;
    QVERIFY(!fieldsOf(reopened).completed);
    QCOMPARE(linesNamed(reopened, "STATUS"), QList<QByteArray>{"STATUS:NEEDS-ACTION"});
    QCOMPARE(linesNamed(reopened, "COMPLETED"), QList<QByteArray>());
    // The 40 % the task had before is not brought back: once completed and reopened, it is simply
    // a task that needs action.
    QCOMPARE(linesNamed(reopened, "PERCENT-COMPLETE"), QList<QByteArray>());
    // Nothing else moved on the way.
    const QSet<QByteArray> owned = {"STATUS", "COMPLETED", "PERCENT-COMPLETE", "DTSTAMP", "LAST-MODIFIED", "SEQUENCE"};
    QCOMPARE(linesBut(reopened, owned), linesBut(original, owned));
    QCOMPARE(linesNamed(reopened, "SEQUENCE"), QList<QByteArray>{"SEQUENCE:5"});
}

void TestVtodoText::priorityBands_data()
{
    // "stored" is the line in the text, "reads" the priority it gives, "set" the one asked for and
    // "written" the line expected afterwards, where empty means no line. In the rows 1, 2 and 4
    // read as High, 5 as Normal, 6 and 9 as Low. A missing line, 0, a number out of range and a
    // word read as Low too.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("reads");
    QTest::addColumn<QString>("set");
    QTest::addColumn<QByteArray>("written");
    // Low is already what a missing line reads as, so no PRIORITY line is added.
    QTest::newRow("none") << QByteArray() << "Low" << "Low" << QByteArray();
    QTest::newRow("none, made Normal") << QByteArray() << "Low" << "Normal" << QByteArray("PRIORITY:5");
    QTest::newRow("0 is undefined") << QByteArray("PRIORITY:0") << "Low" << "Low" << QByteArray("PRIORITY:0");
    QTest::newRow("1") << QByteArray("PRIORITY:1") << "High" << "High" << QByteArray("PRIORITY:1");
    // A number another client chose is kept as long as its band stays the same: 2 remains 2 while
    // High. Only a change of band writes one of the program's own numbers, 1 for High, 5 for
    // Normal and 9 for Low.
    QTest::newRow("2 stays while High") << QByteArray("PRIORITY:2") << "High" << "High" << QByteArray("PRIORITY:2");
    QTest::newRow("4 stays while High") << QByteArray("PRIORITY:4") << "High" << "High" << QByteArray("PRIORITY:4");
    QTest::newRow("2 made Normal") << QByteArray("PRIORITY:2") << "High" << "Normal" << QByteArray("PRIORITY:5");
    QTest::newRow("5") << QByteArray("PRIORITY:5") << "Normal" << "Normal" << QByteArray("PRIORITY:5");
    QTest::newRow("5 made Low") << QByteArray("PRIORITY:5") << "Normal" << "Low" << QByteArray("PRIORITY:9");
    QTest::newRow("6 stays while Low") << QByteArray("PRIORITY:6") << "Low" << "Low" << QByteArray("PRIORITY:6");
    QTest::newRow("9 made High") << QByteArray("PRIORITY:9") << "Low" << "High" << QByteArray("PRIORITY:1");
    // Even a value that makes no sense is kept while the priority stays Low, since the program has
    // nothing of its own to say there.
    QTest::newRow("out of range") << QByteArray("PRIORITY:12") << "Low" << "Low" << QByteArray("PRIORITY:12");
    QTest::newRow("not a number") << QByteArray("PRIORITY:urgent") << "Low" << "Low" << QByteArray("PRIORITY:urgent");
}

void TestVtodoText::priorityBands()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, reads);
    QFETCH(QString, set);
    QFETCH(QByteArray, written);
    // A row without a stored line must not leave an empty line in the object, so the line break is
    // added only together with a line.
    const QByteArray bytes = minimalTodo(stored.isEmpty() ? QByteArray() : stored + "\r\n");
    const std::optional<VtodoText> object = VtodoText::read(bytes);
    QVERIFY(object);
    QCOMPARE(Priorities::nameOf(object->fields().priority), reads);
    // Another field changes too, so that the object is written either way.
    TaskFields fields = changed(object->fields(), "title=Something|priority=" + set);
    // With the title changed too, the rows that keep their priority really go through a write;
    // otherwise the text would come back untouched and prove little.
    const QByteArray after = object->withFields(fields, kNow).bytes;
    QCOMPARE(linesNamed(after, "PRIORITY"), written.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{written});
    QCOMPARE(Priorities::nameOf(fieldsOf(after).priority), set);
}

void TestVtodoText::duesStayOverRoundTrips_data()
{
    // "due" is what is asked for and "readsAs" what comes back. The two differ only in the row
    // whose time doesn't exist on that day.
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("readsAs");
    QTest::addColumn<QByteArray>("dueLine");
    const QByteArray auckland("Pacific/Auckland");
    const QByteArray losAngeles("America/Los_Angeles");
    // New Zealand's clocks went back at 03:00 on 7 April 2024 and forward at
    // 02:00 on 29 September; Los Angeles' forward on 10 March, back on 3 November.
    QTest::newRow("Auckland, the hour that comes twice")
        << auckland << "2024-04-07 02:30" << "2024-04-07 02:30" << QByteArray("DUE;TZID=Pacific/Auckland:20240407T023000");
    QTest::newRow("Auckland, before the clocks go forward")
        << auckland << "2024-09-29 01:30" << "2024-09-29 01:30" << QByteArray("DUE;TZID=Pacific/Auckland:20240929T013000");
    // The clocks jump from 02:00 to 03:00 that night, so 02:30 is moved on by the missing hour to
    // 03:30. The line already holds the moved time, so later rounds have nothing left to shift.
    QTest::newRow("Auckland, the hour left out")
        << auckland << "2024-09-29 02:30" << "2024-09-29 03:30" << QByteArray("DUE;TZID=Pacific/Auckland:20240929T033000");
    // Midnight is still a time. It keeps its zone and its 00:00 and must not be taken for a due on
    // a day.
    QTest::newRow("Auckland, midnight") << auckland << "2024-09-30 00:00" << "2024-09-30 00:00"
                                        << QByteArray("DUE;TZID=Pacific/Auckland:20240930T000000");
    QTest::newRow("Auckland, a day") << auckland << "2024-04-07" << "2024-04-07" << QByteArray("DUE;VALUE=DATE:20240407");
    QTest::newRow("Auckland, a day the clocks change")
        << auckland << "2024-09-29" << "2024-09-29" << QByteArray("DUE;VALUE=DATE:20240929");
    QTest::newRow("Los Angeles, before the clocks go forward")
        << losAngeles << "2024-03-10 01:30" << "2024-03-10 01:30"
        << QByteArray("DUE;TZID=America/Los_Angeles:20240310T013000");
    QTest::newRow("Los Angeles, after") << losAngeles << "2024-03-10 03:30" << "2024-03-10 03:30"
                                        << QByteArray("DUE;TZID=America/Los_Angeles:20240310T033000");
    QTest::newRow("Los Angeles, the hour that comes twice")
        << losAngeles << "2024-11-03 01:30" << "2024-11-03 01:30"
        << QByteArray("DUE;TZID=America/Los_Angeles:20241103T013000");
    QTest::newRow("Los Angeles, late evening") << losAngeles << "2024-11-03 23:45" << "2024-11-03 23:45"
                                               << QByteArray("DUE;TZID=America/Los_Angeles:20241103T234500");
    QTest::newRow("Los Angeles, a day") << losAngeles << "2024-03-10" << "2024-03-10" << QByteArray("DUE;VALUE=DATE:20240310");
    // In UTC the time is written with a Z and names no zone, so no time zone block is expected for
    // this row.
    QTest::newRow("UTC, a time") << QByteArray("UTC") << "2024-03-10 10:00" << "2024-03-10 10:00"
                                 << QByteArray("DUE:20240310T100000Z");
    QTest::newRow("UTC, a day") << QByteArray("UTC") << "2024-03-10" << "2024-03-10" << QByteArray("DUE;VALUE=DATE:20240310");
}

// Written, read and written again many times, across the days the clocks
// change, a due never moves; a time names the zone and carries its rules.
void TestVtodoText::duesStayOverRoundTrips()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, due);
    QFETCH(QString, readsAs);
    QFETCH(QByteArray, dueLine);
    const SystemZone system(zone);
    TaskFields fields{"round-trip", "Round trip", {}, false, Priority::Normal, due, {}, {}, {}};
    QByteArray bytes = VtodoText::created(fields, kNow).bytes;
    QCOMPARE(linesNamed(bytes, "DUE"), QList<QByteArray>{dueLine});
    // Only a due that names a zone needs its rules in the object. A day or a UTC time has to come
    // without a TZID line.
    const bool zoned = dueLine.contains("TZID");
    QCOMPARE(linesNamed(bytes, "TZID"), zoned ? QList<QByteArray>{"TZID:" + zone} : QList<QByteArray>());
    // Checks the due at the start of each of the 12 rounds, so a drift shows in the round after it
    // happened and can't cancel out by the end.
    for (int round = 0; round < 12; ++round) {
        const std::optional<VtodoText> object = VtodoText::read(bytes);
        QVERIFY(object);
        QCOMPARE(object->fields().due, readsAs);
        // Each round changes something else, and every other round the due
        // itself to the next day and back.
        TaskFields next = object->fields();
        next.title = QStringLiteral("Round %1").arg(round);
        // Rounds 1, 4, 7 and 10 complete the task and the ones after them reopen it, so the due is
        // also carried through those writes.
        next.completed = round % 3 == 1;
        // True in rounds 2, 6 and 10. The due goes to the next day in one write and back in a
        // second, so its line is really rewritten and the result has to match the first one again.
        if (round % 4 == 2) {
            // A day has 10 characters, as in "2024-04-07", and a time 16, as in "2024-04-07
            // 02:30".
            const bool isDay = readsAs.size() == 10;
            const QDateTime moved = QDateTime::fromString(readsAs, isDay ? "yyyy-MM-dd" : "yyyy-MM-dd HH:mm").addDays(1);
            next.due = moved.toString(isDay ? "yyyy-MM-dd" : "yyyy-MM-dd HH:mm");
            bytes = object->withFields(next, kNow.addDays(round)).bytes;
            next.due = readsAs;
            // The moved text is read again before the due is put back. Writing from the earlier
            // object would compare with the old due, find it unchanged and never undo a move.
            bytes = VtodoText::read(bytes)->withFields(next, kNow.addDays(round)).bytes;
        } else {
            bytes = object->withFields(next, kNow.addDays(round)).bytes;
        }
    }
    QCOMPARE(fieldsOf(bytes).due, readsAs);
    // After all those writes there is still just one zone block: a rewritten due uses the zone
    // already there instead of bringing another.
    QCOMPARE(linesNamed(bytes, "TZID").size(), zoned ? 1 : 0);
    // Read on a machine elsewhere: a day stays that day, a time is the same
    // moment (but for an hour that comes twice, which may be either).
    const bool isDay = readsAs.size() == 10;
    // The moment has to be worked out before the zone is switched in the next statement, because
    // the text is parsed as local time. For example, 23:45 in Los Angeles on 3 November becomes
    // 07:45 UTC on the 4th.
    const QDateTime moment = QDateTime::fromString(readsAs, isDay ? "yyyy-MM-dd" : "yyyy-MM-dd HH:mm").toUTC();
    // The second zone always differs from the first, so reading there needs a real conversion:
    // 10:00 UTC on 10 March reads as 23:00 in Auckland.
    const SystemZone elsewhere(zone == "UTC" ? "Pacific/Auckland" : "UTC");
    if (isDay)
        QCOMPARE(fieldsOf(bytes).due, readsAs);
    else if (!QByteArray(QTest::currentDataTag()).contains("twice"))
        QCOMPARE(fieldsOf(bytes).due, moment.toLocalTime().toString("yyyy-MM-dd HH:mm"));
}

void TestVtodoText::startMovesWithTheDue_data()
{
    QTest::addColumn<QByteArray>("properties");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QByteArray>("startLine");
    // The start was an hour before the due and stays so: the due goes to 8 March at 09:00, the
    // start to 08:00 on that day.
    QTest::newRow("a week on, an hour before")
        << QByteArray("DTSTART:20240301T080000Z\r\nDUE:20240301T090000Z\r\n") << "2024-03-08 09:00"
        << QByteArray("DTSTART:20240308T080000Z");
    // The start was two days before the due, so a due on 31 March puts it on the 29th.
    QTest::newRow("days keep their distance")
        << QByteArray("DTSTART;VALUE=DATE:20240301\r\nDUE;VALUE=DATE:20240303\r\n") << "2024-03-31"
        << QByteArray("DTSTART;VALUE=DATE:20240329");
    // Start and due must be of the same kind in iCalendar, so a due that becomes a day turns the
    // start into a day as well. From 1 to 2 March is one day, which gives 9 March for a due on the
    // 10th.
    QTest::newRow("a time due turning into a day")
        << QByteArray("DTSTART:20240301T080000Z\r\nDUE:20240302T090000Z\r\n") << "2024-03-10"
        << QByteArray("DTSTART;VALUE=DATE:20240309");
    // Without an old due there is no distance to keep. A start on 10 March would lie after a due
    // on the 5th, which iCalendar doesn't allow, so it is set to the due itself.
    QTest::newRow("a new due before the start pulls it")
        << QByteArray("DTSTART:20240310T080000Z\r\n") << "2024-03-05 09:00" << QByteArray("DTSTART:20240305T090000Z");
    // Here the start already lies before the new due, so its line stays as it was.
    QTest::newRow("a new due after the start leaves it")
        << QByteArray("DTSTART:20240301T080000Z\r\n") << "2024-03-05 09:00" << QByteArray("DTSTART:20240301T080000Z");
}

void TestVtodoText::startMovesWithTheDue()
{
    QFETCH(QByteArray, properties);
    QFETCH(QString, due);
    QFETCH(QByteArray, startLine);
    // In UTC the expected lines end in Z and need no zone, which keeps the dates in the table easy
    // to work out.
    const SystemZone system("UTC");
    const std::optional<VtodoText> object = VtodoText::read(minimalTodo(properties));
    QVERIFY(object);
    TaskFields fields = object->fields();
    fields.due = due;
    const QByteArray bytes = object->withFields(fields, kNow).bytes;
    QCOMPARE(fieldsOf(bytes).due, due);
    QCOMPARE(linesNamed(bytes, "DTSTART"), QList<QByteArray>{startLine});
}

void TestVtodoText::alarmState_data()
{
    // The two flags tell which part of the wanted state the object can't hold. "alarms" counts the
    // VALARM blocks after the write, so it shows an alarm that was added or taken away.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("remindedLeftOut");
    QTest::addColumn<bool>("snoozedLeftOut");
    QTest::addColumn<QStringList>("presentLines");
    QTest::addColumn<QStringList>("absentLines");
    QTest::addColumn<int>("alarms");

    const QByteArray berlin("Europe/Berlin");
    // The due on 15 March is past by the time of the write, so the acknowledgement carries the
    // time of the write.
    QTest::newRow("acknowledged now") << "tasksorg.ics" << berlin << "reminded=2024-03-15 18:00" << false << false
                                      << QStringList{"ACKNOWLEDGED:20240320T120000Z"} << QStringList() << 1;
    // The new due, 18:00 in Berlin or 17:00 UTC on 25 March, is still ahead. Stamped with 20 March
    // the acknowledgement would come before the alarm and not cover it, so the moment of the due
    // is written instead.
    QTest::newRow("acknowledged ahead of the due")
        << "tasksorg.ics" << berlin << "due=2024-03-25 18:00|reminded=2024-03-25 18:00" << false << false
        << QStringList{"ACKNOWLEDGED:20240325T170000Z"} << QStringList() << 1;
    // Only the ACKNOWLEDGED line goes. The alarm keeps its trigger, and the count of two shows
    // that no block was removed.
    QTest::newRow("acknowledgement taken back")
        << "thunderbird.ics" << berlin << "reminded=" << false << false << QStringList{"TRIGGER;VALUE=DURATION;RELATED=END:PT0S"}
        << QStringList{"ACKNOWLEDGED:20240318T160130Z"} << 2;
    // The acknowledgement was for the old due, so it stays where it is.
    QTest::newRow("a later due is not acknowledged")
        << "thunderbird.ics" << berlin << "due=2024-03-25 17:00|reminded=" << false << false
        << QStringList{"ACKNOWLEDGED:20240318T160130Z", "DUE;TZID=Europe/Berlin:20240325T170000"} << QStringList() << 2;
    // A snooze is an alarm of its own with a fixed time: 08:30 in Berlin is 07:30 UTC. It comes
    // beside the one it puts off, so there are two.
    QTest::newRow("snoozed, the alarm gets a uid to be named by")
        << "tasksorg.ics" << berlin << "snoozed=2024-03-21 08:30" << false << false
        << QStringList{"TRIGGER;VALUE=DATE-TIME:20240321T073000Z"} << QStringList() << 2;
    // The snooze alarm that is already there gets a new trigger and keeps its uid. A second one
    // next to it would ring at both times.
    QTest::newRow("snooze put off further")
        << "snoozed.ics" << QByteArray("UTC") << "snoozed=2024-04-02 08:00" << false << false
        << QStringList{"TRIGGER;VALUE=DATE-TIME:20240402T080000Z", "UID:snooze-1@example.com"}
        << QStringList{"TRIGGER;VALUE=DATE-TIME:20240402T071500Z"} << 2;
    // Ending the snooze removes its whole alarm and leaves the one at the due.
    QTest::newRow("snooze over") << "snoozed.ics" << QByteArray("UTC") << "snoozed=" << false << false
                                 << QStringList{"UID:alarm-at-due-1@example.com"}
                                 << QStringList{"UID:snooze-1@example.com"} << 1;
    // This trigger is a fixed time and not one relative to the due, so it has to be rewritten:
    // 10:00 in Los Angeles on 11 March is 17:00 UTC. The uid line shows that it is still the same
    // alarm.
    QTest::newRow("an alarm at the due's moment moves with it")
        << "apple.ics" << QByteArray("America/Los_Angeles") << "due=2024-03-11 10:00" << false << false
        << QStringList{"TRIGGER;VALUE=DATE-TIME:20240311T170000Z", "X-WR-ALARMUID:0D1E2F3A-4B5C-6D7E-8F9A-0B1C2D3E4F5A"}
        << QStringList{"TRIGGER;VALUE=DATE-TIME:20240310T163000Z"} << 1;
    // With no alarm at the due there is no place for an acknowledgement. The flag tells the caller
    // so, and no alarm is made up for it.
    QTest::newRow("no alarm at the due to acknowledge")
        << "apple-allday.ics" << berlin << "reminded=2024-03-31" << true << false << QStringList() << QStringList() << 0;
    QTest::newRow("no alarm at the due to snooze")
        << "apple-allday.ics" << berlin << "snoozed=2024-03-31 10:00" << false << true << QStringList() << QStringList()
        << 0;
    // The trigger counts from the end of the task, so without a due it would have nothing to refer
    // to, and the alarm is removed with its description. The start is a date of its own and stays.
    QTest::newRow("due gone, its alarm with it")
        << "tasksorg.ics" << berlin << "due=" << false << false
        << QStringList{"DTSTART;TZID=Europe/Berlin:20240315T180000"}
        << QStringList{"TRIGGER;RELATED=END:PT0S", "DESCRIPTION:Default Tasks.org description"} << 0;
    // An empty file name stands for the minimal object. Its first due brings an alarm, which can
    // then take the acknowledgement; as the due is after kNow, that is stamped 09:00 UTC on 22
    // March.
    QTest::newRow("a due where there was none brings an alarm")
        << "" << QByteArray("UTC") << "due=2024-03-22 09:00|reminded=2024-03-22 09:00" << false << false
        << QStringList{"TRIGGER;RELATED=END:PT0S", "ACKNOWLEDGED:20240322T090000Z"} << QStringList() << 1;
}

void TestVtodoText::alarmState()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, zone);
    QFETCH(QString, change);
    QFETCH(bool, remindedLeftOut);
    QFETCH(bool, snoozedLeftOut);
    QFETCH(QStringList, presentLines);
    QFETCH(QStringList, absentLines);
    QFETCH(int, alarms);
    const SystemZone system(zone);
    const QByteArray original = file.isEmpty() ? minimalTodo("SUMMARY:x\r\n") : fixture(file);
    const std::optional<VtodoText> object = VtodoText::read(original);
    QVERIFY(object);
    const TaskFields wanted = changed(object->fields(), change);
    const VtodoWrite write = object->withFields(wanted, kNow);
    QCOMPARE(write.remindedLeftOut, remindedLeftOut);
    QCOMPARE(write.snoozedLeftOut, snoozedLeftOut);
    TaskFields expected = wanted;
    // A reminded value is expected back only when it equals the due, since it is read from the
    // acknowledgement of the alarm at the due. State that was left out is likewise expected to
    // read as empty.
    if (remindedLeftOut || wanted.reminded != wanted.due)
        expected.reminded.clear();
    if (snoozedLeftOut)
        expected.snoozed.clear();
    compareFields(fieldsOf(write.bytes), expected);
    // In these rows the state that can't be held is the only change, so nothing may be written,
    // not even new stamps; otherwise the caller would upload an object that says the same.
    if (remindedLeftOut || snoozedLeftOut)
        QCOMPARE(write.bytes, original);
    for (const QString &line : presentLines)
        QVERIFY2(hasLine(write.bytes, line.toUtf8()), qPrintable(line));
    for (const QString &line : absentLines)
        QVERIFY2(!hasLine(write.bytes, line.toUtf8()), qPrintable(line));
    // Counts whole entries of the list, so only lines that are exactly BEGIN:VALARM are taken.
    QCOMPARE(linesNamed(write.bytes, "BEGIN").count("BEGIN:VALARM"), alarms);
    if (!wanted.snoozed.isEmpty() && !snoozedLeftOut) {
        // The snooze names the alarm it puts off, by that alarm's uid.
        QByteArray snoozeOf;
        for (const QByteArray &line : linesNamed(write.bytes, "RELATED-TO")) {
            // The value begins after the first colon, since the parameter before it holds none.
            if (line.startsWith("RELATED-TO;RELTYPE=SNOOZE:"))
                snoozeOf = line.mid(line.indexOf(':') + 1);
        }
        QVERIFY(!snoozeOf.isEmpty());
        // Fails when the alarm that is put off has no uid, as a snooze pointing at nothing could
        // not be matched to it by another client.
        QVERIFY(linesNamed(write.bytes, "UID").contains("UID:" + snoozeOf));
    }
}

void TestVtodoText::newObject_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<TaskFields>("fields");
    QTest::addColumn<QByteArray>("priorityLine");
    QTest::addColumn<bool>("hasZone");
    // A new object states its priority even when it is Low, as PRIORITY:9, whereas an existing
    // object without the line is left without one. With no due it needs neither a zone nor an
    // alarm.
    QTest::newRow("a title alone") << QByteArray("Europe/Berlin")
                                   << TaskFields{"new-1", "Just a title", {}, false, Priority::Low, {}, {}, {}, {}}
                                   << QByteArray("PRIORITY:9") << false;
    // The due falls in the hour that comes twice in Auckland, so the zone rules travel with it.
    // The details hold a line break, which has to be escaped on the way out and restored on the
    // way in.
    QTest::newRow("everything, due at a time")
        << QByteArray("Pacific/Auckland")
        << TaskFields{"new-2", "Pay the rent", "Account 12-3456\nBefore noon", false, Priority::High,
                      "2024-04-07 02:30", "FREQ=MONTHLY;BYMONTHDAY=7", {}, {}}
        << QByteArray("PRIORITY:1") << true;
    QTest::newRow("completed, due on a day")
        << QByteArray("America/Los_Angeles")
        << TaskFields{"new-3", "Done already", {}, true, Priority::Normal, "2024-03-10", {}, {}, {}}
        << QByteArray("PRIORITY:5") << false;
    // The due was an hour before kNow and the snooze is ten minutes after it, so the object gets
    // two alarms, the acknowledged one and the snooze. UTC needs no zone block.
    QTest::newRow("acknowledged and snoozed")
        << QByteArray("UTC")
        << TaskFields{"new-4", "Stretch", {}, false, Priority::Normal, "2024-03-20 11:00", {}, "2024-03-20 11:00",
                      "2024-03-20 12:10"}
        << QByteArray("PRIORITY:5") << false;
}

void TestVtodoText::newObject()
{
    QFETCH(QByteArray, zone);
    QFETCH(TaskFields, fields);
    QFETCH(QByteArray, priorityLine);
    QFETCH(bool, hasZone);
    const SystemZone system(zone);
    const VtodoWrite write = VtodoText::created(fields, kNow);
    QVERIFY(!write.remindedLeftOut && !write.snoozedLeftOut);
    const QByteArray &bytes = write.bytes;
    QVERIFY(bytes.startsWith("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//todolist//todolist 1.0//EN\r\n"));
    QVERIFY(bytes.endsWith("END:VTODO\r\nEND:VCALENDAR\r\n"));
    // Here every line is the program's own, so the whole text must be folded correctly, not just
    // the lines of one property.
    checkFolding(bytes);
    compareFields(fieldsOf(bytes), fields);
    // Takes the first one only, because an alarm may have a UID line too and stands inside the
    // task after it.
    QCOMPARE(linesNamed(bytes, "UID").value(0), "UID:" + fields.uid.toUtf8());
    for (const QByteArray name : {"DTSTAMP", "CREATED", "LAST-MODIFIED"})
        QCOMPARE(linesNamed(bytes, name), QList<QByteArray>{name + ":20240320T120000Z"});
    QCOMPARE(linesNamed(bytes, "PRIORITY"), QList<QByteArray>{priorityLine});
    QCOMPARE(linesNamed(bytes, "STATUS"),
             QList<QByteArray>{fields.completed ? "STATUS:COMPLETED" : "STATUS:NEEDS-ACTION"});
    QCOMPARE(linesNamed(bytes, "BEGIN").contains("BEGIN:VTIMEZONE"), hasZone);
    QCOMPARE(linesNamed(bytes, "RRULE").size(), fields.repeat.isEmpty() ? 0 : 1);
    // No alarm without a due, one at the due, and a second when the task is snoozed.
    QCOMPARE(linesNamed(bytes, "BEGIN").count("BEGIN:VALARM"), fields.due.isEmpty() ? 0 : fields.snoozed.isEmpty() ? 1 : 2);
    if (!fields.due.isEmpty()) {
        QVERIFY(hasLine(bytes, "TRIGGER;RELATED=END:PT0S"));
        QVERIFY(hasLine(bytes, "ACTION:DISPLAY"));
        // The alarm shows the title as its text, escaped in the same way as the task's own lines.
        QVERIFY(hasLine(bytes, "DESCRIPTION:" + ContentLines::escapedText(fields.title)));
    }
    // Unchanged, it stays as made.
    QCOMPARE(VtodoText::read(bytes)->withFields(fields, kNow.addDays(1)).bytes, bytes);
}

void TestVtodoText::foldsAndEscapesWhatItWrites_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("readsAs");
    // With "SUMMARY:" in front the line has 208 octets, so it needs three physical lines: 75
    // octets, then 74 more on each line after the leading blank.
    QTest::newRow("long") << QString(200, u'x') << QString(200, u'x');
    // Two- and three-byte characters, so that every fold comes near one.
    const QString umlauts = QString::fromUtf8("Grüße aus Köln, schön wär's – ").repeated(6);
    // The repeated text ends in a blank, which is taken off when written, so the trimmed form is
    // expected back.
    QTest::newRow("umlauts and dashes") << umlauts << umlauts.trimmed();
    // Each pair has 5 octets. After the 8 of "SUMMARY:" come 13 pairs and one letter, which makes
    // 74, so a cut at exactly 75 would leave one octet of an emoji behind. The fold has to come
    // earlier.
    const QString emoji = QString::fromUtf8("a🙂").repeated(40);
    QTest::newRow("four-byte characters") << emoji << emoji;
    QTest::newRow("the escaped characters") << "back\\slash; semi, comma\nnew line" << "back\\slash; semi, comma\nnew line";
    // The bell and the CR are dropped while the LF survives as a line break, so CR LF in a title
    // reads back as a plain new line.
    QTest::newRow("control characters left out") << QString("bell\a and\r\nbreak") << "bell and\nbreak";
    QTest::newRow("blanks around") << "  padded\t " << "padded";
}

void TestVtodoText::foldsAndEscapesWhatItWrites()
{
    QFETCH(QString, title);
    QFETCH(QString, readsAs);
    const std::optional<VtodoText> object = VtodoText::read(fixture("tasksorg.ics"));
    QVERIFY(object);
    TaskFields fields = object->fields();
    fields.title = title;
    // The same text goes into both properties, so the rules are checked for SUMMARY and
    // DESCRIPTION alike.
    fields.details = title;
    const QByteArray bytes = object->withFields(fields, kNow).bytes;
    const TaskFields back = fieldsOf(bytes);
    QCOMPARE(back.title, readsAs);
    QCOMPARE(back.details, readsAs);
    // The rewritten lines fold as they should; the others keep their folds.
    for (const ContentLine &line : ContentLines::split(bytes)) {
        if (line.name() == "SUMMARY" || line.name() == "DESCRIPTION")
            checkFolding(line.raw);
    }
    // The alarm has a DESCRIPTION of its own, which must not be mistaken for the task's details or
    // overwritten with them.
    QVERIFY(bytes.contains("DESCRIPTION:Default Tasks.org description\r\n"));
}

void TestVtodoText::keepsLineFeedText()
{
    QByteArray text = fixture("tasksorg.ics");
    // Some text has bare LF line ends. Every CR LF is replaced here, so a single CR in a later
    // result can only come from the writing.
    text.replace("\r\n", "\n");
    const std::optional<VtodoText> object = VtodoText::read(text);
    QVERIFY(object);
    QCOMPARE(object->withFields(object->fields(), kNow).bytes, text);
    // The title has 74 characters and "SUMMARY:" adds 8, so the line has 82 octets and must be
    // folded. The fold brings in a line break of its own, which has to be a bare LF like the rest.
    const QByteArray bytes = object->withFields(changed(object->fields(), "title=A title long enough to be folded "
                                                                          "once it goes past the seventy-five octets"),
                                                kNow)
                                 .bytes;
    QVERIFY(!bytes.contains('\r'));
    QCOMPARE(fieldsOf(bytes).title, "A title long enough to be folded once it goes past the seventy-five octets");
}

void TestVtodoText::refusesMalformedText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Rows derived from this text break one thing in it. The object by itself is readable, so each
    // refusal is due to that one change.
    const QByteArray good = minimalTodo("SUMMARY:x\r\n");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not iCalendar") << QByteArray("<html><body>502 Bad Gateway</body></html>");
    QTest::newRow("no calendar around") << QByteArray("BEGIN:VTODO\r\nUID:x\r\nEND:VTODO\r\n");
    QTest::newRow("no VTODO") << QByteArray("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:x\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    QByteArray two = good;
    two.replace("END:VCALENDAR", "BEGIN:VTODO\r\nUID:minimal-2\r\nEND:VTODO\r\nEND:VCALENDAR");
    QTest::newRow("two VTODOs") << two;
    QByteArray noUid = good;
    noUid.replace("UID:minimal-1\r\n", "");
    QTest::newRow("no UID") << noUid;
    QByteArray emptyUid = good;
    emptyUid.replace("UID:minimal-1", "UID:");
    QTest::newRow("an empty UID") << emptyUid;
    // Cuts the text off just before END:VTODO, as a download broken off halfway would.
    QTest::newRow("unclosed") << good.left(good.indexOf("END:VTODO"));
    QByteArray crossed = good;
    crossed.replace("END:VTODO\r\nEND:VCALENDAR", "END:VCALENDAR\r\nEND:VTODO");
    QTest::newRow("crossed ends") << crossed;
    QByteArray nested = good;
    // There are two VTODO blocks here, but the second lies inside an alarm and not directly in the
    // calendar.
    nested.replace("SUMMARY:x", "BEGIN:VALARM\r\nBEGIN:VTODO\r\nUID:inner\r\nEND:VTODO\r\nEND:VALARM");
    QTest::newRow("a VTODO in an alarm") << nested;
    QTest::newRow("text after the end") << good + "SUMMARY:stray\r\n";
    QTest::newRow("a second calendar") << good + good;
    QByteArray nul = good;
    // The length is given because a plain C string would end at the NUL: 8 octets of "SUMMARY:",
    // then x, the NUL and y make 11.
    nul.replace("SUMMARY:x", QByteArray("SUMMARY:x\0y", 11));
    QTest::newRow("a NUL") << nul;
    QByteArray lonelyCr = good;
    lonelyCr.replace("SUMMARY:x", "SUMMARY:x\ry");
    QTest::newRow("a lone CR") << lonelyCr;
    QByteArray deep = good;
    // Twenty blocks inside one another, all properly closed, so only the depth can be the reason
    // to refuse them.
    deep.replace("SUMMARY:x", QByteArray("BEGIN:X-A\r\n").repeated(20) + QByteArray("END:X-A\r\n").repeated(20));
    QTest::newRow("nested too deep") << deep;
    QByteArray large = good;
    // The padding alone has kMaxBytes octets, so with the lines around it the text is over the
    // limit.
    large.replace("SUMMARY:x", "X-PADDING:" + QByteArray(VtodoText::kMaxBytes, 'p'));
    QTest::newRow("too large") << large;
}

void TestVtodoText::refusesMalformedText()
{
    QFETCH(QByteArray, bytes);
    QString refusal;
    QVERIFY(!VtodoText::read(bytes, &refusal));
    // A refusal has to come with its reason, since the caller has nothing else to show or log.
    QVERIFY(!refusal.isEmpty());
}

// Runs the tests without creating an application object, as none of them needs an event loop. The
// moc file has to be included after it because the Q_OBJECT class is declared in a source file and
// not in a header.
QTEST_APPLESS_MAIN(TestVtodoText)
#include "tst_vtodotext.moc"
