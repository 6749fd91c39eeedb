/*
 * Runs whole syncs between a task folder on disk and two CalDAV servers, Radicale and Xandikos,
 * and compares both ends afterwards. Most tests pair a Phone, which works on the server directly,
 * with a Desk, whose sync engine goes through a FaultProxy; the proxy's request log therefore
 * holds the desk's traffic alone, and planned faults hit nothing else. The usual course is to sync
 * once so that both sides agree, change one or both sides, sync again, then check tasks, server
 * objects and the number of requests. A sync with nothing to do must cost a single request, which
 * is how many tests end. The servers live for the whole run, so a new randomly named task list
 * keeps tests and rows apart. SET_UP builds these parts from the row's "server" column, so it
 * works in data-driven tests only.
 */
#include "DavTestServer.h"
#include "FaultProxy.h"
#include "StoreSyncedTasks.h"
#include "SyncFixtures.h"
#include "SystemZone.h"

#include "caldav/ContentLines.h"
#include "caldav/DavClient.h"
#include "caldav/SyncEngine.h"
#include "caldav/SyncState.h"
#include "caldav/VtodoText.h"
#include "store/DueTime.h"
#include "store/Recurrence.h"
#include "store/TextLines.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <memory>

namespace {

// Sorted, so that lists from the two sides compare whatever order each came in. Duplicates stay
// in, so a doubled task fails the comparison.
QStringList titlesOf(const QList<SyncedTask> &tasks)
{
    QStringList titles;
    for (const SyncedTask &task : tasks)
        titles.append(task.record.title);
    titles.sort();
    return titles;
}

// The same for the server's objects; its result compares directly with that of the overload above.
QStringList titlesOf(const QList<Phone::Object> &objects)
{
    QStringList titles;
    for (const Phone::Object &object : objects)
        titles.append(object.fields.title);
    titles.sort();
    return titles;
}

// The lines of an object's text, unfolded.
QList<QByteArray> linesOf(const QByteArray &data)
{
    QList<QByteArray> lines;
    for (const ContentLine &line : ContentLines::split(data)) {
        // Trimming takes off the line ending, so texts whose lines end in CRLF or in LF alone give
        // equal lists.
        if (!line.unfolded.trimmed().isEmpty())
            lines.append(line.unfolded.trimmed());
    }
    return lines;
}

// Requests the proxy saw from `from` on, as "METHOD path".
QStringList requestsSince(const FaultProxy &proxy, qsizetype from)
{
    // Callers take `from` as requests().size() just before a sync. If nothing came since, the loop
    // does not run and the list is empty.
    QStringList seen;
    for (qsizetype i = from; i < proxy.requests().size(); ++i)
        seen.append(QString::fromLatin1(proxy.requests()[i].method + ' ' + proxy.requests()[i].path));
    return seen;
}

// Expects the "METHOD path" form of requestsSince(). The space after the method is part of the
// match, so a longer method that begins with the same letters is not counted.
int countOf(const QStringList &requests, const QString &method)
{
    return int(std::count_if(requests.begin(), requests.end(),
                             [&method](const QString &request) { return request.startsWith(method + QLatin1Char(' ')); }));
}

// What tells each task file here apart: a change shows in it.
QList<QByteArray> stampsOf(const SyncedTasks &tasks)
{
    // Keeps the order of tasks.list(), unsorted. Two results are equal when no task came, went or
    // got another stamp and the list kept its order.
    QList<QByteArray> stamps;
    for (const SyncedTasks::Entry &entry : tasks.list())
        stamps.append(entry.key.toUtf8() + ' ' + entry.stamp);
    return stamps;
}

// Gives the iCalendar form of a UTC moment: 09:30 on 4 April 2024 in Auckland, 13 hours ahead,
// becomes 20240403T203000Z. The quotes keep T and Z as plain letters in Qt's format.
QString utcText(const QDateTime &moment)
{
    return moment.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

// The local time the task's DTSTART names (in UTC, in the system's zone, or
// floating).
QString startOf(const QByteArray &data)
{
    // The components around the current line, innermost last. They are needed because a
    // VTIMEZONE's parts have a DTSTART too, which must not be taken for the task's.
    QList<QByteArray> open;
    for (const QByteArray &line : linesOf(data)) {
        if (line.startsWith("BEGIN:"))
            open.append(line.mid(6));
        else if (line.startsWith("END:") && !open.isEmpty())
            open.removeLast();
        // Passes only a DTSTART that stands directly in the VTODO, not one in a component nested
        // inside it or beside it.
        if (open.isEmpty() || open.last() != "VTODO" || !line.startsWith("DTSTART"))
            continue;
        // What follows the last colon, so parameters such as TZID are dropped. The first 15
        // characters are the date and time, as in 20240301T090000, and a closing Z is left for the
        // check below.
        const QByteArray value = line.mid(line.lastIndexOf(':') + 1);
        QDateTime moment = QDateTime::fromString(QString::fromLatin1(value.left(15)), QStringLiteral("yyyyMMdd'T'HHmmss"));
        // Only a Z calls for a conversion. Otherwise the digits already are local time, which
        // holds for a floating time and for a TZID that names the system's zone.
        if (value.endsWith('Z'))
            moment = QDateTime(moment.date(), moment.time(), QTimeZone::utc()).toLocalTime();
        return DueTime::text(moment);
    }
    // No DTSTART in the VTODO: an empty string, which equals no real start in a comparison.
    return {};
}

} // namespace

// Qt Test calls the private slots in the order declared here, with initTestCase() first and
// cleanupTestCase() last. A slot with a _data partner runs once per row, and those rows cover both
// servers; the slots without one use Radicale.
class TestSyncEngine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void firstSync_data();
    void firstSync();
    void fields_data();
    void fields();
    void foreignProperties_data();
    void foreignProperties();
    void noChurn_data();
    void noChurn();
    void aChangeWithinTheClocksTickIsSeen_data();
    void aChangeWithinTheClocksTickIsSeen();
    void conflict_data();
    void conflict();
    void deleteCrossing_data();
    void deleteCrossing();
    void manyDeletionsAsk_data();
    void manyDeletionsAsk();

    void failingSyncTouchesNothing_data();
    void failingSyncTouchesNothing();
    void offlineThenBack_data();
    void offlineThenBack();
    void lostReply_data();
    void lostReply();
    void refusedToken_data();
    void refusedToken();
    void wrongPassword();
    void busyServer();
    void hostileUid();
    void killedAtRandom_data();
    void killedAtRandom();
    void daylightSaving_data();
    void daylightSaving();
    void tenThousandTasks();

private:
    // Has to be the first column a _data function adds, because the rows stream the server's name
    // first.
    void addServers();
    // Reads the current row, so it can be called only from a test whose _data function called
    // addServers().
    DavTestServer &server();
    // A new task list on the server; its path.
    QString newTaskList(const DavTestServer &server);
    DavAccount accountAt(const QUrl &origin, const DavTestServer &server) const;

    // One test's two ends: the phone at the server, a desk behind a proxy.
    struct Setup {
        // Members are destroyed from last to first, so the desk with its engine goes before the
        // proxy it talks through.
        std::unique_ptr<FaultProxy> proxy;
        std::unique_ptr<Phone> phone;
        std::unique_ptr<Desk> desk;
        DavAccount account;
        // The list's address at the proxy, not at the server. The phone is given the server and
        // the bare path instead.
        QUrl list;
    };
    // Null if the task list could not be made on the server; SET_UP turns that into a test
    // failure.
    std::unique_ptr<Setup> setUp(DavTestServer &server);

    // Started once in initTestCase() and shared by the tests. A test that stops one has to start
    // it again for those after it.
    std::unique_ptr<DavTestServer> radicale_;
    std::unique_ptr<DavTestServer> xandikos_;
    QTemporaryDir home_;
};

void TestSyncEngine::initTestCase()
{
    // Deleted tasks go to a trash of the test's own.
    QVERIFY(home_.isValid());
    // Has to be set before the first task is deleted. Processes started later inherit it, so the
    // sync child of killedAtRandom() uses the same place.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home_.filePath(QStringLiteral("data"))));
    radicale_ = std::make_unique<DavTestServer>(DavTestServer::Kind::Radicale);
    xandikos_ = std::make_unique<DavTestServer>(DavTestServer::Kind::Xandikos);
    for (DavTestServer *server : {radicale_.get(), xandikos_.get()}) {
        // A failure here ends initTestCase(), and Qt Test then runs none of the tests, rather than
        // letting each fail for want of a server.
        QVERIFY2(server->start(), qPrintable(server->name() + QLatin1String(": ") + server->errorText()
                                             + QLatin1String("\n(tools/install-deps --caldav installs the servers)")));
    }
}

void TestSyncEngine::cleanupTestCase()
{
    radicale_.reset();
    xandikos_.reset();
}

void TestSyncEngine::addServers()
{
    QTest::addColumn<QString>("server");
}

DavTestServer &TestSyncEngine::server()
{
    QFETCH(QString, server);
    // QFETCH declares a local named like the column, which hides the method here. Any name other
    // than "Radicale" selects Xandikos, so a misspelt row name would run against Xandikos without
    // a word.
    return server == QLatin1String("Radicale") ? *radicale_ : *xandikos_;
}

// Goes to the server itself, not through a proxy, so the MKCALENDAR neither shows in a request log
// nor uses up a planned fault. The random name keeps lists apart on the shared servers.
QString TestSyncEngine::newTaskList(const DavTestServer &server)
{
    DavAccount account = accountAt(server.url(), server);
    DavClient client(account);
    const QUrl url = DavClient::childUrl(server.url(server.homePath()), QUuid::createUuid().toString(QUuid::WithoutBraces),
                                         true);
    DavObjectReply *made = client.makeTaskList(url, QStringLiteral("Tasks"));
    QSignalSpy finished(made, &DavReply::finished);
    // isFinished() is asked first because a reply that ended before the spy existed will not
    // signal again, and the wait would run its full 60 seconds for nothing.
    if ((!made->isFinished() && !finished.wait(60000)) || made->error() != DavReply::Error::None) {
        qWarning() << "MKCALENDAR failed:" << made->errorString();
        // QVERIFY returns without a value and so cannot be used in this function. The empty path
        // is the sign of failure, and callers have to check it.
        return {};
    }
    // Just the path, since the same list is addressed at the server's port by the phone and at the
    // proxy's by the desk.
    return url.path();
}

// The origin may be the server or a proxy in front of it; the user name and password are the
// server's either way.
DavAccount TestSyncEngine::accountAt(const QUrl &origin, const DavTestServer &server) const
{
    DavAccount account;
    account.url = origin;
    account.userName = server.userName();
    account.password = server.password();
    account.timeout = std::chrono::seconds(10);
    return account;
}

std::unique_ptr<TestSyncEngine::Setup> TestSyncEngine::setUp(DavTestServer &server)
{
    auto setup = std::make_unique<Setup>();
    const QString path = newTaskList(server);
    // Checked before anything else is built, as the phone, the proxy's address and the desk all
    // rest on this path.
    if (path.isEmpty())
        return nullptr;
    setup->proxy = std::make_unique<FaultProxy>(QHostAddress::LocalHost, server.port());
    setup->phone = std::make_unique<Phone>(server, path);
    setup->list = setup->proxy->url(path);
    setup->account = accountAt(setup->list, server);
    // The account and the list both name the proxy, so no request of the desk's engine goes round
    // it. The phone above gets the server and leaves no trace in the proxy's log.
    setup->desk = std::make_unique<Desk>(setup->account, setup->list);
    return setup;
}

// A macro because QVERIFY has to return from the test itself, and because desk, phone and proxy
// become names in the test's own scope. It calls this->server(), since a test may have a local
// called server, as offlineThenBack() does. The Q_UNUSED lines let a test leave any of the three
// unused without a warning.
#define SET_UP(name)                                                                                                   \
    const std::unique_ptr<Setup> name = setUp(this->server());                                                            \
    QVERIFY(name);                                                                                                     \
    Desk &desk = *name->desk;                                                                                          \
    const Phone &phone = *name->phone;                                                                                 \
    FaultProxy &proxy = *name->proxy;                                                                                  \
    Q_UNUSED(desk);                                                                                                    \
    Q_UNUSED(phone);                                                                                                   \
    Q_UNUSED(proxy)

// One row per server and no other column. The _data functions of other tests that vary nothing but
// the server call this one.
void TestSyncEngine::firstSync_data()
{
    addServers();
    QTest::newRow("Radicale") << "Radicale";
    QTest::newRow("Xandikos") << "Xandikos";
}

void TestSyncEngine::firstSync()
{
    SET_UP(setup);
    desk.add(QStringLiteral("Here one"), QStringLiteral("First line\nSecond line"));
    desk.add(QStringLiteral("Here two"));
    desk.add(QStringLiteral("Here three"), {}, QStringLiteral("High"));
    // Added before the first sync, so both sides start with tasks the other has never seen, and
    // that sync has to carry tasks both ways.
    QVERIFY(!phone.add(QStringLiteral("There one")).isEmpty());
    QVERIFY(!phone.add(QStringLiteral("There two"), "PRIORITY:1\r\nDESCRIPTION:From the phone\\nand more\r\n").isEmpty());

    QVERIFY(desk.sync());
    // In sorted order, as titlesOf() returns them, hence "Here three" before "Here two".
    const QStringList all = {QStringLiteral("Here one"), QStringLiteral("Here three"), QStringLiteral("Here two"),
                             QStringLiteral("There one"), QStringLiteral("There two")};
    QCOMPARE(titlesOf(desk.all()), all);
    const QList<Phone::Object> objects = phone.objects();
    QCOMPARE(titlesOf(objects), all);
    // The two sides know each task by the same UID, and the tasks made
    // here went up as <UID>.ics without overwriting anything.
    QSet<QString> uidsHere;
    for (const SyncedTask &task : desk.all()) {
        QVERIFY(task.record.uid && !task.record.uid->isEmpty());
        uidsHere.insert(*task.record.uid);
    }
    QSet<QString> uidsThere;
    for (const Phone::Object &object : objects)
        uidsThere.insert(object.fields.uid);
    QCOMPARE(uidsHere, uidsThere);
    // The log so far is this one sync, in which every upload is a new task. If-None-Match: * makes
    // the server refuse a PUT to an address already in use.
    for (const FaultProxy::Request &request : proxy.requests()) {
        if (request.method == "PUT")
            QCOMPARE(request.header("If-None-Match"), QByteArray("*"));
    }
    // Dereferencing the lookups from here on relies on the title comparisons above, which have
    // shown that the tasks exist.
    const Phone::Object one = *phone.withTitle(QStringLiteral("Here one"));
    QCOMPARE(one.fields.details, QStringLiteral("First line\nSecond line"));
    QCOMPARE(one.href.fileName(), one.fields.uid + QLatin1String(".ics"));
    QCOMPARE(phone.withTitle(QStringLiteral("Here three"))->fields.priority, Priority::High);
    const SyncedTask two = *desk.withTitle(QStringLiteral("There two"));
    QCOMPARE(two.record.priority, QStringLiteral("High"));
    QCOMPARE(two.details, QStringLiteral("From the phone\nand more"));

    // The sync's memory is beside the tasks, not among them.
    QVERIFY(QDir(SyncState::folderOf(desk.folder())).exists());
    // QDir::Hidden is there so that a leftover whose name begins with a dot is listed and fails
    // the check too.
    for (const QString &name : QDir(desk.folder().tasksFolder()).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(name.endsWith(QLatin1String(".tsk")) || name.endsWith(QLatin1String(".des")), qPrintable(name));
    QVERIFY(desk.engine().statusText().startsWith(QLatin1String("Synced at ")));

    // Synced again, nothing is doubled and nothing goes up.
    const qsizetype before = proxy.requests().size();
    QVERIFY(desk.sync());
    // The one request asks the server what changed. A second would be a needless fetch or upload.
    QCOMPARE(requestsSince(proxy, before).size(), 1);
    QCOMPARE(desk.all().size(), 5);
    QCOMPARE(phone.objects().size(), 5);
}

namespace {

// One field carried each way: what changes here and how the server's text
// then reads, and what the phone changes and how the task here then reads.
enum class Field { Title, Details, Completed, Priority, DueTime, DueDay, Repeat, Reminded, Snoozed };

// The task both sides start from: due, so that it has an alarm.
SyncedTask fieldBase()
{
    // No key and no UID yet: fields() sets the key before writing it, and the first sync gives the
    // UID.
    SyncedTask task;
    task.record.title = QStringLiteral("Field test");
    task.record.priority = QStringLiteral("Normal");
    task.record.due = QStringLiteral("2024-06-01 10:00");
    task.details = QStringLiteral("line one\nline two");
    return task;
}

// Changes exactly one field, so that any other difference found after the sync is the sync's own
// doing.
void changeHere(Field field, SyncedTask &task)
{
    TaskRecord &r = task.record;
    switch (field) {
    // Comma, semicolon and backslash are the characters iCalendar text has to escape; lineThere()
    // holds the escaped form.
    case Field::Title: r.title = QStringLiteral("Renamed, here; with\\ marks"); break;
    case Field::Details: task.details = QStringLiteral("new details\nover two lines, with; marks"); break;
    case Field::Completed: r.completed = true; break;
    case Field::Priority: r.priority = QStringLiteral("High"); break;
    case Field::DueTime: r.due = QStringLiteral("2024-07-02 08:15"); break;
    // A due without a time of day, which has to go up as a DATE and not as a moment at midnight.
    case Field::DueDay: r.due = QStringLiteral("2024-07-04"); break;
    case Field::Repeat: r.repeat = QStringLiteral("FREQ=WEEKLY;COUNT=4"); break;
    // Holds the due the reminder was for, not a yes or no. On the server it shows as an
    // ACKNOWLEDGED line in the alarm.
    case Field::Reminded: r.reminded = r.due; break;
    case Field::Snoozed: r.snoozed = QStringLiteral("2024-06-01 10:10"); break;
    }
}

// A line the server's text holds once the change here reached it.
QByteArray lineThere(Field field)
{
    // The UTC values here have the same digits as the local times in changeHere(): 2024-07-02
    // 08:15 is expected as 20240702T081500Z. These rows therefore need UTC as the system's zone.
    switch (field) {
    case Field::Title: return "SUMMARY:Renamed\\, here\\; with\\\\ marks";
    case Field::Details: return "DESCRIPTION:new details\\nover two lines\\, with\\; marks";
    case Field::Completed: return "STATUS:COMPLETED";
    case Field::Priority: return "PRIORITY:1";
    case Field::DueTime: return "DUE:20240702T081500Z";
    case Field::DueDay: return "DUE;VALUE=DATE:20240704";
    case Field::Repeat: return "RRULE:FREQ=WEEKLY;COUNT=4";
    // The name alone, with no time after it. The comparison of all fields in fields() covers what
    // the line means.
    case Field::Reminded: return "ACKNOWLEDGED:";
    case Field::Snoozed: return "TRIGGER;VALUE=DATE-TIME:20240601T101000Z";
    }
    return {};
}

// The phone's change, as edits of the VTODO's lines (see other-client).
QStringList editThere(Field field)
{
    switch (field) {
    case Field::Title: return {QStringLiteral("SUMMARY:Renamed on the phone")};
    case Field::Details: return {QStringLiteral("DESCRIPTION:from the phone\\nsecond\\, line")};
    case Field::Completed:
        // The three lines a client sets together when it completes a task; the desk has to read
        // them as one completed flag.
        return {QStringLiteral("STATUS:COMPLETED"), QStringLiteral("COMPLETED:20240601T120000Z"),
                QStringLiteral("PERCENT-COMPLETE:100")};
    case Field::Priority: return {QStringLiteral("PRIORITY:9")};
    case Field::DueTime: return {QStringLiteral("DUE:20240703T061500Z")};
    case Field::DueDay: return {QStringLiteral("DUE;VALUE=DATE:20240705")};
    case Field::Repeat: return {QStringLiteral("RRULE:FREQ=MONTHLY;INTERVAL=2")};
    // Midnight UTC at the end of the due's day, 14 hours after a due of 10:00 UTC, so the alarm at
    // the due counts as seen. expectHere() therefore expects reminded to equal the due.
    case Field::Reminded: return {QStringLiteral("VALARM/ACKNOWLEDGED:20240602T000000Z")};
    case Field::Snoozed: return {}; // a component of its own: see below
    }
    return {};
}

// The counterpart of editThere(): applied to the task as it was before the phone's change, it
// gives the whole task expected after the sync. UTC moments are turned into local time, which is
// how a task file states them.
void expectHere(Field field, SyncedTask &task)
{
    TaskRecord &r = task.record;
    switch (field) {
    case Field::Title: r.title = QStringLiteral("Renamed on the phone"); break;
    case Field::Details: task.details = QStringLiteral("from the phone\nsecond, line"); break;
    case Field::Completed: r.completed = true; break;
    // The phone's PRIORITY:9, the lowest in iCalendar, reads as "Low"; firstSync() shows 1 reading
    // as "High".
    case Field::Priority: r.priority = QStringLiteral("Low"); break;
    case Field::DueTime:
        r.due = DueTime::text(QDateTime(QDate(2024, 7, 3), QTime(6, 15), QTimeZone::utc()).toLocalTime());
        break;
    case Field::DueDay: r.due = QStringLiteral("2024-07-05"); break;
    case Field::Repeat: r.repeat = QStringLiteral("FREQ=MONTHLY;INTERVAL=2"); break;
    case Field::Reminded: r.reminded = r.due; break;
    case Field::Snoozed:
        // The 10:25 UTC of the snooze alarm that fields() writes into the object itself, as
        // editThere() has no edit for it.
        r.snoozed = DueTime::text(QDateTime(QDate(2024, 6, 1), QTime(10, 25), QTimeZone::utc()).toLocalTime());
        break;
    }
}

} // namespace

// Two servers, nine fields and two directions make 36 rows.
void TestSyncEngine::fields_data()
{
    addServers();
    // The Field value travels as an int and is cast back in fields().
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("fromHere");
    const QList<std::pair<Field, const char *>> fields = {
        {Field::Title, "title"},     {Field::Details, "details"},   {Field::Completed, "completed"},
        {Field::Priority, "priority"}, {Field::DueTime, "due time"}, {Field::DueDay, "due day"},
        {Field::Repeat, "repeat"},   {Field::Reminded, "reminded"}, {Field::Snoozed, "snoozed"},
    };
    for (const char *server : {"Radicale", "Xandikos"}) {
        for (const auto &[field, name] : fields) {
            QTest::addRow("%s: %s, here to there", server, name) << server << int(field) << true;
            QTest::addRow("%s: %s, there to here", server, name) << server << int(field) << false;
        }
    }
}

void TestSyncEngine::fields()
{
    QFETCH(int, field);
    QFETCH(bool, fromHere);
    const Field which = Field(field);
    SET_UP(setup);
    SyncedTask start = fieldBase();
    // fieldBase() leaves the key empty, and the store needs one to name the task's files.
    start.record.key = desk.store().newKey();
    desk.write(start);
    QVERIFY(desk.sync());
    // Read back after the sync, because the task has its UID only now. The later writes must carry
    // that UID, or the task would no longer match its object.
    SyncedTask here = desk.all().first();
    const Phone::Object there = phone.objects().first();
    // Both sides have to agree before the one change is made; otherwise a later difference could
    // date from the first upload.
    QCOMPARE(there.fields, SyncMerge::fieldsOf(here, *here.record.uid));

    if (fromHere) {
        changeHere(which, here);
        desk.write(here);
        QVERIFY(desk.sync());
        const Phone::Object changed = phone.objects().first();
        QCOMPARE(changed.fields, SyncMerge::fieldsOf(here, *here.record.uid));
        // Looks at the raw text as well as the fields read from it, so the escaping and the form
        // of the value are tested on their own.
        QVERIFY2(changed.data.contains(lineThere(which)), changed.data.constData());
        // Sent once: the next sync finds both sides the same.
        const qsizetype before = proxy.requests().size();
        QVERIFY(desk.sync());
        QCOMPARE(requestsSince(proxy, before).size(), 1);
        return;
    }
    if (which == Field::Snoozed) {
        // The phone puts the reminder off: an alarm related to the one at the due.
        const QRegularExpressionMatch alarm =
            QRegularExpression(QStringLiteral("BEGIN:VALARM\\s(?:[^\\n]*\\n)*?UID:([^\\r\\n]+)")).match(QString::fromUtf8(there.data));
        // The pattern goes line by line from the first BEGIN:VALARM to the first UID line after
        // it. The new alarm below needs that UID, since RELATED-TO is what marks it as a snooze of
        // the first.
        QVERIFY2(alarm.hasMatch(), there.data.constData());
        QByteArray data = there.data;
        // Put in just before END:VTODO, so the new alarm lies inside the task and after the alarm
        // it refers to.
        data.replace("END:VTODO", "BEGIN:VALARM\r\nUID:snooze-of-the-phone\r\nRELATED-TO;RELTYPE=SNOOZE:"
                                      + alarm.captured(1).toUtf8()
                                      + "\r\nTRIGGER;VALUE=DATE-TIME:20240601T102500Z\r\nACTION:DISPLAY\r\n"
                                        "DESCRIPTION:Field test\r\nEND:VALARM\r\nEND:VTODO");
        QVERIFY(phone.put(there.href, data));
    } else {
        QVERIFY(phone.edit(there.href, editThere(which)));
    }
    QVERIFY(desk.sync());
    // Starts from the task as it stood before the phone's edit. Comparing the whole task then also
    // shows that the fields the phone left alone did not move.
    SyncedTask expected = here;
    expectHere(which, expected);
    QCOMPARE(desk.all().first(), expected);
    // One side changed and the other did not, which is no conflict, so no copy may be kept.
    QVERIFY(desk.conflictCopies().isEmpty());
    // Taken, not sent back.
    const QByteArray server = phone.objects().first().data;
    const qsizetype before = proxy.requests().size();
    QVERIFY(desk.sync());
    QCOMPARE(requestsSince(proxy, before).size(), 1);
    QCOMPARE(phone.objects().first().data, server);
}

void TestSyncEngine::foreignProperties_data()
{
    firstSync_data();
}

void TestSyncEngine::foreignProperties()
{
    SET_UP(setup);
    // Mixes properties the desk has no field for, an alarm with a line of its own, and a
    // DESCRIPTION whose LANGUAGE parameter has to survive a new value.
    const QString uid = phone.add(QStringLiteral("From the phone"),
                                  "X-PHONE-COLOR:#ff8800\r\nCATEGORIES:Home,Errands\r\nCLASS:PRIVATE\r\n"
                                  "RELATED-TO;RELTYPE=PARENT:a-parent-task\r\n"
                                  "ATTACH;FMTTYPE=text/plain:https://example.org/list.txt\r\n"
                                  "DESCRIPTION;LANGUAGE=de:Zeile eins\r\nDUE:20240610T080000Z\r\n"
                                  "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER:-PT15M\r\nX-PHONE-SOUND:bell\r\nEND:VALARM\r\n");
    QVERIFY(!uid.isEmpty());
    QVERIFY(desk.sync());
    const Phone::Object before = *phone.withUid(uid);
    SyncedTask task = *desk.withUid(uid);
    task.record.title = QStringLiteral("Changed here");
    // The phone's object had no PRIORITY, so this change has to add a line, while those for title
    // and details replace lines already there.
    task.record.priority = QStringLiteral("High");
    task.details = QStringLiteral("Zeile zwei");
    desk.write(task);
    QVERIFY(desk.sync());
    const Phone::Object after = *phone.withUid(uid);
    QCOMPARE(after.fields.title, QStringLiteral("Changed here"));
    QCOMPARE(after.fields.details, QStringLiteral("Zeile zwei"));
    // Every line the program does not own is as the phone left it.
    const QSet<QByteArray> owned = {"SUMMARY", "DESCRIPTION", "PRIORITY", "DTSTAMP", "LAST-MODIFIED", "SEQUENCE"};
    const QList<QByteArray> afterLines = linesOf(after.data);
    for (const QByteArray &line : linesOf(before.data)) {
        // A property name ends at the first colon or semicolon, and a missing one counts as the
        // end of the line. In "DESCRIPTION;LANGUAGE=de:Zeile eins" the semicolon is at 11 and the
        // colon at 23, so the name is the first 11 characters.
        const qsizetype end = std::min(line.indexOf(':') < 0 ? line.size() : line.indexOf(':'),
                                       line.indexOf(';') < 0 ? line.size() : line.indexOf(';'));
        if (owned.contains(line.left(end).toUpper()))
            continue;
        // Looks for the whole line, parameters included, anywhere in the new text: lines may move,
        // but none may be lost or altered. Lines inside the alarm are checked the same way.
        QVERIFY2(afterLines.contains(line), line.constData());
    }
    QVERIFY(after.data.contains("DESCRIPTION;LANGUAGE=de:Zeile zwei"));
}

// A task changed again so soon after a sync read it that its files' status
// could not tell: the next sync still reads it, and sends the change.
void TestSyncEngine::aChangeWithinTheClocksTickIsSeen_data()
{
    firstSync_data();
}

void TestSyncEngine::aChangeWithinTheClocksTickIsSeen()
{
    SET_UP(setup);
    const QString key = desk.add(QStringLiteral("Title A"), QStringLiteral("Details"));
    QVERIFY(desk.sync());
    QVERIFY(phone.withTitle(QStringLiteral("Title A")));
    // The first sync wrote the task's UID into its file; the next one reads
    // the file as it is now, just changed.
    desk.tasks().freezeStamps();
    // Leaves a sync state that matches the file as it is now, UID included. The write below is
    // then the first change the engine has not seen.
    QVERIFY(desk.sync());
    TaskRecord task = desk.store().readTask(key);
    // As long as the old title, so the file's size does not give the change away either.
    task.title = QStringLiteral("Title B");
    // The record comes from readTask() and so keeps its UID, and the details are the same as
    // before: the title is the one difference to find.
    desk.store().writeTask(task, QStringLiteral("Details"));
    QVERIFY(desk.sync());
    QVERIFY(phone.withTitle(QStringLiteral("Title B")));
}

void TestSyncEngine::noChurn_data()
{
    firstSync_data();
}

void TestSyncEngine::noChurn()
{
    SET_UP(setup);
    // Tasks of every kind on both sides: what either writes, the other reads
    // back the same, or the syncs would go on sending it.
    SyncedTask full;
    // The first of three tasks made here sets every optional field at once, with text that needs
    // escaping, an empty line and a tab.
    full.record.key = desk.store().newKey();
    full.record.title = QStringLiteral("Ünïcödé, commas; and \\ backslashes");
    full.record.priority = QStringLiteral("High");
    full.record.due = QStringLiteral("2024-06-01 10:00");
    full.record.repeat = QStringLiteral("FREQ=WEEKLY;BYDAY=MO,WE;COUNT=10");
    full.record.reminded = full.record.due;
    full.record.snoozed = QStringLiteral("2024-06-01 10:10");
    full.details = QStringLiteral("Line one\n\nLine three, with a tab\there");
    desk.write(full);
    SyncedTask day;
    day.record.key = desk.store().newKey();
    day.record.title = QStringLiteral("A day's task");
    day.record.priority = QStringLiteral("Urgent"); // a name the program does not know
    day.record.due = QStringLiteral("2024-06-02");
    day.record.completed = true;
    desk.write(day);
    SyncedTask odd;
    odd.record.key = desk.store().newKey();
    odd.record.title = QStringLiteral("Odd");
    // Not spelt like the "Low" that a server's priority is read as. If a later sync wrote that
    // spelling back, the stamps would change.
    odd.record.priority = QStringLiteral("low");
    // No DUE can be made from this text. The sync has to leave the due out on the server without
    // taking that as a change to bring back here.
    odd.record.due = QStringLiteral("not a date");
    desk.write(odd);
    // Times in a named zone, a repeat and an alarm tied to the end of the task. The
    // acknowledgement at 09:05 UTC is 10:05 in Berlin in March, five minutes after the due.
    QVERIFY(!phone.add(QStringLiteral("Zoned"),
                       "DTSTART;TZID=Europe/Berlin:20240301T090000\r\nDUE;TZID=Europe/Berlin:20240301T100000\r\n"
                       "RRULE:FREQ=DAILY;COUNT=5\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER;RELATED=END:PT0S\r\n"
                       "ACKNOWLEDGED:20240301T090500Z\r\nDESCRIPTION:x\r\nEND:VALARM\r\n")
                 .isEmpty());
    QVERIFY(!phone.add(QStringLiteral("Done there"), "STATUS:COMPLETED\r\nPERCENT-COMPLETE:100\r\n").isEmpty());
    QVERIFY(!phone.add(QStringLiteral("Bare")).isEmpty());

    QVERIFY(desk.sync());
    QCOMPARE(desk.all().size(), 6);
    QCOMPARE(phone.objects().size(), 6);
    // Taken after the first sync, which may still write here to add UIDs and bring in the phone's
    // tasks. From now on nothing may change.
    const QList<QByteArray> stamps = stampsOf(desk.tasks());
    QList<QByteArray> server;
    // Address and text together, then sorted, so neither a moved object nor a different listing
    // order misleads the comparison.
    for (const Phone::Object &object : phone.objects())
        server.append(object.href.toString().toUtf8() + '\n' + object.data);
    std::sort(server.begin(), server.end());
    // Counts writes, so a file written again with the same contents is noticed as well.
    const int saves = desk.tasks().saves;
    for (int round = 0; round < 10; ++round) {
        const qsizetype before = proxy.requests().size();
        QVERIFY(desk.sync());
        const QStringList sent = requestsSince(proxy, before);
        // Just the one REPORT that asks for changes: no fetch, no upload. On failure the message
        // lists what was sent instead.
        QVERIFY2(sent.size() == 1 && sent.first().startsWith(QLatin1String("REPORT")), qPrintable(sent.join(u", ")));
    }
    QCOMPARE(stampsOf(desk.tasks()), stamps);
    QCOMPARE(desk.tasks().saves, saves);
    QList<QByteArray> serverAfter;
    for (const Phone::Object &object : phone.objects())
        serverAfter.append(object.href.toString().toUtf8() + '\n' + object.data);
    std::sort(serverAfter.begin(), serverAfter.end());
    QCOMPARE(serverAfter, server);
    // What the program cannot say on the server stays here as it was.
    QCOMPARE(desk.tasks().read(day.record.key)->record.priority, QStringLiteral("Urgent"));
    QCOMPARE(desk.tasks().read(odd.record.key)->record.due, QStringLiteral("not a date"));
}

void TestSyncEngine::conflict_data()
{
    addServers();
    QTest::addColumn<bool>("twoFields");
    for (const char *server : {"Radicale", "Xandikos"}) {
        QTest::addRow("%s: one field", server) << server << false;
        QTest::addRow("%s: two fields", server) << server << true;
    }
}

void TestSyncEngine::conflict()
{
    QFETCH(bool, twoFields);
    SET_UP(setup);
    const QDateTime when(QDate(2024, 5, 1), QTime(14, 2, 3));
    // The time becomes part of the conflict copy's file name, so it has to be fixed for the test
    // to know that name.
    desk.engine().setClockForTesting([when] { return when; });
    const QString key = desk.add(QStringLiteral("Shared"), QStringLiteral("Old details"));
    QVERIFY(desk.sync());
    SyncedTask mine = *desk.withTitle(QStringLiteral("Shared"));
    // Taken before the edit for its address, which stays the same when the text changes.
    const Phone::Object theirs = *phone.withUid(*mine.record.uid);

    mine.record.title = QStringLiteral("Mine");
    // A field changed here only goes up, whatever else clashes.
    mine.record.priority = QStringLiteral("High");
    // The title changes on both sides, the due on the phone alone and the priority here alone. The
    // rows with two fields add the details as a second clash.
    QStringList edits = {QStringLiteral("SUMMARY:Theirs"), QStringLiteral("DUE;VALUE=DATE:20240620")};
    if (twoFields) {
        mine.details = QStringLiteral("My details");
        edits.append(QStringLiteral("DESCRIPTION:Their details"));
    }
    // Written before any sync, so the next one finds both sides changed since they last agreed.
    desk.write(mine);
    QVERIFY(phone.edit(theirs.href, edits));
    QVERIFY(desk.sync());

    // The task takes the server's values where both changed, and keeps its own elsewhere.
    const SyncedTask merged = *desk.withUid(*mine.record.uid);
    // The merge goes into the same task file; taking the server's values must not make a second
    // task.
    QCOMPARE(merged.record.key, key);
    QCOMPARE(merged.record.title, QStringLiteral("Theirs"));
    QCOMPARE(merged.details, twoFields ? QStringLiteral("Their details") : QStringLiteral("Old details"));
    QCOMPARE(merged.record.priority, QStringLiteral("High"));
    QCOMPARE(merged.record.due, QStringLiteral("2024-06-20"));
    const Phone::Object server = *phone.withUid(*mine.record.uid);
    // The priority from here and the phone's values have to end up together on the server too, so
    // the merged task must have been sent.
    QCOMPARE(server.fields, SyncMerge::fieldsOf(merged, *mine.record.uid));
    // The version here is kept beside it, on this machine only.
    const QString copyKey = key.chopped(4) + QLatin1String("_conflict-20240501-140203.tsk");
    // chopped(4) takes off ".tsk", and the fixed clock's 2024-05-01 14:02:03 becomes
    // 20240501-140203. There is one copy even when two fields clash.
    QCOMPARE(desk.conflictCopies(), QStringList{copyKey});
    // The copy's name leads back to the task it belongs to.
    QCOMPARE(TaskStore::taskKeyOf(copyKey), key);
    const std::optional<SyncedTask> copy = desk.tasks().read(copyKey);
    QVERIFY(copy);
    // The copy holds the whole task as it was here before the merge, not just the fields that
    // lost.
    QCOMPARE(copy->record.title, QStringLiteral("Mine"));
    QCOMPARE(copy->record.priority, QStringLiteral("High"));
    QCOMPARE(copy->details, mine.details);
    QVERIFY(QFile::exists(desk.store().detailsPath(copyKey)));
    // Still one object, so the copy was not uploaded as a task of its own.
    QCOMPARE(phone.objects().size(), 1);

    // Done once: the next syncs neither copy again nor send anything.
    const qsizetype before = proxy.requests().size();
    QVERIFY(desk.sync());
    QVERIFY(desk.sync());
    // Two syncs, one request for changes each.
    QCOMPARE(requestsSince(proxy, before).size(), 2);
    QCOMPARE(desk.conflictCopies().size(), 1);
}

void TestSyncEngine::deleteCrossing_data()
{
    addServers();
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<bool>("changedOnOtherSide");
    for (const char *server : {"Radicale", "Xandikos"}) {
        QTest::addRow("%s: deleted there, changed here", server) << server << "there" << true;
        QTest::addRow("%s: deleted here, changed there", server) << server << "here" << true;
        QTest::addRow("%s: deleted there", server) << server << "there" << false;
        QTest::addRow("%s: deleted here", server) << server << "here" << false;
    }
}

void TestSyncEngine::deleteCrossing()
{
    QFETCH(QString, deleted);
    QFETCH(bool, changedOnOtherSide);
    SET_UP(setup);
    // Enough tasks that one deletion is no reason to ask.
    for (int i = 0; i < 6; ++i)
        desk.add(QStringLiteral("Task %1").arg(i));
    QVERIFY(desk.sync());
    // Both ends are looked up while they still exist, because the UID and the address are needed
    // after one of them is gone.
    const SyncedTask task = *desk.withTitle(QStringLiteral("Task 3"));
    const Phone::Object object = *phone.withUid(*task.record.uid);

    const qsizetype before = proxy.requests().size();
    // Whatever is done on either side happens before the sync, so that it sees the deletion and
    // the change together.
    if (deleted == QLatin1String("there")) {
        QVERIFY(phone.remove(object.href));
        if (changedOnOtherSide) {
            SyncedTask changed = task;
            changed.record.title = QStringLiteral("Changed here");
            desk.write(changed);
        }
    } else {
        desk.store().deleteTask(task.record.key);
        if (changedOnOtherSide)
            QVERIFY(phone.edit(object.href, {QStringLiteral("SUMMARY:Changed there")}));
    }
    QVERIFY(desk.sync());
    // Taken at once after the sync, so it holds that sync's requests and nothing else.
    const QStringList sent = requestsSince(proxy, before);
    if (changedOnOtherSide) {
        // The change wins over the deletion, on both sides.
        const QString title = deleted == QLatin1String("there") ? QStringLiteral("Changed here") : QStringLiteral("Changed there");
        // The side that lost the task gets it back under its old UID. With six tasks again on both
        // sides, the survivor was not added as a duplicate.
        QCOMPARE(desk.withUid(*task.record.uid)->record.title, title);
        QCOMPARE(phone.withUid(*task.record.uid)->fields.title, title);
        QCOMPARE(desk.all().size(), 6);
        QCOMPARE(phone.objects().size(), 6);
    } else {
        QVERIFY(!desk.withUid(*task.record.uid));
        QVERIFY(!phone.withUid(*task.record.uid));
        QCOMPARE(desk.all().size(), 5);
        QCOMPARE(phone.objects().size(), 5);
    }
    if (deleted == QLatin1String("here") && !changedOnOtherSide) {
        // No DELETE is expected in the other rows: either the object is already gone from the
        // server or it has to stay.
        QCOMPARE(countOf(sent, QStringLiteral("DELETE")), 1);
        // If-Match ties the deletion to the version the desk last saw, so the server refuses it if
        // the phone changed the object in between.
        for (const FaultProxy::Request &request : proxy.requests()) {
            if (request.method == "DELETE")
                QVERIFY(!request.header("If-Match").isEmpty());
        }
    }
    // A change that beats a deletion loses nothing, so no copy is called for.
    QVERIFY(desk.conflictCopies().isEmpty());
}

void TestSyncEngine::manyDeletionsAsk_data()
{
    addServers();
    QTest::addColumn<bool>("deleteHere");
    for (const char *server : {"Radicale", "Xandikos"}) {
        QTest::addRow("%s: deleted", server) << server << true;
        QTest::addRow("%s: kept", server) << server << false;
    }
}

void TestSyncEngine::manyDeletionsAsk()
{
    QFETCH(bool, deleteHere);
    SET_UP(setup);
    for (int i = 0; i < 5; ++i)
        desk.add(QStringLiteral("Task %1").arg(i));
    QVERIFY(desk.sync());
    for (const QString &title : {QStringLiteral("Task 1"), QStringLiteral("Task 2")})
        QVERIFY(phone.remove(phone.withTitle(title)->href));

    // Has to exist before the sync that asks, or the question would be missed.
    QSignalSpy asked(&desk.engine(), &SyncEngine::deletionsNeedConfirmation);
    const QList<QByteArray> stamps = stampsOf(desk.tasks());
    // False, because the sync stops to wait for an answer. The stamps below show that no task was
    // deleted meanwhile.
    QVERIFY(!desk.sync());
    QCOMPARE(desk.engine().state(), SyncEngine::State::AwaitingAnswer);
    QCOMPARE(asked.size(), 1);
    // Two deletions out of five tasks. deleteCrossing() shows that one out of six goes through
    // unasked.
    QCOMPARE(asked.first(), (QVariantList{2, 5}));
    QCOMPARE(stampsOf(desk.tasks()), stamps);
    // Asked once, however often it syncs meanwhile.
    QVERIFY(!desk.sync());
    QCOMPARE(asked.size(), 1);

    // Made before the answer is given, so that the end of the sync the answer sets off cannot be
    // missed.
    QSignalSpy finished(&desk.engine(), &SyncEngine::syncFinished);
    desk.engine().confirmDeletions(deleteHere);
    QVERIFY(finished.wait(kSyncWait));
    QCOMPARE(finished.first().first().toBool(), true);
    // Told to delete, the desk drops to the server's three tasks. Told to keep, it has to send the
    // two back up, which makes five on both sides again.
    const int left = deleteHere ? 3 : 5;
    QCOMPARE(desk.all().size(), left);
    QCOMPARE(phone.objects().size(), left);
    QCOMPARE(titlesOf(desk.all()), titlesOf(phone.objects()));
}

void TestSyncEngine::failingSyncTouchesNothing_data()
{
    addServers();
    QTest::addColumn<int>("failing");
    for (const char *server : {"Radicale", "Xandikos"}) {
        QTest::addRow("%s: the listing", server) << server << 0;
        QTest::addRow("%s: the fetch", server) << server << 1;
        QTest::addRow("%s: the change sent", server) << server << 2;
    }
}

void TestSyncEngine::failingSyncTouchesNothing()
{
    QFETCH(int, failing);
    SET_UP(setup);
    desk.add(QStringLiteral("Changed there"));
    const QString key = desk.add(QStringLiteral("Changed here"));
    QVERIFY(desk.sync());
    QVERIFY(phone.edit(phone.withTitle(QStringLiteral("Changed there"))->href, {QStringLiteral("SUMMARY:Now changed there")}));
    SyncedTask mine = *desk.tasks().read(key);
    mine.record.title = QStringLiteral("Now changed here");
    desk.write(mine);
    // Taken after the change here but before the failing sync, so any write that sync makes to a
    // task file shows.
    const QList<QByteArray> stamps = stampsOf(desk.tasks());

    // The listing, the multiget and the PUT, in this order: one fails. (A
    // 500 for a listing by token reads as a token refused, as Xandikos
    // answers one it does not know.)
    proxy.pass(failing);
    // pass() lets that many requests through first: 0 hits the listing, 1 the multiget, 2 the PUT.
    // A 502 is used for the reason above, so that the listing counts as failed.
    proxy.answer(FaultProxy::response(502, "Bad Gateway"));
    QVERIFY(!desk.sync());
    QCOMPARE(desk.engine().state(), SyncEngine::State::Failed);
    QCOMPARE(desk.engine().statusText(), QStringLiteral("Sync failed: The server reported an error (502)."));
    // When the PUT is the one to fail, the phone's change has already been fetched. It still must
    // not be in a task file, as the next check shows by the old title.
    QCOMPARE(stampsOf(desk.tasks()), stamps);
    QVERIFY(desk.withTitle(QStringLiteral("Changed there")));

    // No fault is left, and this sync has to find both changes again. The failed one must
    // therefore not have recorded them as done.
    QVERIFY(desk.sync());
    QVERIFY(desk.withTitle(QStringLiteral("Now changed there")));
    QVERIFY(phone.withTitle(QStringLiteral("Now changed here")));
    QVERIFY(desk.conflictCopies().isEmpty());
}

void TestSyncEngine::offlineThenBack_data()
{
    firstSync_data();
}

void TestSyncEngine::offlineThenBack()
{
    // The test stops and restarts this very server, so it needs a reference besides what SET_UP
    // builds.
    DavTestServer &server = this->server();
    SET_UP(setup);
    const QString key = desk.add(QStringLiteral("Known"));
    QVERIFY(desk.sync());

    // The proxy stays up and keeps the port it was given at setup, so the server has to come back
    // at the same port.
    server.stop();
    SyncedTask known = *desk.tasks().read(key);
    known.record.title = QStringLiteral("Changed offline");
    desk.write(known);
    desk.add(QStringLiteral("Made offline"));
    const QList<QByteArray> stamps = stampsOf(desk.tasks());
    const qsizetype before = proxy.requests().size();
    // Reports a change as the program would, instead of calling sync(): both the attempt and the
    // later retries have to come from the engine.
    desk.engine().taskChangedHere();
    QTRY_COMPARE_WITH_TIMEOUT(desk.engine().state(), SyncEngine::State::Offline, 60000);
    // One task changed and one new.
    QCOMPARE(desk.engine().statusText(), QStringLiteral("Offline: 2 changes wait"));
    QCOMPARE(stampsOf(desk.tasks()), stamps);

    // Back: the retries take the changes up by themselves.
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    // Nothing calls the engine between the restart and this point. The long limit leaves room for
    // the waits between its retries.
    QTRY_COMPARE_WITH_TIMEOUT(desk.engine().state(), SyncEngine::State::Synced, 120000);
    QCOMPARE(desk.engine().waitingChanges(), 0);
    QVERIFY(phone.withTitle(QStringLiteral("Changed offline")));
    QVERIFY(phone.withTitle(QStringLiteral("Made offline")));
    QCOMPARE(phone.objects().size(), 2);
    // Each went up once.
    const QStringList sent = requestsSince(proxy, before);
    // The range covers the attempts made offline as well, so two PUTs for two tasks also means
    // that none was sent in vain.
    QCOMPARE(countOf(sent, QStringLiteral("PUT")), 2);
    const qsizetype after = proxy.requests().size();
    QVERIFY(desk.sync());
    QCOMPARE(requestsSince(proxy, after).size(), 1);
}

// Four rows per server: a change or a new task, with one or both answers lost. `lost` is the
// number of answers dropped and also the number of syncs expected.
void TestSyncEngine::lostReply_data()
{
    addServers();
    QTest::addColumn<bool>("newTask");
    QTest::addColumn<int>("lost");
    for (const char *server : {"Radicale", "Xandikos"}) {
        // Qt sends a PUT again once when its connection closes unanswered:
        // the second finds the first applied and is refused (412).
        QTest::addRow("%s: a change, one answer lost", server) << server << false << 1;
        QTest::addRow("%s: a change, both answers lost", server) << server << false << 2;
        QTest::addRow("%s: a new task, one answer lost", server) << server << true << 1;
        QTest::addRow("%s: a new task, both answers lost", server) << server << true << 2;
    }
}

void TestSyncEngine::lostReply()
{
    QFETCH(bool, newTask);
    QFETCH(int, lost);
    SET_UP(setup);
    const QString key = desk.add(QStringLiteral("Known"));
    QVERIFY(desk.sync());
    const QString uid = *desk.tasks().read(key)->record.uid;
    QString title = QStringLiteral("Changed");
    if (newTask) {
        title = QStringLiteral("New");
        desk.add(title);
    } else {
        SyncedTask known = *desk.tasks().read(key);
        known.record.title = title;
        desk.write(known);
    }
    const qsizetype before = proxy.requests().size();
    // The listing passes; the server applies the PUT, and its answer is lost.
    proxy.pass(1);
    // With one answer lost, Qt's second PUT is refused and the engine has to find out that the
    // server already holds its own change. With two lost, the engine hears nothing and the sync
    // fails.
    proxy.dropReply(lost);
    QSignalSpy finished(&desk.engine(), &SyncEngine::syncFinished);
    // syncNow() and not desk.sync(), because the test follows the engine through a failed sync and
    // the one it starts by itself.
    desk.engine().syncNow();
    // With both lost, the sync fails and the next one, a moment later, finds
    // the change on the server.
    QTRY_COMPARE_WITH_TIMEOUT(desk.engine().state(), SyncEngine::State::Synced, 60000);
    // One sync when one answer is lost; two, a failed and a good one, when both are.
    QCOMPARE(finished.size(), lost);

    const QStringList sent = requestsSince(proxy, before);
    // Two in every row: the first PUT and Qt's repeat. After a failed sync, the next one must not
    // send the change a third time.
    QCOMPARE(countOf(sent, QStringLiteral("PUT")), 2);
    // The GET follows the refused PUT, to see what the server holds. With both answers lost there
    // was no refusal, so no GET.
    QCOMPARE(countOf(sent, QStringLiteral("GET")), lost == 1 ? 1 : 0);
    const QList<Phone::Object> objects = phone.objects();
    QCOMPARE(objects.size(), newTask ? 2 : 1);
    QVERIFY(phone.withTitle(title));
    // Equal numbers on both sides: the desk must not take its own upload for a new task of
    // somebody else's.
    QCOMPARE(desk.all().size(), objects.size());
    QCOMPARE(titlesOf(desk.all()), titlesOf(objects));
    QVERIFY(desk.conflictCopies().isEmpty());
    if (!newTask)
        QCOMPARE(*desk.withTitle(title)->record.uid, uid);
    // The new task has to have the same UID on both sides, as a second attempt under a fresh UID
    // would have made a second object.
    QCOMPARE(*desk.withTitle(title)->record.uid, phone.withTitle(title)->fields.uid);
    const qsizetype settled = proxy.requests().size();
    QVERIFY(desk.sync());
    QCOMPARE(requestsSince(proxy, settled).size(), 1);
}

void TestSyncEngine::refusedToken_data()
{
    addServers();
    QTest::addColumn<bool>("withoutReport");
    for (const char *server : {"Radicale", "Xandikos"}) {
        QTest::addRow("%s: the token refused", server) << server << false;
        QTest::addRow("%s: no sync-collection", server) << server << true;
    }
}

void TestSyncEngine::refusedToken()
{
    QFETCH(bool, withoutReport);
    SET_UP(setup);
    desk.add(QStringLiteral("Here"));
    const QString uid = phone.add(QStringLiteral("There"));
    QVERIFY(desk.sync());
    QVERIFY(phone.edit(phone.withUid(uid)->href, {QStringLiteral("SUMMARY:There\\, changed")}));

    // A 403 with a valid-sync-token error is how WebDAV sync reports a token the server no longer
    // accepts. The client then has to list the collection from the start.
    const QByteArray refusal = FaultProxy::response(
        403, "Forbidden", {{"Content-Type", "application/xml"}},
        "<?xml version=\"1.0\"?><D:error xmlns:D=\"DAV:\"><D:valid-sync-token/></D:error>");
    // One refusal hits the request with the stored token. Two also hit the fresh sync-collection
    // request after it, which leaves the engine with a server that seems to lack the report.
    proxy.answer(refusal, withoutReport ? 2 : 1);
    const qsizetype before = proxy.requests().size();
    QVERIFY(desk.sync());
    // The comma is escaped in the phone's edit and plain once read here.
    QCOMPARE(desk.withUid(uid)->record.title, QStringLiteral("There, changed"));
    // Starting over lists tasks the desk already has. They have to be matched to those, neither
    // added again nor taken for deleted.
    QCOMPARE(desk.all().size(), 2);
    QCOMPARE(phone.objects().size(), 2);
    QVERIFY(desk.conflictCopies().isEmpty());
    const QList<FaultProxy::Request> requests = proxy.requests().mid(before);
    if (withoutReport) {
        // Etags by calendar-query, and the changed object by multiget.
        QCOMPARE(requests.size(), 4);
        QVERIFY(requests[2].body.contains("calendar-query"));
        QVERIFY(requests[3].body.contains("calendar-multiget"));
        // From then on, the etag listing alone.
        const qsizetype next = proxy.requests().size();
        QVERIFY(desk.sync());
        QCOMPARE(proxy.requests().size() - next, 1);
        QVERIFY(proxy.requests().last().body.contains("calendar-query"));
    } else {
        // The refused request, a sync-collection from the start, and a multiget for the object
        // that changed.
        QCOMPARE(requests.size(), 3);
        QVERIFY(requests[1].body.contains("sync-collection"));
        QVERIFY(requests[2].body.contains("calendar-multiget"));
        const qsizetype next = proxy.requests().size();
        QVERIFY(desk.sync());
        QCOMPARE(proxy.requests().size() - next, 1);
    }
}

// Built by hand, because SET_UP needs a row and uses the right password. The list is made with the
// right one first, so the desk's login is all that fails.
void TestSyncEngine::wrongPassword()
{
    const QString path = newTaskList(*radicale_);
    QVERIFY(!path.isEmpty());
    FaultProxy proxy(QHostAddress::LocalHost, radicale_->port());
    DavAccount account = accountAt(proxy.url(path), *radicale_);
    account.password = QStringLiteral("wrong");
    Desk desk(account, proxy.url(path));
    desk.add(QStringLiteral("Waiting"));
    const QList<QByteArray> stamps = stampsOf(desk.tasks());
    QVERIFY(!desk.sync());
    QCOMPARE(desk.engine().state(), SyncEngine::State::Failed);
    QCOMPARE(desk.engine().lastError(), DavReply::Error::Authentication);
    QCOMPARE(desk.engine().statusText(), QStringLiteral("Sync failed: The user name or password is wrong."));
    QCOMPARE(stampsOf(desk.tasks()), stamps);

    // Made before setAccount(), which starts a sync by itself: no other call asks for one here.
    QSignalSpy finished(&desk.engine(), &SyncEngine::syncFinished);
    account.password = radicale_->password();
    desk.engine().setAccount(account);
    QVERIFY(finished.wait(kSyncWait));
    QCOMPARE(finished.first().first().toBool(), true);
    QVERIFY(Phone(*radicale_, path).withTitle(QStringLiteral("Waiting")));
}

void TestSyncEngine::busyServer()
{
    const QString path = newTaskList(*radicale_);
    QVERIFY(!path.isEmpty());
    FaultProxy proxy(QHostAddress::LocalHost, radicale_->port());
    const DavAccount account = accountAt(proxy.url(path), *radicale_);
    Desk desk(account, proxy.url(path));
    desk.add(QStringLiteral("Patient"));
    // Two failures, then a server that asks for three seconds' rest.
    proxy.answer(FaultProxy::response(500, "Internal Server Error"), 2);
    // The faults are used up in order, so the desk's first three requests get 500, 500 and 503,
    // and the fourth is the first to reach Radicale.
    proxy.answer(FaultProxy::response(503, "Service Unavailable", {{"Retry-After", "3"}}));
    // The first 500 already ends this sync. The three tries after it are the engine's own.
    QVERIFY(!desk.sync());
    QTRY_VERIFY_WITH_TIMEOUT(proxy.requests().size() >= 4, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(desk.engine().state(), SyncEngine::State::Synced, 60000);
    // As the proxy saw them come.
    QList<qint64> arrivals;
    // Just the first four: later requests belong to the sync that works and say nothing about
    // waiting.
    for (int request = 0; request < 4; ++request)
        arrivals.append(proxy.requests().at(request).arrivedMs);
    // Waited longer after each failure, and at least as long as asked.
    QVERIFY2(arrivals[1] - arrivals[0] >= 1900, qPrintable(QString::number(arrivals[1] - arrivals[0])));
    // Twice the wait before it: about two seconds, then about four. The bounds are 100 ms short to
    // allow for timers that fire a little early.
    QVERIFY2(arrivals[2] - arrivals[1] >= 3900, qPrintable(QString::number(arrivals[2] - arrivals[1])));
    // The Retry-After of 3 seconds, with the same 100 ms of slack.
    QVERIFY2(arrivals[3] - arrivals[2] >= 2900, qPrintable(QString::number(arrivals[3] - arrivals[2])));
    QVERIFY(Phone(*radicale_, path).withTitle(QStringLiteral("Patient")));
}

void TestSyncEngine::hostileUid()
{
    // Without SET_UP, since this test has no rows to read a server from.
    const std::unique_ptr<Setup> setup = setUp(*radicale_);
    QVERIFY(setup);
    Desk &desk = *setup->desk;
    const Phone &phone = *setup->phone;
    // A UID that names a path outside the Sync folder, and one far too long
    // for any file name.
    const QString escaping = QStringLiteral("../../../Tasks/evil");
    const QString longUid = QString(3000, QLatin1Char('u'));
    // The objects' own names on the server are plain; the odd UID stands in the text alone. The
    // desk therefore meets it as data and has to choose its file names without it.
    QVERIFY(phone.put(phone.list().resolved(QUrl(QStringLiteral("escaping.ics"))),
                      phoneObject(escaping, QStringLiteral("Escaping"))));
    QVERIFY(phone.put(phone.list().resolved(QUrl(QStringLiteral("long.ics"))), phoneObject(longUid, QStringLiteral("Long"))));
    QVERIFY(desk.sync());
    QCOMPARE(desk.withUid(escaping)->record.title, QStringLiteral("Escaping"));
    // Too long for a task file to keep: the file holds a stand-in.
    const std::optional<SyncedTask> long_ = desk.withTitle(QStringLiteral("Long"));
    QVERIFY(long_);
    // 3000 characters on the server, under 100 in the task file. The sync's memory has to link the
    // two from now on.
    QVERIFY(long_->record.uid->size() < 100);
    const QStringList stateFiles = QDir(SyncState::folderOf(desk.folder())).entryList(QDir::Files | QDir::Hidden);
    // The allowed names are collection.cbor and tasks- with two hex digits, so no part of a UID
    // can turn up in one, whatever its length or characters.
    for (const QString &name : stateFiles)
        QVERIFY2(QRegularExpression(QStringLiteral("\\A(tasks-[0-9a-f]{2}|collection)\\.cbor\\z")).match(name).hasMatch(),
                 qPrintable(name));
    for (const QString &name : QDir(desk.folder().tasksFolder()).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(!name.contains(QLatin1String("evil")) && name.size() < 100, qPrintable(name));
    QVERIFY(!QFile::exists(desk.folder().path() + QLatin1String("evil")));
    // Changed here, each goes back to the object it came from.
    SyncedTask task = *desk.withUid(escaping);
    task.record.title = QStringLiteral("Tamed");
    desk.write(task);
    // Still carries the shortened UID. The sync has to find the object by what it remembers, not
    // by the UID in the file.
    SyncedTask shortened = *long_;
    shortened.record.title = QStringLiteral("Short");
    desk.write(shortened);
    QVERIFY(desk.sync());
    QCOMPARE(phone.withUid(escaping)->fields.title, QStringLiteral("Tamed"));
    // Found under the full 3000 characters, so the upload kept the server's UID and did not write
    // the short one over it.
    QCOMPARE(phone.withUid(longUid)->fields.title, QStringLiteral("Short"));
    QCOMPARE(phone.objects().size(), 2);
    QCOMPARE(desk.all().size(), 2);
    const qsizetype before = setup->proxy->requests().size();
    QVERIFY(desk.sync());
    QCOMPARE(setup->proxy->requests().size() - before, 1);
}

void TestSyncEngine::killedAtRandom_data()
{
    firstSync_data();
}

void TestSyncEngine::killedAtRandom()
{
    DavTestServer &server = this->server();
    const QString path = newTaskList(server);
    QVERIFY(!path.isEmpty());
    const Phone phone(server, path);
    QTemporaryDir dir;
    // There is no Desk here. A child process syncs this folder, and the test reads and writes the
    // same files between its runs, never during one.
    const DataFolder folder(dir.path());
    const TaskStore store(folder);
    const StoreSyncedTasks tasks(store);
    // The child's exit code; 9 when it was killed (after `killAfterMs`, or
    // by itself at its `dieAtRename`-th file replacement).
    const auto runChild = [&](int killAfterMs, int dieAtRename = 0) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments = {dir.path(), server.url(path).toString(), server.userName(), server.password()};
        // The child gets a fifth argument only when it is to end itself at a file replacement.
        if (dieAtRename > 0)
            arguments.append(QString::number(dieAtRename));
        child.start(QStringLiteral(TODOLIST_SYNC_CHILD), arguments);
        // -1 stands for a run that went wrong in the test's own handling. It matches neither 0 nor
        // 9, so the callers' checks fail on it.
        if (!child.waitForStarted(30000))
            return -1;
        // A negative killAfterMs skips this and lets the child run to its end. A child that is
        // done in time falls through to its real exit code.
        if (killAfterMs >= 0 && !waitForProcess(child, killAfterMs)) {
            child.kill();
            // Waits until the killed process is gone, so that the test does not change files while
            // the child may still be writing.
            waitForProcess(child, 30000);
            return 9;
        }
        if (!waitForProcess(child, 600000))
            return -1;
        // A child that kills itself has no exit code to give; Qt reports a crash, which counts as
        // 9 like a kill from here.
        return child.exitStatus() == QProcess::CrashExit ? 9 : child.exitCode();
    };
    const auto addHere = [&](const QString &title) {
        TaskRecord task;
        task.key = store.newKey();
        task.title = title;
        task.priority = QStringLiteral("Normal");
        // With details, so a task is two files, and a kill can fall between replacing one and the
        // other.
        store.writeTask(task, title + QLatin1String(" details"));
    };
    // The titles that both sides must end up with. It is updated with each change as it is made,
    // so it follows what was done and not what was planned.
    QStringList expected;
    for (int i = 0; i < 15; ++i) {
        addHere(QStringLiteral("Here %1").arg(i));
        QVERIFY(!phone.add(QStringLiteral("There %1").arg(i)).isEmpty());
        expected << QStringLiteral("Here %1").arg(i) << QStringLiteral("There %1").arg(i);
    }
    // One undisturbed sync first, so the 30 tasks are known to both sides before the kills begin.
    QCOMPARE(runChild(-1), 0);

    // Changes on both sides before each start; each start killed at a
    // random point of its sync.
    // TODOLIST_SEED repeats a run's kills that came at file replacements.
    const quint32 seed = qEnvironmentVariableIsSet("TODOLIST_SEED") ? qEnvironmentVariable("TODOLIST_SEED").toUInt()
                                                                    : QRandomGenerator::global()->generate();
    qInfo() << "seed" << seed;
    // Drives the kill points alone. The changes on both sides are the same in each run.
    QRandomGenerator random(seed);
    int killed = 0;
    for (int round = 0; round < 12; ++round) {
        for (int n = 0; n < 3; ++n) {
            const QString here = QStringLiteral("New here %1.%2").arg(round).arg(n);
            const QString there = QStringLiteral("New there %1.%2").arg(round).arg(n);
            addHere(here);
            QVERIFY(!phone.add(there).isEmpty());
            expected << here << there;
        }
        // One task changed here, another on the phone, one deleted on each side.
        const QString changedHere = QStringLiteral("Here %1").arg(round);
        const QString changedThere = QStringLiteral("There %1").arg(round);
        for (const QString &key : store.enumerateTasks()) {
            TaskRecord task = store.readTask(key);
            if (task.title == changedHere && task.uid) {
                task.title += QLatin1String(" changed here");
                // writeTask() takes the details along with the record, so they are read first and
                // handed back unchanged.
                store.writeTask(task, TextLines::editorTextFromFile(store.readDetails(key)));
                expected.replace(expected.indexOf(changedHere), task.title);
            }
        }
        if (const std::optional<Phone::Object> object = phone.withTitle(changedThere)) {
            QVERIFY(phone.edit(object->href, {QStringLiteral("SUMMARY:") + changedThere + QLatin1String(" changed there")}));
            expected.replace(expected.indexOf(changedThere), changedThere + QLatin1String(" changed there"));
        }
        // Deletes one task of round 0 on each side in round 2, one of round 1 in round 3, and so
        // on. After kills the other side may not have heard of them yet, which is a case worth
        // meeting.
        if (round >= 2) {
            // Tasks of two rounds before, which have reached the other side by now or soon.
            const QString goneHere = QStringLiteral("New here %1.0").arg(round - 2);
            for (const QString &key : store.enumerateTasks()) {
                if (store.readTask(key).title == goneHere) {
                    store.deleteTask(key);
                    expected.removeAll(goneHere);
                }
            }
            const QString goneThere = QStringLiteral("New there %1.0").arg(round - 2);
            if (const std::optional<Phone::Object> object = phone.withTitle(goneThere)) {
                QVERIFY(phone.remove(object->href));
                expected.removeAll(goneThere);
            }
        }
        // Every other start dies at a file replacement, the others at a
        // moment within the time such a sync takes.
        const int code = round % 2 == 0 ? runChild(-1, int(random.bounded(1, 16)))
                                        : runChild(int(random.bounded(20, 600)));
        // Rounds 0, 2, 4 and so on die at replacement 1 to 15, the others after 20 to 599 ms, as
        // bounded() leaves out its upper end. A sync that ends before its kill point returns 0,
        // which is fine too.
        QVERIFY2(code == 9 || code == 0, qPrintable(QString::number(code)));
        killed += code == 9 ? 1 : 0;
    }
    qInfo() << killed << "of 12 starts were killed before their sync ended";
    // Then left to finish, twice: the second finds nothing to do.
    QCOMPARE(runChild(-1), 0);
    QCOMPARE(runChild(-1), 0);

    // titlesOf() sorts, so this list has to be sorted for the comparisons below.
    expected.sort();
    QList<SyncedTask> here;
    for (const QString &key : store.enumerateTasks()) {
        // Nothing was changed on both sides. A copy would mean that the engine took its own
        // interrupted work for somebody else's change.
        QVERIFY2(!TaskStore::isConflictCopy(key), qPrintable(key));
        here.append(*tasks.read(key));
    }
    const QList<Phone::Object> there = phone.objects();
    // Takes out one found title per expected one, so doubles show: with A expected once and found
    // twice, the text reads "extra: A" and nothing missing.
    const auto differences = [&expected](const QStringList &found) {
        QStringList extra = found;
        QStringList missing;
        for (const QString &title : expected) {
            if (!extra.removeOne(title))
                missing.append(title);
        }
        return QStringLiteral("extra: %1; missing: %2").arg(extra.join(u", "), missing.join(u", "));
    };
    QVERIFY2(titlesOf(here) == expected, qPrintable(differences(titlesOf(here))));
    QVERIFY2(titlesOf(there) == expected, qPrintable(differences(titlesOf(there))));
    QHash<QString, TaskFields> byUid;
    for (const Phone::Object &object : there) {
        // Two objects with one UID would mean that an upload cut short was repeated at another
        // address.
        QVERIFY2(!byUid.contains(object.fields.uid), qPrintable(object.fields.uid));
        byUid.insert(object.fields.uid, object.fields);
    }
    for (const SyncedTask &task : here) {
        QVERIFY(task.record.uid);
        QVERIFY2(byUid.contains(*task.record.uid), qPrintable(task.record.title));
        // take() removes the match, so a second task here with the same UID fails the check above.
        // What is left after the loop is on the server alone.
        QCOMPARE(byUid.take(*task.record.uid), SyncMerge::fieldsOf(task, *task.record.uid));
    }
    QVERIFY(byUid.isEmpty());
    // Nothing of a write the kills interrupted is left beside the tasks.
    for (const QString &name : QDir(folder.tasksFolder()).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(name.endsWith(QLatin1String(".tsk")) || name.endsWith(QLatin1String(".des")), qPrintable(name));
}

void TestSyncEngine::daylightSaving_data()
{
    addServers();
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("change");
    for (const char *server : {"Radicale", "Xandikos"}) {
        // Summer time ends on 7 April 2024 in Auckland, begins on 10 March 2024 in Los Angeles.
        QTest::addRow("%s: Pacific/Auckland", server) << server << QByteArray("Pacific/Auckland") << QDate(2024, 4, 7);
        QTest::addRow("%s: America/Los_Angeles", server) << server << QByteArray("America/Los_Angeles")
                                                         << QDate(2024, 3, 10);
    }
}

// Works with moments on either side of a clock change, where an hour's error shows if a time is
// carried with the wrong offset.
void TestSyncEngine::daylightSaving()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, change);
    // Set before anything is written, because the local times in task files are read and made in
    // the system's zone.
    const SystemZone system(zone);
    SET_UP(setup);
    TaskRecord before;
    before.key = desk.store().newKey();
    before.title = QStringLiteral("Before");
    before.priority = QStringLiteral("Normal");
    // 10:00 by the clock on the day before the change, and the same on the day after for the next
    // task. In Auckland these are 21:00 UTC on 5 April and 22:00 UTC on 7 April.
    before.due = DueTime::text(QDateTime(change.addDays(-1), QTime(10, 0)));
    desk.store().writeTask(before, {});
    TaskRecord after = before;
    after.key = desk.store().newKey();
    after.title = QStringLiteral("After");
    after.due = DueTime::text(QDateTime(change.addDays(1), QTime(10, 0)));
    desk.store().writeTask(after, {});
    // The phone's weekly task, in UTC, starting an hour before its due, the
    // change falling between its first and second time.
    const QDateTime weeklyDue(change.addDays(-3), QTime(9, 30));
    // In Auckland the due is 09:30 on 4 April, sent as 20240403T203000Z, with DTSTART an hour
    // earlier at 193000Z.
    const QString weekly = phone.add(QStringLiteral("Weekly"),
                                     "DTSTART:" + utcText(weeklyDue.addSecs(-3600)).toLatin1() + "\r\nDUE:"
                                         + utcText(weeklyDue).toLatin1() + "\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\n");
    QVERIFY(!weekly.isEmpty());
    QVERIFY(desk.sync());

    // Each side reads the other's times as the same moments.
    SyncedTask task = *desk.withUid(weekly);
    QCOMPARE(task.record.due, DueTime::text(weeklyDue));
    for (const TaskRecord &record : {before, after}) {
        const Phone::Object object = *phone.withTitle(record.title);
        QCOMPARE(object.fields.due, *record.due);
        // The local due turned into UTC while the tested zone is still in force; the switch below
        // would change what the text means.
        const QString utcDue = DueTime::read(*record.due)->toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        // The server's text is read again with UTC as the system's zone. This checks the moment
        // itself and not just that two local texts agree.
        const SystemZone utc("UTC");
        QCOMPARE(VtodoText::read(object.data)->fields().due, utcDue);
    }

    // Completed here, as the program completes a repeating task: due a week
    // later at the same time of day, across the change, one time fewer.
    const std::optional<Recurrence> rule = Recurrence::read(*task.record.repeat);
    QVERIFY(rule);
    // Completed a minute after the due. From three days before the change, one week on is four
    // days after it.
    const Recurrence::Step<QDateTime> step = rule->next(weeklyDue, weeklyDue.addSecs(60));
    QCOMPARE(step.outcome, Recurrence::Outcome::Moved);
    // Same time of day, not the same number of hours: in Auckland from 20:30 UTC on 3 April to
    // 21:30 UTC on 10 April, a week and an hour.
    QCOMPARE(step.due, QDateTime(change.addDays(4), QTime(9, 30)));
    task.record.due = DueTime::text(step.due);
    // The rule that goes with the new due, with COUNT down from 3 to 2. Writing one without the
    // other would change how often the task comes round.
    task.record.repeat = step.rule;
    desk.write(task);
    // The phone moves the other task's due across the change.
    const QByteArray movedDue = "DUE;TZID=" + zone + ':' + change.addDays(2).toString(u"yyyyMMdd").toLatin1() + "T083000";
    // The phone writes this due with a TZID and not in UTC, so the desk has to read both forms.
    QVERIFY(phone.edit(phone.withTitle(QStringLiteral("After"))->href, {QString::fromLatin1(movedDue)}));
    QVERIFY(desk.sync());

    const Phone::Object moved = *phone.withUid(weekly);
    // Doing one round of a repeating task moves it on; the object itself must stay open.
    QCOMPARE(moved.fields.completed, false);
    QVERIFY(!moved.data.contains("STATUS:COMPLETED"));
    QCOMPARE(moved.fields.due, DueTime::text(step.due));
    QCOMPARE(moved.fields.repeat, QStringLiteral("FREQ=WEEKLY;COUNT=2"));
    // DTSTART has to move along and stay an hour before the due, because an RRULE counts from it.
    QCOMPARE(startOf(moved.data), DueTime::text(step.due.addSecs(-3600)));
    QCOMPARE(desk.withTitle(QStringLiteral("After"))->record.due, DueTime::text(QDateTime(change.addDays(2), QTime(8, 30))));

    // Nothing drifts, however often it syncs.
    QList<QByteArray> server;
    for (const Phone::Object &object : phone.objects())
        server.append(object.data);
    const QList<QByteArray> stamps = stampsOf(desk.tasks());
    // Ten syncs with nothing changed: an hour's shift on a single pass in either direction would
    // show in the texts or the stamps.
    for (int round = 0; round < 10; ++round)
        QVERIFY(desk.sync());
    QList<QByteArray> serverAfter;
    for (const Phone::Object &object : phone.objects())
        serverAfter.append(object.data);
    QCOMPARE(serverAfter, server);
    QCOMPARE(stampsOf(desk.tasks()), stamps);
}

void TestSyncEngine::tenThousandTasks()
{
    constexpr int kTasks = 10000;
    // The whole list in one PUT, as Radicale takes a collection's upload.
    const QString path = radicale_->homePath() + QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('/');
    QByteArray calendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//tests//EN\r\n";
    for (int i = 0; i < kTasks; ++i) {
        // The time of day runs through 60 minutes from 10:00. For task 77, 77 % 60 * 100 is 1700,
        // which gives 101700 or 10:17:00; the number always keeps six digits.
        calendar += "BEGIN:VTODO\r\nUID:bulk-" + QByteArray::number(i) + "\r\nDTSTAMP:20240315T093000Z\r\nSUMMARY:Task "
            + QByteArray::number(i) + "\r\nDESCRIPTION:Details of task " + QByteArray::number(i)
            + "\r\nPRIORITY:5\r\nDUE:20240601T" + QByteArray::number(100000 + i % 60 * 100) + "Z\r\nEND:VTODO\r\n";
    }
    calendar += "END:VCALENDAR\r\n";
    // Uploaded by the other client straight to the server, so the desk's first sync meets 10000
    // tasks it has never seen.
    QVERIFY(runOtherClient({QStringLiteral("put"), radicale_->url(path).toString(), radicale_->userName(),
                            radicale_->password()},
                           calendar));
    FaultProxy proxy(QHostAddress::LocalHost, radicale_->port());
    const DavAccount account = accountAt(proxy.url(path), *radicale_);
    Desk desk(account, proxy.url(path));
    // One task of the desk's own, so the first sync also has something to send. That is the 1 in
    // kTasks + 1.
    desk.add(QStringLiteral("Made here"));
    QVERIFY(desk.sync());
    QCOMPARE(desk.all().size(), kTasks + 1);
    const Phone phone(*radicale_, path);
    QCOMPARE(phone.objects().size(), kTasks + 1);

    // One change on either side: a few requests.
    SyncedTask task = *desk.withUid(QStringLiteral("bulk-77"));
    task.record.title = QStringLiteral("Changed here");
    desk.write(task);
    qsizetype before = proxy.requests().size();
    QVERIFY(desk.sync());
    // A bound that does not grow with the list: asking for changes, sending one, and one request
    // to spare.
    QVERIFY(requestsSince(proxy, before).size() <= 3);
    QVERIFY(phone.withTitle(QStringLiteral("Changed here")));
    const Phone::Object object = *phone.withUid(QStringLiteral("bulk-4242"));
    QVERIFY(phone.edit(object.href, {QStringLiteral("SUMMARY:Changed there")}));
    before = proxy.requests().size();
    QVERIFY(desk.sync());
    // The same bound for a change fetched, so neither direction may go through all 10001 tasks on
    // the server again.
    QVERIFY(requestsSince(proxy, before).size() <= 3);
    QCOMPARE(desk.withUid(QStringLiteral("bulk-4242"))->record.title, QStringLiteral("Changed there"));
    before = proxy.requests().size();
    QVERIFY(desk.sync());
    QCOMPARE(requestsSince(proxy, before).size(), 1);
    QCOMPARE(desk.all().size(), kTasks + 1);
}

// Gives the tests a QCoreApplication and no GUI; its event loop is what the sockets, timers and
// signal spies run on.
QTEST_GUILESS_MAIN(TestSyncEngine)

#include "tst_syncengine.moc"
