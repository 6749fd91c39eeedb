/*
 * Tests DavClient against two real CalDAV servers, Radicale and Xandikos, and against answers made
 * up by a proxy. The servers are started once and shared, so tests that write mostly do so in a
 * new, randomly named task list. Each call returns a reply object that finishes later through the
 * event loop; VERIFY_DONE and VERIFY_FAILS wait for it and check its error. Where a fault, a lost
 * answer or a count of requests matters, a FaultProxy sits in front of the server and the
 * account's URL points to the proxy.
 */
#include "DavTestServer.h"
#include "SelfSignedCertificate.h"
#include "FaultProxy.h"

#include "caldav/DavClient.h"
#include "caldav/DavRetryAfter.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QUuid>

#include <memory>

using Error = DavReply::Error;
using namespace std::chrono_literals;

namespace {

// Milliseconds, so one minute. It is longer than the 30 s timeout faults() sets on an account, so
// that the client's own timeout ends a reply before the test gives up on it.
constexpr int kReplyTimeout = 60000;

// Waits for the reply's finished(), which never comes before the call returned.
bool waitFor(DavReply *reply)
{
    // A reply started earlier may have finished while another one was waited for. Its signal is
    // gone by then, and a spy set up now would wait the full minute for nothing.
    if (reply->isFinished())
        return true;
    // The spy is connected before control goes back to the event loop, so finished() can't slip
    // through between the check above and the wait.
    QSignalSpy finished(reply, &DavReply::finished);
    return finished.wait(kReplyTimeout) || reply->isFinished();
}

// Text for a failed check, such as "NotFound (HTTP 404): ..." with the reply's own message at the
// end. The enum's key is looked up through the meta-object, so Error has to stay registered with
// Qt.
QString describe(const DavReply *reply)
{
    // The error string goes in last: a server's text might hold something like "%2", which a later
    // arg() would take for a place to fill.
    return QStringLiteral("%1 (HTTP %2): %3")
        .arg(QString::fromLatin1(QMetaEnum::fromType<Error>().valueToKey(int(reply->error()))))
        .arg(reply->httpStatus())
        .arg(reply->errorString());
}

// A minimal calendar object with one task. The time stamp is fixed, so equal arguments give equal
// bytes, and tests tell versions apart by the summary alone.
QByteArray vtodo(const QString &uid, const QString &summary)
{
    // iCalendar lines end in CRLF. Both values are filled in by a single arg() call, so a uid that
    // holds "%2" is not replaced by the summary. Nothing is escaped: a summary with a comma,
    // semicolon or line break would need that first.
    return QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//todolist//tests//EN\r\n"
                          "BEGIN:VTODO\r\nUID:%1\r\nDTSTAMP:20240315T093000Z\r\nSUMMARY:%2\r\n"
                          "END:VTODO\r\nEND:VCALENDAR\r\n")
        .arg(uid, summary)
        .toUtf8();
}

// A random name, which keeps tests apart on the servers they share: no test finds a list or object
// another one left behind.
QString newName()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Servers may list objects in any order, so both sides of a comparison are sorted. Duplicates stay
// in, which makes an object listed twice fail the comparison.
QStringList paths(const QList<QUrl> &urls)
{
    QStringList found;
    // QUrl::path() decodes percent escapes, so "/cal/b%20b.ics" and "/cal/b b.ics" compare as
    // equal however a server writes them.
    for (const QUrl &url : urls)
        found.append(url.path());
    found.sort();
    return found;
}

// The same for the entries of a listing or a multiget, going by their addresses; etags and data
// need checks of their own.
QStringList paths(const QList<DavObject> &objects)
{
    QList<QUrl> urls;
    for (const DavObject &object : objects)
        urls.append(object.url);
    return paths(urls);
}

// Runs the other client (python3-caldav) against a server.
bool otherClient(const QStringList &arguments, const QByteArray &input = {})
{
    // The output channels are merged so that the warning below shows what the program wrote to
    // either of them, in the order it came.
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(TODOLIST_OTHER_CLIENT), arguments);
    process.write(input);
    // Ends the program's input once the bytes are written; a program that reads to the end of its
    // input would otherwise wait until the timeout.
    process.closeWriteChannel();
    // False from waitForFinished() covers a program that couldn't be started as well as one still
    // running after two minutes. The exit code means something only after a normal exit, hence the
    // order.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning().noquote() << "other-client" << arguments << "failed:" << process.readAll();
        return false;
    }
    return true;
}

} // namespace

// The reply finished without an error.
#define VERIFY_DONE(call)                                                                                              \
    do {                                                                                                               \
        DavReply *const done_ = (call);                                                                                \
        QVERIFY2(waitFor(done_), "no answer in time");                                                                 \
        QVERIFY2(done_->error() == Error::None, qPrintable(describe(done_)));                                          \
    } while (false)

// The reply finished with this error.
#define VERIFY_FAILS(call, expected)                                                                                   \
    do {                                                                                                               \
        DavReply *const failed_ = (call);                                                                              \
        QVERIFY2(waitFor(failed_), "no answer in time");                                                               \
        QVERIFY2(failed_->error() == (expected), qPrintable(describe(failed_)));                                       \
        QVERIFY(!failed_->errorString().isEmpty());                                                                    \
    } while (false)

// QTest runs the private slots in the order of their declaration, each once for every row its
// _data slot adds. Slots without a server column choose a server themselves or need none. The
// checking macros return from the slot at the first failure, so whatever has to be undone hangs on
// destructors of local objects.
class TestDavClient : public QObject {
    Q_OBJECT

private slots:
    // QTest knows these two by name and runs them before the first and after the last test, not
    // once per row.
    void initTestCase();
    void cleanupTestCase();

    void retryAfter_data();
    void retryAfter();
    void plainHttp_data();
    void plainHttp();

    void discovery_data();
    void discovery();
    void objects_data();
    void objects();
    void changeFromAnotherClient_data();
    void changeFromAnotherClient();
    void syncCollection_data();
    void syncCollection();
    void etagListing_data();
    void etagListing();
    void refusedRequests();

    void wrongPassword();
    void redirectToOtherHost();
    void faults_data();
    void faults();
    void droppedReply_data();
    void droppedReply();
    void abortAndDelete();
    void certificate();

    void readsMultiStatus_data();
    void readsMultiStatus();
    void hostileReplies_data();
    void hostileReplies();

private:
    // Kept out of the slots: QTest would run a void method without arguments as a test if it stood
    // among them.
    void addServerColumn();
    DavTestServer &server();
    DavAccount account(const DavTestServer &server, const QString &path = QStringLiteral("/")) const;
    // A new task list in the server's calendar home.
    QUrl newTaskList(DavClient &client, const DavTestServer &server, const QString &name = QStringLiteral("Tasks"));

    // Null until initTestCase() ran, and dereferenced without a check by the tests after it.
    std::unique_ptr<DavTestServer> radicale_;
    std::unique_ptr<DavTestServer> xandikos_;
};

// Starts the two servers the other tests share. If one doesn't start, QTest leaves out the tests,
// as they would have nothing to talk to.
void TestDavClient::initTestCase()
{
    radicale_ = std::make_unique<DavTestServer>(DavTestServer::Kind::Radicale);
    xandikos_ = std::make_unique<DavTestServer>(DavTestServer::Kind::Xandikos);
    // The loop borrows plain pointers; the members go on owning the servers.
    for (DavTestServer *server : {radicale_.get(), xandikos_.get()}) {
        QVERIFY2(server->start(), qPrintable(server->name() + QLatin1String(": ") + server->errorText()
                                             + QLatin1String("\n(tools/install-deps --caldav installs the servers)")));
        qInfo().noquote() << server->name() << DavTestServer::version(server->kind()) << "on port" << server->port();
    }
}

void TestDavClient::cleanupTestCase()
{
    // Ends the servers while the test application still exists, instead of leaving it to the test
    // object's destructor.
    radicale_.reset();
    xandikos_.reset();
}

// Call it before adding other columns: a row's values go to the columns in order, and the rows put
// the server's name first.
void TestDavClient::addServerColumn()
{
    QTest::addColumn<QString>("server");
}

// Reads the current row, so it works only in a test whose data slot called addServerColumn(). A
// name other than "Radicale" leads to Xandikos.
DavTestServer &TestDavClient::server()
{
    QFETCH(QString, server);
    return server == QLatin1String("Radicale") ? *radicale_ : *xandikos_;
}

// An account with the server's own login. Timeout and pinned certificate keep their defaults;
// tests that need others, or a proxy's address, change the copy they get.
DavAccount TestDavClient::account(const DavTestServer &server, const QString &path) const
{
    DavAccount account;
    account.url = server.url(path);
    account.userName = server.userName();
    account.password = server.password();
    return account;
}

// Makes the list under a random name, so the display name may repeat from test to test. Returns an
// empty URL on failure, which callers check before going on.
QUrl TestDavClient::newTaskList(DavClient &client, const DavTestServer &server, const QString &name)
{
    const QUrl url = DavClient::childUrl(server.url(server.homePath()), newName(), true);
    DavObjectReply *made = client.makeTaskList(url, name);
    // VERIFY_DONE can't be used here: its macros leave the function with a bare return, which a
    // method with a result doesn't allow. The failure goes to the log instead, and the caller's
    // check ends the test.
    if (!waitFor(made) || made->error() != Error::None) {
        qWarning().noquote() << "MKCALENDAR" << url.toDisplayString() << describe(made);
        return {};
    }
    return url;
}

// Header values with the wait expected from them. A valid wait lies between 0 and 300 seconds:
// longer ones are capped, past dates give 0, and anything unreadable gives none, which is not the
// same as 0.
void TestDavClient::retryAfter_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("seconds"); // -1: none

    // Must be the same moment as in retryAfter(), since the dates in the rows are meant relative
    // to it: 09:31:00 is 60 seconds ahead, 09:32:00 is 120.
    const QDateTime now(QDate(2024, 3, 15), QTime(9, 30), QTimeZone::utc());
    // The header's day and month names are English whatever the system's language, so the C locale
    // writes them.
    const QLocale c = QLocale::c();
    QTest::newRow("seconds") << QByteArray("120") << 120;
    QTest::newRow("zero") << QByteArray("0") << 0;
    QTest::newRow("spaces around") << QByteArray(" 7 ") << 7;
    QTest::newRow("an hour is capped") << QByteArray("3600") << 300;
    // Too large for a 64-bit integer, yet still a valid number of seconds: it has to end at the
    // cap and not count as unreadable.
    QTest::newRow("beyond any number") << QByteArray("99999999999999999999999") << 300;
    // 09:31:30, written with GMT as quoted literal text in the format.
    QTest::newRow("IMF date") << c.toString(now.addSecs(90), u"ddd, dd MMM yyyy HH:mm:ss 'GMT'").toLatin1() << 90;
    // A day is 86400 seconds, so the cap holds for dates as it does for plain seconds.
    QTest::newRow("IMF date far ahead") << QByteArray("Sat, 16 Mar 2024 09:30:00 GMT") << 300;
    QTest::newRow("date past") << QByteArray("Fri, 15 Mar 2024 09:00:00 GMT") << 0;
    QTest::newRow("RFC 850 date") << QByteArray("Friday, 15-Mar-24 09:31:00 GMT") << 60;
    QTest::newRow("asctime date") << QByteArray("Fri Mar 15 09:32:00 2024") << 120;
    QTest::newRow("negative") << QByteArray("-5") << -1;
    QTest::newRow("fraction") << QByteArray("1.5") << -1;
    QTest::newRow("words") << QByteArray("soon") << -1;
    QTest::newRow("empty") << QByteArray() << -1;
}

void TestDavClient::retryAfter()
{
    QFETCH(QByteArray, value);
    QFETCH(int, seconds);
    const QDateTime now(QDate(2024, 3, 15), QTime(9, 30), QTimeZone::utc());
    // The current time is passed in, so the result doesn't depend on when the test runs.
    const std::optional<std::chrono::seconds> wait = DavRetryAfter::parse(value, now);
    // Separates "wait 0 seconds" from "no usable value": -1 in the row stands for an empty
    // optional.
    QCOMPARE(wait.has_value(), seconds >= 0);
    if (wait)
        QCOMPARE(int(wait->count()), seconds);
}

void TestDavClient::plainHttp_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("loopback");
    QTest::addColumn<bool>("needsConsent");

    QTest::newRow("bare host is https") << "dav.example.org" << "https://dav.example.org/" << false << false;
    QTest::newRow("http on the network") << "http://dav.example.org/cal/" << "http://dav.example.org/cal/" << false << true;
    QTest::newRow("private address") << "http://192.168.1.20:5232" << "http://192.168.1.20:5232/" << false << true;
    QTest::newRow("localhost") << "http://localhost:5232/" << "http://localhost:5232/" << true << false;
    QTest::newRow("loopback range") << "http://127.3.4.5/" << "http://127.3.4.5/" << true << false;
    QTest::newRow("IPv6 loopback") << "http://[::1]:8080/x" << "http://[::1]:8080/x" << true << false;
    // Guards against comparing only the start of the host name: this one is an ordinary name that
    // DNS may send anywhere.
    QTest::newRow("a name that starts like localhost") << "http://localhost.example.org/" << "http://localhost.example.org/"
                                                       << false << true;
    QTest::newRow("user name dropped") << "https://alice@dav.example.org/" << "https://dav.example.org/" << false << false;
    // An empty address means the text was not accepted. The last two columns aren't read for such
    // a row.
    QTest::newRow("not a web address") << "ftp://dav.example.org/" << "" << false << false;
}

void TestDavClient::plainHttp()
{
    QFETCH(QString, typed);
    QFETCH(QString, url);
    QFETCH(bool, loopback);
    QFETCH(bool, needsConsent);

    const QUrl address = DavAccount::fromUserText(typed);
    QCOMPARE(address.toString(), url);
    // For text that isn't a web address there is nothing left to classify or to contact.
    if (address.isEmpty())
        return;
    QCOMPARE(DavAccount::isLoopback(address), loopback);
    QCOMPARE(DavAccount::isPlainHttpToNetwork(address), needsConsent);
    if (!needsConsent)
        return;
    // Refused before anything is sent: these addresses are never contacted.
    DavAccount account;
    account.url = address;
    account.userName = QStringLiteral("alice");
    account.password = QStringLiteral("secret");
    DavClient client(account);
    DavDiscoveryReply *discovery = client.discover();
    // Even a refusal known at once is reported later, through the event loop, so a caller can
    // connect to finished() after the call and not miss it.
    QVERIFY(!discovery->isFinished());
    VERIFY_FAILS(discovery, Error::PlainHttpRefused);
    // The refusal belongs to every kind of request tried here, not to discovery alone.
    VERIFY_FAILS(client.get(address.resolved(QUrl(QStringLiteral("x.ics")))), Error::PlainHttpRefused);
}

// Users may enter the server's root, their principal or the task list itself; discovery has to
// work from each of them, on both servers.
void TestDavClient::discovery_data()
{
    addServerColumn();
    QTest::addColumn<QString>("from");
    for (const char *server : {"Radicale", "Xandikos"}) {
        for (const char *from : {"root", "principal", "task list"})
            QTest::addRow("%s from %s", server, from) << server << from;
    }
}

// Makes a list, then finds it again with a new client that knows nothing but its starting address.
void TestDavClient::discovery()
{
    QFETCH(QString, from);
    DavTestServer &server = this->server();
    DavClient setup(account(server));
    // Accents, an ampersand and angle brackets have to survive being written into the XML of the
    // request and read back from the answer.
    const QString name = QStringLiteral("Tâches & <courses> %1").arg(newName());
    const QUrl taskList = newTaskList(setup, server, name);
    QVERIFY(!taskList.isEmpty());
    // Xandikos takes every component whatever MKCALENDAR asks, so only
    // Radicale holds a calendar that is no task list.
    const QString events = newName();
    if (server.hasAuthentication())
        QVERIFY(otherClient({QStringLiteral("make-calendar"), server.url().toString(), server.userName(), server.password(),
                             QStringLiteral("Events"), events, QStringLiteral("VEVENT")}));

    // The starting address for this row. Anything but "root" and "principal" starts at the new
    // list.
    const QString path = from == QLatin1String("root") ? QStringLiteral("/")
                         : from == QLatin1String("principal") ? server.principalPath()
                                                              : taskList.path();
    DavClient client(account(server, path));
    DavDiscoveryReply *discovery = client.discover();
    VERIFY_DONE(discovery);
    // The principal is found from all three places, even from the list, which lies below it.
    QCOMPARE(discovery->principal().path(), server.principalPath());

    const QList<DavCollection> lists = discovery->taskLists();
    QStringList found;
    for (const DavCollection &list : lists)
        found.append(list.url.path());
    // Starting at a list offers that list alone. From elsewhere the whole calendar home is
    // searched, and that may hold lists of other tests, so there the checks ask only whether a
    // path is among those found.
    if (from == QLatin1String("task list")) {
        QCOMPARE(found, QStringList{taskList.path()});
    } else {
        QCOMPARE(discovery->calendarHome().path(), server.homePath());
        QVERIFY2(found.contains(taskList.path()), qPrintable(found.join(QLatin1Char(' '))));
        // A calendar for events must not be offered for tasks.
        QVERIFY2(!found.contains(server.homePath() + events + QLatin1Char('/')), qPrintable(found.join(QLatin1Char(' '))));
    }
    // The checks above made sure that the new list is among these, so the inner checks do run;
    // lists of other tests are passed over.
    for (const DavCollection &list : lists) {
        if (list.url.path() == taskList.path()) {
            QCOMPARE(list.displayName, name);
            QVERIFY(!list.syncToken.isEmpty());
            QVERIFY(!list.ctag.isEmpty());
            // The servers may write hrefs as bare paths. What comes out has to be a full address
            // on the host and port the account uses.
            QCOMPARE(list.url.host(), server.url().host());
            QCOMPARE(list.url.port(), int(server.port()));
        }
    }
}

// One row per server and no further columns; other tests that need just that call it from their
// own data slots.
void TestDavClient::objects_data()
{
    addServerColumn();
    QTest::newRow("Radicale") << "Radicale";
    QTest::newRow("Xandikos") << "Xandikos";
}

// One object's life: created, read, changed, deleted. Each step hands on the etag of the last, and
// after each refused step the object is read again to see that it is unchanged.
void TestDavClient::objects()
{
    DavTestServer &server = this->server();
    DavClient client(account(server));
    const QUrl list = newTaskList(client, server);
    QVERIFY(!list.isEmpty());
    const QString uid = newName();
    const QUrl object = DavClient::childUrl(list, uid + QLatin1String(".ics"));

    DavObjectReply *created = client.create(object, vtodo(uid, QStringLiteral("Buy milk")));
    VERIFY_DONE(created);
    QCOMPARE(created->httpStatus(), 201);
    // Kept through the whole test: first as the current version, later as the outdated one.
    const QString firstEtag = created->etag();
    QVERIFY(!firstEtag.isEmpty());

    // Creating never overwrites.
    DavObjectReply *again = client.create(object, vtodo(uid, QStringLiteral("Buy bread")));
    VERIFY_FAILS(again, Error::PreconditionFailed);
    QCOMPARE(again->httpStatus(), 412);

    // Still the first etag and "Buy milk": the refused second creation left no trace.
    DavObjectReply *read = client.get(object);
    VERIFY_DONE(read);
    QCOMPARE(read->etag(), firstEtag);
    QVERIFY(read->data().contains("SUMMARY:Buy milk"));

    // The etag names the version the change is based on; the server takes the change only while
    // that is the current one.
    DavObjectReply *updated = client.update(object, vtodo(uid, QStringLiteral("Buy oat milk")), firstEtag);
    VERIFY_DONE(updated);
    QVERIFY(!updated->etag().isEmpty());
    // Without a new etag, a client holding the old one couldn't notice the change.
    QVERIFY(updated->etag() != firstEtag);

    // The version this client last saw is gone: neither change nor deletion goes through.
    DavObjectReply *stale = client.update(object, vtodo(uid, QStringLiteral("Buy cream")), firstEtag);
    VERIFY_FAILS(stale, Error::PreconditionFailed);
    QCOMPARE(stale->httpStatus(), 412);
    DavObjectReply *staleRemove = client.remove(object, firstEtag);
    VERIFY_FAILS(staleRemove, Error::PreconditionFailed);

    // Neither the stale change nor the stale deletion has touched the object.
    DavObjectReply *current = client.get(object);
    VERIFY_DONE(current);
    QVERIFY(current->data().contains("SUMMARY:Buy oat milk"));
    QCOMPARE(current->etag(), updated->etag());

    VERIFY_DONE(client.remove(object, updated->etag()));
    DavObjectReply *gone = client.get(object);
    VERIFY_FAILS(gone, Error::NotFound);
    QCOMPARE(gone->httpStatus(), 404);
    // Servers may answer a change to a missing object with 412 or with 404, so both are accepted.
    // What counts is that an update doesn't bring a deleted task back.
    DavObjectReply *updateGone = client.update(object, vtodo(uid, QStringLiteral("Again")), updated->etag());
    QVERIFY(waitFor(updateGone));
    QVERIFY2(updateGone->error() == Error::PreconditionFailed || updateGone->error() == Error::NotFound,
             qPrintable(describe(updateGone)));
}

void TestDavClient::changeFromAnotherClient_data()
{
    objects_data();
}

// The conflict a sync has to handle: another program changes an object after this client last saw
// it. The own change must be refused, and the other one found and fetched.
void TestDavClient::changeFromAnotherClient()
{
    DavTestServer &server = this->server();
    DavClient client(account(server));
    const QUrl list = newTaskList(client, server);
    QVERIFY(!list.isEmpty());
    const QString uid = newName();
    const QUrl object = DavClient::childUrl(list, uid + QLatin1String(".ics"));
    DavObjectReply *created = client.create(object, vtodo(uid, QStringLiteral("Mine")));
    VERIFY_DONE(created);
    // The state with the own object already in it. Changes asked for since this token therefore
    // show nothing but the other client's.
    DavListingReply *before = client.syncCollection(list, QString());
    VERIFY_DONE(before);

    // The same UID, so the other client replaces the object instead of adding a second one; the
    // check on the changed paths below relies on that.
    QVERIFY(otherClient({QStringLiteral("save-todo"), list.toString(), server.userName(), server.password()},
                        vtodo(uid, QStringLiteral("Theirs"))));

    // The etag from the creation is outdated by now. Were this to go through, the other client's
    // text would be lost without a word.
    DavObjectReply *mine = client.update(object, vtodo(uid, QStringLiteral("Mine again")), created->etag());
    VERIFY_FAILS(mine, Error::PreconditionFailed);
    DavListingReply *changes = client.syncCollection(list, before->syncToken());
    VERIFY_DONE(changes);
    QCOMPARE(paths(changes->changed()), QStringList{object.path()});
    // A sync listing tells which objects changed, not what is in them; the content takes this
    // second request.
    DavMultigetReply *theirs = client.multiget(list, {object});
    VERIFY_DONE(theirs);
    QCOMPARE(theirs->objects().size(), 1);
    QVERIFY(theirs->objects().first().data.contains("SUMMARY:Theirs"));
    // Listing and multiget must give the same etag for the same version, so that a caller can
    // compare what it fetched with what was listed.
    QCOMPARE(theirs->objects().first().etag, changes->changed().first().etag);
}

void TestDavClient::syncCollection_data()
{
    objects_data();
}

// Follows a chain of tokens, each answer's token being the starting point of the next request:
// empty list, two objects added, one changed and one removed, nothing more.
void TestDavClient::syncCollection()
{
    DavTestServer &server = this->server();
    DavClient client(account(server));
    const QUrl list = newTaskList(client, server);
    QVERIFY(!list.isEmpty());

    DavListingReply *first = client.syncCollection(list, QString());
    VERIFY_DONE(first);
    QVERIFY(first->changed().isEmpty());
    QVERIFY(first->removed().isEmpty());
    // Even an empty list gives a token, so the first additions can already be asked for as
    // changes.
    const QString emptyToken = first->syncToken();
    QVERIFY(!emptyToken.isEmpty());

    const QUrl a = DavClient::childUrl(list, QStringLiteral("a.ics"));
    // The blank has to be escaped in the request's address and recognized again in the href of the
    // listing.
    const QUrl b = DavClient::childUrl(list, QStringLiteral("b b.ics"));
    // Both requests are out before either is waited for, so the client has to keep them apart. The
    // second may finish during the wait for the first, which waitFor() notices.
    DavObjectReply *madeA = client.create(a, vtodo(QStringLiteral("a"), QStringLiteral("A")));
    DavObjectReply *madeB = client.create(b, vtodo(QStringLiteral("b"), QStringLiteral("B")));
    VERIFY_DONE(madeA);
    VERIFY_DONE(madeB);

    DavListingReply *added = client.syncCollection(list, emptyToken);
    VERIFY_DONE(added);
    QCOMPARE(paths(added->changed()), paths(QList<QUrl>{a, b}));
    QVERIFY(added->removed().isEmpty());
    // The etags of the listing are those the creations returned, so a client knows its own changes
    // again and needn't fetch them.
    for (const DavObject &object : added->changed())
        QCOMPARE(object.etag, object.url.path() == a.path() ? madeA->etag() : madeB->etag());
    QVERIFY(added->syncToken() != emptyToken);

    // Without a token: everything there is.
    DavListingReply *full = client.syncCollection(list, QString());
    VERIFY_DONE(full);
    QCOMPARE(paths(full->changed()), paths(QList<QUrl>{a, b}));

    VERIFY_DONE(client.remove(a, madeA->etag()));
    DavObjectReply *changedB = client.update(b, vtodo(QStringLiteral("b"), QStringLiteral("B2")), madeB->etag());
    VERIFY_DONE(changedB);
    // Starts from the token of the listing with both objects, so the deletion and the change
    // arrive together, each in its own list.
    DavListingReply *changes = client.syncCollection(list, added->syncToken());
    VERIFY_DONE(changes);
    QCOMPARE(paths(changes->changed()), QStringList{b.path()});
    QCOMPARE(changes->changed().first().etag, changedB->etag());
    QCOMPARE(paths(changes->removed()), QStringList{a.path()});

    // Asking from the newest token must not repeat changes already given.
    DavListingReply *nothing = client.syncCollection(list, changes->syncToken());
    VERIFY_DONE(nothing);
    QVERIFY(nothing->changed().isEmpty());
    QVERIFY(nothing->removed().isEmpty());

    // Radicale answers 403, Xandikos 500: either way the caller lists instead.
    const QString unknown = server.kind() == DavTestServer::Kind::Radicale
                                ? QStringLiteral("http://radicale.org/ns/sync/") + QString(64, QLatin1Char('0'))
                                : QString(40, QLatin1Char('0'));
    // The two statuses have to come out as one error, so a caller needn't know which server
    // answered. A 500 here means a refused token, while the same status for a creation is a plain
    // ServerError, as in faults_data().
    DavListingReply *refused = client.syncCollection(list, unknown);
    VERIFY_FAILS(refused, Error::TokenRefused);
    QVERIFY(refused->httpStatus() == 403 || refused->httpStatus() == 500);
}

// Both ways to list etags on both servers; they must give the same result.
void TestDavClient::etagListing_data()
{
    addServerColumn();
    QTest::addColumn<DavClient::EtagListing>("how");
    for (const char *server : {"Radicale", "Xandikos"}) {
        QTest::addRow("%s calendar-query", server) << server << DavClient::EtagListing::CalendarQuery;
        QTest::addRow("%s PROPFIND", server) << server << DavClient::EtagListing::Propfind;
    }
}

// Compares a listing with the etags the creations returned, then fetches a part of the objects in
// one request.
void TestDavClient::etagListing()
{
    QFETCH(DavClient::EtagListing, how);
    DavTestServer &server = this->server();
    DavClient client(account(server));
    const QUrl list = newTaskList(client, server);
    QVERIFY(!list.isEmpty());
    QList<QUrl> objects;
    // Keyed by decoded path, the form in which the listing's addresses are looked up below.
    QHash<QString, QString> etags;
    for (const QString &name : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("drei ü")}) {
        const QUrl url = DavClient::childUrl(list, name + QLatin1String(".ics"));
        DavObjectReply *made = client.create(url, vtodo(name, QStringLiteral("Task ") + name));
        VERIFY_DONE(made);
        objects.append(url);
        etags.insert(url.path(), made->etag());
    }

    DavListingReply *listing = client.listEtags(list, how);
    VERIFY_DONE(listing);
    QCOMPARE(paths(listing->changed()), paths(objects));
    for (const DavObject &object : listing->changed()) {
        QCOMPARE(object.etag, etags.value(object.url.path()));
        // A listing carries etags alone; had a server sent task data along, it would show here.
        QVERIFY(object.data.isEmpty());
    }

    // Never created. In a multiget, one absent object is reported as missing and doesn't fail the
    // whole request.
    const QUrl gone = DavClient::childUrl(list, QStringLiteral("gone.ics"));
    // The second object is left out, so the result also shows that nothing comes back that wasn't
    // asked for.
    DavMultigetReply *fetched = client.multiget(list, {objects.at(0), objects.at(2), gone});
    VERIFY_DONE(fetched);
    QCOMPARE(paths(fetched->objects()), paths(QList<QUrl>{objects.at(0), objects.at(2)}));
    for (const DavObject &object : fetched->objects()) {
        QCOMPARE(object.etag, etags.value(object.url.path()));
        QVERIFY2(object.data.contains("BEGIN:VTODO"), object.data.constData());
    }
    QCOMPARE(paths(fetched->missing()), QStringList{gone.path()});
    QVERIFY(fetched->oversized().isEmpty());
}

// Calls the client must turn down by itself. The proxy leads to a working server, so an error
// alone wouldn't prove that; the count of requests at the end does.
void TestDavClient::refusedRequests()
{
    // Through a proxy that notes what reaches it: nothing should.
    FaultProxy proxy(QHostAddress::LocalHost, xandikos_->port());
    QVERIFY(proxy.isListening());
    // No user name or password: the Xandikos server takes requests without them, as the creation
    // at the end shows.
    DavAccount account;
    account.url = proxy.url();
    DavClient client(account);
    const QUrl list = proxy.url(QStringLiteral("/user/calendars/calendar/"));
    const QUrl object = DavClient::childUrl(list, QStringLiteral("x.ics"));

    // Without an etag the change would carry no condition and could overwrite a version this
    // client never saw. An etag of blanks counts as none.
    VERIFY_FAILS(client.update(object, vtodo(QStringLiteral("x"), QStringLiteral("X")), QString()), Error::InvalidRequest);
    VERIFY_FAILS(client.update(object, vtodo(QStringLiteral("x"), QStringLiteral("X")), QStringLiteral(" ")),
                 Error::InvalidRequest);
    VERIFY_FAILS(client.remove(object, QString()), Error::InvalidRequest);
    // Addresses off the account's origin, say from a hostile listing.
    QUrl otherPort = object;
    // Same host, other port: that is another origin already, and it must not get the account's
    // requests.
    otherPort.setPort(proxy.url().port() + 1);
    VERIFY_FAILS(client.get(otherPort), Error::InvalidRequest);
    QUrl withUser = object;
    // A user name inside an address is refused even though host and port are right.
    withUser.setUserName(QStringLiteral("mallory"));
    VERIFY_FAILS(client.get(withUser), Error::InvalidRequest);
    // On the right origin, but outside the list the multiget is about.
    VERIFY_FAILS(client.multiget(list, {proxy.url(QStringLiteral("/user/calendars/other/x.ics"))}), Error::InvalidRequest);
    // Counted after every reply has finished, so a request sent late would be in it.
    QCOMPARE(proxy.requests().size(), 0);

    // The same calls with what they need do go out.
    VERIFY_DONE(client.create(object, vtodo(QStringLiteral("x"), QStringLiteral("X"))));
    QCOMPARE(proxy.requests().size(), 1);
    // This header makes the server refuse to overwrite an existing object; objects() relies on it.
    QCOMPARE(proxy.requests().first().header("If-None-Match"), QByteArray("*"));
}

// Uses Radicale, the server that asks for a login. An empty password has to end like a wrong one:
// with an error, and not in asking again without end.
void TestDavClient::wrongPassword()
{
    for (const QString &password : {QStringLiteral("wrong"), QString()}) {
        DavAccount wrong = account(*radicale_);
        wrong.password = password;
        DavClient client(wrong);
        DavDiscoveryReply *discovery = client.discover();
        VERIFY_FAILS(discovery, Error::Authentication);
        QCOMPARE(discovery->httpStatus(), 401);
        QVERIFY(discovery->taskLists().isEmpty());
    }
    // And the right one, so that the failure is the password's.
    DavClient client(account(*radicale_));
    VERIFY_DONE(client.discover());
}

// Redirects within the account's origin keep the login, those to another host lose it, and those
// to plain http on the network aren't followed at all.
void TestDavClient::redirectToOtherHost()
{
    // The account is on 127.0.0.1; the other host (127.0.0.2) leads to the
    // same Radicale, which would take the password if it came.
    FaultProxy front(QHostAddress::LocalHost, radicale_->port());
    FaultProxy other(QHostAddress(QStringLiteral("127.0.0.2")), radicale_->port());
    QVERIFY(front.isListening());
    QVERIFY2(other.isListening(), "cannot listen on 127.0.0.2");
    DavAccount account = this->account(*radicale_);
    account.url = front.url(radicale_->principalPath());

    // On its own origin a redirect keeps the credentials.
    front.answer(FaultProxy::response(307, "Temporary Redirect", {{"Location", radicale_->principalPath().toLatin1()}}));
    {
        DavClient client(account);
        VERIFY_DONE(client.discover());
        // The last request is one made after the redirect, as the discovery went through; it must
        // still carry the login.
        QVERIFY(!front.requests().last().header("Authorization").isEmpty());
    }

    const QByteArray elsewhere = other.url(radicale_->principalPath()).toEncoded();
    // The permanent and temporary kinds, both the older codes and the two that forbid changing the
    // method.
    for (int status : {301, 302, 307, 308}) {
        front.answer(FaultProxy::response(status, "Moved", {{"Location", elsewhere}}));
        // Taken anew for each status, because requests of earlier rounds stay in the proxy's list.
        const qsizetype seen = other.requests().size();
        // A new client each time, so that no login or connection remembered from the round before
        // plays a part.
        DavClient client(account);
        DavDiscoveryReply *discovery = client.discover();
        QVERIFY(waitFor(discovery));
        // Proves that the redirect was followed in this round. Otherwise the next check would have
        // nothing new to look at and pass.
        QVERIFY(other.requests().size() > seen);
        for (const FaultProxy::Request &request : other.requests())
            QVERIFY2(request.header("Authorization").isEmpty(), request.path.constData());
        // Without the login Radicale refuses the request, and the client reports that instead of
        // sending the password after all.
        VERIFY_FAILS(discovery, Error::Authentication);
        // The reply's address is the one the redirect led to, so a user can be told which host
        // wanted a login.
        QCOMPARE(discovery->url().host(), QStringLiteral("127.0.0.2"));
    }

    // Never to plain http on the network: refused before anything goes there.
    DavClient client(account);
    // An address from a range reserved for documentation, so no real host would be contacted. The
    // error is InvalidReply and not PlainHttpRefused as in plainHttp(), because here the address
    // came from the server and not from the account.
    front.answer(FaultProxy::response(302, "Found", {{"Location", "http://192.0.2.1/dav/"}}));
    VERIFY_FAILS(client.discover(), Error::InvalidReply);
}

// What a server or a proxy in between may answer when something is wrong, and how it is reported.
// Status 0 means that no full answer came.
void TestDavClient::faults_data()
{
    addServerColumn();
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<Error>("error");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("retryAfter"); // -1: none

    for (const char *server : {"Radicale", "Xandikos"}) {
        QTest::addRow("%s 500", server) << server
                                        << FaultProxy::response(500, "Internal Server Error", {}, "Traceback")
                                        << Error::ServerError << 500 << -1;
        QTest::addRow("%s 502", server) << server << FaultProxy::response(502, "Bad Gateway") << Error::ServerError << 502
                                        << -1;
        QTest::addRow("%s 503 with seconds", server)
            << server << FaultProxy::response(503, "Service Unavailable", {{"Retry-After", "120"}}) << Error::ServerBusy
            << 503 << 120;
        // This row reads the real clock, so the date is chosen far ahead; the wait then comes to
        // the 300-second cap.
        QTest::addRow("%s 503 with a far date", server)
            << server
            << FaultProxy::response(503, "Service Unavailable", {{"Retry-After", "Fri, 31 Dec 2100 23:59:59 GMT"}})
            << Error::ServerBusy << 503 << 300;
        QTest::addRow("%s 503 without", server) << server << FaultProxy::response(503, "Service Unavailable")
                                                << Error::ServerBusy << 503 << -1;
        QTest::addRow("%s 429", server) << server << FaultProxy::response(429, "Too Many Requests", {{"Retry-After", "30"}})
                                        << Error::ServerBusy << 429 << 30;
        QTest::addRow("%s 401", server)
            << server << FaultProxy::response(401, "Unauthorized", {{"WWW-Authenticate", "Basic realm=\"dav\""}})
            << Error::Authentication << 401 << -1;
        QTest::addRow("%s 403", server) << server << FaultProxy::response(403, "Forbidden") << Error::Forbidden << 403 << -1;
        // An empty answer is the sign for faults() to let the request hang instead of answering
        // it.
        QTest::addRow("%s stall", server) << server << QByteArray() << Error::Timeout << 0 << -1;
        // The connection ends within the status line. Though "200" was already there, this must
        // not pass for success.
        QTest::addRow("%s closed", server) << server << QByteArray("HTTP/1.1 200") << Error::ConnectionFailed << 0 << -1;
    }
}

// Sends a creation into the fault of the row, then repeats it with the fault gone.
void TestDavClient::faults()
{
    QFETCH(QByteArray, answer);
    QFETCH(Error, error);
    QFETCH(int, status);
    QFETCH(int, retryAfter);
    DavTestServer &server = this->server();
    // The list is made directly on the server, so that setting up doesn't meet the fault.
    DavClient setup(account(server));
    const QUrl list = newTaskList(setup, server);
    QVERIFY(!list.isEmpty());
    FaultProxy proxy(QHostAddress::LocalHost, server.port());
    QVERIFY(proxy.isListening());
    DavAccount account = this->account(server);
    account.url = proxy.url();
    if (answer.isEmpty())
        account.timeout = 1500ms;
    // The list's path on the proxy's origin: the client turns down addresses off its account's
    // origin, see refusedRequests().
    const QUrl object = DavClient::childUrl(proxy.url(list.path()), QStringLiteral("a.ics"));

    // However often the client (or Qt) asks again, the fault stays.
    if (answer.isEmpty())
        proxy.stall(10);
    else
        proxy.answer(answer, 10);
    DavClient client(account);
    DavObjectReply *made = client.create(object, vtodo(QStringLiteral("a"), QStringLiteral("A")));
    VERIFY_FAILS(made, error);
    QCOMPARE(made->httpStatus(), status);
    // Tells "no wait given" from a wait of zero, as in retryAfter().
    QCOMPARE(made->retryAfter().has_value(), retryAfter >= 0);
    if (made->retryAfter())
        QCOMPARE(int(made->retryAfter()->count()), retryAfter);

    // The fault was the proxy's: the same request gets through without it.
    proxy.clearFaults();
    // The 1.5 s of the stalled row are there to make it short; a real answer gets more time.
    account.timeout = 30s;
    // Creation fails if the object exists, so its success also shows that none of the faulted
    // attempts reached the server.
    DavClient next(account);
    VERIFY_DONE(next.create(object, vtodo(QStringLiteral("a"), QStringLiteral("A"))));
}

// The three kinds of change, each of which may have been applied even though the client never
// hears of it.
void TestDavClient::droppedReply_data()
{
    addServerColumn();
    QTest::addColumn<QByteArray>("method");
    for (const char *server : {"Radicale", "Xandikos"}) {
        QTest::addRow("%s create", server) << server << QByteArray("create");
        QTest::addRow("%s update", server) << server << QByteArray("update");
        QTest::addRow("%s delete", server) << server << QByteArray("delete");
    }
}

// The hard case for a sync: the server carried out a change, but its answer got lost. The client
// must report a failure, and whatever is sent again must not do harm.
void TestDavClient::droppedReply()
{
    QFETCH(QByteArray, method);
    DavTestServer &server = this->server();
    DavClient setup(account(server));
    const QUrl list = newTaskList(setup, server);
    QVERIFY(!list.isEmpty());
    FaultProxy proxy(QHostAddress::LocalHost, server.port());
    QVERIFY(proxy.isListening());
    DavAccount account = this->account(server);
    account.url = proxy.url();
    DavClient client(account);
    const QUrl object = DavClient::childUrl(proxy.url(list.path()), QStringLiteral("a.ics"));
    // Qt sends credentials once a server asked for them; the lost answer
    // is to be the change's, not the request for credentials.
    VERIFY_DONE(client.listEtags(proxy.url(list.path())));
    QString etag;
    // A change or deletion needs an object to start from and its etag; a creation needs the place
    // to be free.
    if (method != "create") {
        DavObjectReply *made = client.create(object, vtodo(QStringLiteral("a"), QStringLiteral("Before")));
        VERIFY_DONE(made);
        etag = made->etag();
    }

    // Every answer is lost, while the server applies each request: Qt's own
    // retries included, the change is made once and never reported as done.
    proxy.dropReply(10);
    // Requests from here on belong to the change under test; the ones before are the listing and,
    // where needed, the first creation.
    const qsizetype seen = proxy.requests().size();
    DavObjectReply *reply = method == "create"   ? client.create(object, vtodo(QStringLiteral("a"), QStringLiteral("After")))
                            : method == "update" ? client.update(object, vtodo(QStringLiteral("a"), QStringLiteral("After")), etag)
                                                 : client.remove(object, etag);
    QVERIFY(waitFor(reply));
    // The client can't know whether the change was made, and must claim neither that it was nor
    // that the server refused it.
    QVERIFY2(reply->error() == Error::ConnectionFailed, qPrintable(describe(reply)));
    QVERIFY(proxy.requests().size() > seen);
    proxy.clearFaults();
    // Each attempt, Qt's repeats included, has to carry its condition. A repeat without one could
    // overwrite what another client saved in the meantime.
    for (qsizetype i = seen; i < proxy.requests().size(); ++i) {
        const FaultProxy::Request &sent = proxy.requests().at(i);
        QVERIFY(!sent.header(method == "create" ? "If-None-Match" : "If-Match").isEmpty());
    }

    // What the server holds is the change, made once; the next sync finds it.
    DavClient direct(this->account(server));
    DavObjectReply *now = direct.get(server.url(object.path()));
    QVERIFY(waitFor(now));
    if (method == "delete") {
        QCOMPARE(now->error(), Error::NotFound);
    } else {
        QVERIFY2(now->error() == Error::None, qPrintable(describe(now)));
        QVERIFY(now->data().contains("SUMMARY:After"));
    }
    // A retry of an update after its answer was lost is refused, not applied twice.
    if (method == "update") {
        // The first attempt was applied and gave the object a new etag, so the old one no longer
        // fits and the server answers 412.
        DavObjectReply *retry = client.update(object, vtodo(QStringLiteral("a"), QStringLiteral("After")), etag);
        VERIFY_FAILS(retry, Error::PreconditionFailed);
    }
}

// A reply may be aborted, or deleted, or lose its client at any time. The proxy's count tells when
// a request is really out, so that each of these hits one under way.
void TestDavClient::abortAndDelete()
{
    FaultProxy proxy(QHostAddress::LocalHost, xandikos_->port());
    QVERIFY(proxy.isListening());
    DavAccount account;
    account.url = proxy.url();
    auto client = std::make_unique<DavClient>(account);

    proxy.stall(10);
    DavObjectReply *stalled = client->get(proxy.url(QStringLiteral("/user/calendars/calendar/a.ics")));
    // Waits until the request reached the proxy; aborted earlier, it might never have been sent,
    // and the test would show less.
    QTRY_COMPARE_WITH_TIMEOUT(proxy.requests().size(), 1, kReplyTimeout);
    stalled->abort();
    VERIFY_FAILS(stalled, Error::Aborted);

    // A discovery aborted on its way stops there.
    proxy.clearFaults();
    // Two requests of the discovery pass and the third hangs. With the one from before that makes
    // 1 + 3 = 4, so the abort comes in the middle of the discovery.
    proxy.pass(2);
    proxy.stall(10);
    DavDiscoveryReply *discovery = client->discover();
    QTRY_COMPARE_WITH_TIMEOUT(proxy.requests().size(), 4, kReplyTimeout);
    discovery->abort();
    VERIFY_FAILS(discovery, Error::Aborted);
    const qsizetype asked = proxy.requests().size();
    // An aborted discovery hands out no partial result.
    QVERIFY(discovery->taskLists().isEmpty());

    // Deleting a reply, or the client, while a request is out cancels it.
    proxy.clearFaults();
    proxy.stall(10);
    DavObjectReply *doomed = client->get(proxy.url(QStringLiteral("/user/calendars/calendar/b.ics")));
    QTRY_COMPARE_WITH_TIMEOUT(proxy.requests().size(), asked + 1, kReplyTimeout);
    // Deleted by the caller while its request still hangs; an answer or error coming later must
    // not touch it.
    delete doomed;
    // The reply isn't kept: it is still waiting when the client is destroyed below, which has to
    // end the request too.
    client->syncCollection(proxy.url(QStringLiteral("/user/calendars/calendar/")), QString());
    QTRY_COMPARE_WITH_TIMEOUT(proxy.requests().size(), asked + 2, kReplyTimeout);
    client.reset();

    proxy.clearFaults();
    // After all this a fresh client still gets its answers through the same proxy.
    DavClient next(account);
    VERIFY_DONE(next.discover());
}

// A self-signed certificate is refused until its fingerprint is pinned, and a pin holds for that
// one certificate. The test has its own server, since the shared ones are started without TLS and
// others shouldn't see it restart.
void TestDavClient::certificate()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString certificate = folder.filePath(QStringLiteral("cert.pem"));
    const QString key = folder.filePath(QStringLiteral("key.pem"));
    QVERIFY(makeCertificate(certificate, key));
    const QByteArray first = fingerprintOf(certificate);
    QCOMPARE(first.size(), 32);

    DavTestServer server(DavTestServer::Kind::Radicale);
    // Set before start(), which is when the server begins to use the two files.
    server.useTls(certificate, key);
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    QCOMPARE(server.url().scheme(), QStringLiteral("https"));

    DavAccount account = this->account(server);
    {
        DavClient client(account);
        DavDiscoveryReply *refused = client.discover();
        VERIFY_FAILS(refused, Error::CertificateUntrusted);
        // The refusal carries the fingerprint, so that a user can be shown what they would be
        // trusting, and the same bytes can then be pinned.
        QCOMPARE(refused->certificateFingerprint(), first);
        // Room for two characters a byte and one separator between neighbours: 64 + 31 = 95.
        QCOMPARE(DavAccount::fingerprintText(first).size(), 32 * 3 - 1);
    }

    // Once the user trusts it, it is taken on this server while it stays the same.
    account.pinnedCertificate = first;
    // Stays in use after the server changes its certificate, to see that a client which already
    // connected checks again.
    DavClient pinned(account);
    DavDiscoveryReply *accepted = pinned.discover();
    VERIFY_DONE(accepted);
    QCOMPARE(accepted->calendarHome().path(), server.homePath());

    // The server comes back with another certificate.
    server.stop();
    // The new certificate goes to the same paths, which the server was given before its first
    // start.
    QVERIFY(QFile::remove(certificate) && QFile::remove(key));
    QVERIFY(makeCertificate(certificate, key));
    const QByteArray second = fingerprintOf(certificate);
    // Without this, a new certificate equal to the old one would make the rest of the test
    // meaningless.
    QVERIFY(second != first);
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    // The client still has the address from before the restart, so this also needs the server to
    // come back on the same port. The old pin must not cover the new certificate, whose
    // fingerprint is reported in its place.
    DavDiscoveryReply *changed = pinned.discover();
    VERIFY_FAILS(changed, Error::CertificateUntrusted);
    QCOMPARE(changed->certificateFingerprint(), second);

    // A redirect from https down to plain http is not followed, even on this machine.
    QFile certificateFile(certificate);
    QFile keyFile(key);
    QVERIFY(certificateFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(&certificateFile));
    // The key type has to match what makeCertificate() writes; with another one QSslKey would be
    // null and the proxy couldn't offer TLS.
    tls.setPrivateKey(QSslKey(&keyFile, QSsl::Ec));
    // Where the redirect points. Plain http to this machine is fine for an account, see
    // plainHttp(), so a refusal here is due to the step down from https.
    FaultProxy plain(QHostAddress::LocalHost, server.port());
    FaultProxy secure(tls, QHostAddress::LocalHost, server.port());
    QVERIFY(plain.isListening() && secure.isListening());
    secure.answer(FaultProxy::response(302, "Found", {{"Location", plain.url(server.principalPath()).toEncoded()}}));
    DavAccount downgraded = account;
    downgraded.url = secure.url();
    // With the current certificate pinned, the TLS connection itself succeeds and the redirect is
    // what fails.
    downgraded.pinnedCertificate = second;
    DavClient client(downgraded);
    VERIFY_FAILS(client.discover(), Error::InvalidReply);
    // One request got the redirect, and none followed it.
    QCOMPARE(secure.requests().size(), 1);
    QCOMPARE(plain.requests().size(), 0);
}

// Answers a listing as servers other than the two here write them.
void TestDavClient::readsMultiStatus_data()
{
    QTest::addColumn<QByteArray>("body");
    // The path is decoded and the etag keeps its quotes, as in /cal/b b.ics="2".
    QTest::addColumn<QStringList>("changed"); // path=etag
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<bool>("truncated");

    QTest::newRow("prefixes of its own")
        << QByteArray("<?xml version=\"1.0\"?><x:multistatus xmlns:x=\"DAV:\"><x:response><x:href>/cal/a.ics</x:href>"
                      "<x:propstat><x:prop><x:getetag>\"1\"</x:getetag></x:prop><x:status>HTTP/1.1 200 OK</x:status>"
                      "</x:propstat></x:response><x:sync-token>t2</x:sync-token></x:multistatus>")
        << QStringList{"/cal/a.ics=\"1\""} << QStringList{} << false;
    // PORT is replaced by the proxy's port in the test, as it isn't known when the rows are made.
    QTest::newRow("default namespace, CDATA and an absolute href")
        << QByteArray("<multistatus xmlns=\"DAV:\"><response><href>http://127.0.0.1:PORT/cal/b%20b.ics</href>"
                      "<propstat><prop><getetag><![CDATA[\"2\"]]></getetag></prop><status>HTTP/1.1 200 OK</status>"
                      "</propstat></response><sync-token>t2</sync-token></multistatus>")
        << QStringList{"/cal/b b.ics=\"2\""} << QStringList{} << false;
    // Resolved against the collection asked for: "c.ics" below /cal/ is /cal/c.ics.
    QTest::newRow("relative href")
        << QByteArray("<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>c.ics</d:href><d:propstat><d:prop>"
                      "<d:getetag>\"3\"</d:getetag></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>"
                      "<d:sync-token>t2</d:sync-token></d:multistatus>")
        << QStringList{"/cal/c.ics=\"3\""} << QStringList{} << false;
    // The parser has to go by namespace and not by local name: the foreign href and etag are
    // passed over, and the foreign response is dropped with all it holds, so x.ics shows up
    // nowhere.
    QTest::newRow("names of DAV in other namespaces are not DAV's")
        << QByteArray("<d:multistatus xmlns:d=\"DAV:\" xmlns:o=\"urn:other\"><d:response><o:href>/elsewhere/</o:href>"
                      "<d:href>/cal/a.ics</d:href><d:propstat><d:prop><o:getetag>\"wrong\"</o:getetag>"
                      "<d:getetag>\"1\"</d:getetag></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
                      "</d:response><o:response><d:href>/cal/x.ics</d:href></o:response>"
                      "<d:sync-token>t2</d:sync-token></d:multistatus>")
        << QStringList{"/cal/a.ics=\"1\""} << QStringList{} << false;
    // The two ways to say that an object is gone must both end in the removed list. The
    // collection's own entry has an etag too, but isn't an object of it.
    QTest::newRow("removed as a status or a propstat 404, the collection itself skipped")
        << QByteArray("<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>/cal/</d:href><d:propstat><d:prop>"
                      "<d:getetag>\"c\"</d:getetag></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>"
                      "<d:response><d:href>/cal/gone.ics</d:href><d:status>HTTP/1.1 404 Not Found</d:status></d:response>"
                      "<d:response><d:href>/cal/gone2.ics</d:href><d:propstat><d:prop><d:getetag/></d:prop>"
                      "<d:status>HTTP/1.1 404 Not Found</d:status></d:propstat></d:response>"
                      "<d:sync-token>t2</d:sync-token></d:multistatus>")
        << QStringList{} << QStringList{"/cal/gone.ics", "/cal/gone2.ics"} << false;
    // The 507 is about the collection, not an object: the server left something out. What it did
    // list stays valid, and the reply says that more is to come.
    QTest::newRow("truncated: 507 for the collection")
        << QByteArray("<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>/cal/a.ics</d:href><d:propstat><d:prop>"
                      "<d:getetag>\"1\"</d:getetag></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>"
                      "<d:response><d:href>/cal/</d:href><d:status>HTTP/1.1 507 Insufficient Storage</d:status>"
                      "</d:response><d:sync-token>t2</d:sync-token></d:multistatus>")
        << QStringList{"/cal/a.ics=\"1\""} << QStringList{} << true;
}

void TestDavClient::readsMultiStatus()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, changed);
    QFETCH(QStringList, removed);
    QFETCH(bool, truncated);
    // No server behind it: the prepared answer is all this test needs.
    FaultProxy proxy;
    QVERIFY(proxy.isListening());
    body.replace("PORT", QByteArray::number(proxy.url().port()));
    proxy.answer(FaultProxy::multiStatus(body));
    DavAccount account;
    account.url = proxy.url();
    DavClient client(account);
    // Asks from "t1" and expects "t2" below, so the token must come from the answer and not be the
    // one sent.
    DavListingReply *listing = client.syncCollection(proxy.url(QStringLiteral("/cal/")), QStringLiteral("t1"));
    VERIFY_DONE(listing);
    QStringList found;
    for (const DavObject &object : listing->changed())
        found.append(object.url.path() + QLatin1Char('=') + object.etag);
    // Sorted, so the rows have to give their expected lists in sorted order as well.
    found.sort();
    QCOMPARE(found, changed);
    QCOMPARE(paths(listing->removed()), removed);
    QCOMPARE(listing->syncToken(), QStringLiteral("t2"));
    QCOMPARE(listing->isTruncated(), truncated);
}

// Answers the client has to reject as a whole with InvalidReply. Each row spoils one thing in an
// otherwise fitting answer, so that a failure points to the check concerned.
void TestDavClient::hostileReplies_data()
{
    // Which call gets the answer: sync, list, get, or otherwise discover.
    QTest::addColumn<QByteArray>("call");
    QTest::addColumn<QByteArray>("answer");

    // A complete entry with etag and status, in which the href is the one thing that varies.
    const auto item = [](const QByteArray &href) {
        return "<d:response><d:href>" + href + "</d:href><d:propstat><d:prop><d:getetag>\"1\"</d:getetag></d:prop>"
               "<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
    };
    // Supplies the sync token as well; a sync would otherwise fail for want of it, whatever stands
    // inside.
    const auto listing = [](const QByteArray &inside) {
        return FaultProxy::multiStatus("<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\">" + inside
                                       + "<d:sync-token>t</d:sync-token></d:multistatus>");
    };
    // If the parser resolved the entity, the content of a local file would end up in an address.
    QTest::newRow("external entity")
        << QByteArray("sync")
        << FaultProxy::multiStatus("<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                                   "<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>/cal/&e;.ics</d:href>"
                                   "</d:response></d:multistatus>");
    // Each entity holds the one before it ten times: "a" is 10 characters, "b" 100, and "j" comes
    // to 10 to the power of 10, about 10 GB from a document of well under 1 KB.
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\">";
    for (char c = 'b'; c <= 'j'; ++c)
        laughs += QByteArray("<!ENTITY ") + c + " \"" + QByteArray(10, '&').replace("&", QByteArray("&") + char(c - 1) + ";")
                  + "\">";
    laughs += "]><d:multistatus xmlns:d=\"DAV:\"><d:sync-token>&j;</d:sync-token></d:multistatus>";
    // Even a small entity that would expand to /cal/a.ics is refused: the declaration itself is
    // enough, with no judging of its size.
    QTest::newRow("a harmless declaration")
        << QByteArray("sync")
        << FaultProxy::multiStatus("<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY e \"a\">]><d:multistatus xmlns:d=\"DAV:\">"
                                   + item("/cal/&e;.ics") + "<d:sync-token>t</d:sync-token></d:multistatus>");
    QTest::newRow("entity expansion") << QByteArray("sync") << FaultProxy::multiStatus(laughs);
    QTest::newRow("undeclared entity") << QByteArray("sync") << listing(item("/cal/&x;.ics"));
    QTest::newRow("href in another collection") << QByteArray("sync") << listing(item("/other/a.ics"));
    QTest::newRow("href stepping up") << QByteArray("sync") << listing(item("/cal/../other/a.ics"));
    // The escaped dots mean the same as the plain ones in the row before, so the check has to see
    // through the escapes.
    QTest::newRow("href stepping up, encoded") << QByteArray("sync") << listing(item("/cal/%2e%2e/other/a.ics"));
    QTest::newRow("href on another host") << QByteArray("list") << listing(item("http://192.0.2.1/cal/a.ics"));
    // Host and port are right here, so nothing but the user name can be the reason for the
    // refusal.
    QTest::newRow("href with credentials") << QByteArray("list") << listing(item("http://mallory@127.0.0.1:PORT/cal/a.ics"));
    QTest::newRow("href to another scheme") << QByteArray("list") << listing(item("file:///cal/a.ics"));
    // The principal decides where the next requests go, so a server must not move it to another
    // host.
    QTest::newRow("principal on another host")
        << QByteArray("discover")
        << listing("<d:response><d:href>/</d:href><d:propstat><d:prop><d:current-user-principal>"
                   "<d:href>https://192.0.2.1/alice/</d:href></d:current-user-principal></d:prop>"
                   "<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>");
    // 100000 elements opened inside each other and never closed. A parser that calls itself for
    // each level could run out of stack before it notices the missing ends.
    QTest::newRow("nested without end") << QByteArray("sync")
                                        << listing(item("/cal/a.ics").replace("<d:getetag>\"1\"</d:getetag>",
                                                                              QByteArray("<d:x>").repeated(100000)));
    QTest::newRow("not XML") << QByteArray("sync") << FaultProxy::multiStatus("Internal error\n");
    // Proper XML, but the root element isn't the one a listing has to start with; an empty list
    // would be the wrong conclusion.
    QTest::newRow("not a multistatus") << QByteArray("list") << FaultProxy::multiStatus("<d:error xmlns:d=\"DAV:\"/>");
    QTest::newRow("cut short") << QByteArray("list") << FaultProxy::multiStatus("<d:multistatus xmlns:d=\"DAV:\"><d:resp");
    // Without a new token the next sync would have no point to start from, so the entries aren't
    // taken either.
    QTest::newRow("sync without a token")
        << QByteArray("sync") << FaultProxy::multiStatus("<d:multistatus xmlns:d=\"DAV:\">" + item("/cal/a.ics") + "</d:multistatus>");
    // The blanks alone come up to the limit and the tags go beyond it. It is valid XML with no
    // entries, so size is the one thing wrong with it.
    const QByteArray huge = "<d:multistatus xmlns:d=\"DAV:\">" + QByteArray(DavClient::kListingLimit, ' ') + "</d:multistatus>";
    QTest::newRow("listing too large") << QByteArray("list") << FaultProxy::multiStatus(huge);
    // With no Content-Length the end of the connection ends the body, so the limit must be applied
    // to the bytes as they arrive.
    QTest::newRow("listing too large, length unsaid")
        << QByteArray("list")
        << "HTTP/1.1 207 Multi-Status\r\nContent-Type: application/xml\r\nConnection: close\r\n\r\n" + huge;
    // One byte over the limit for a single object.
    QTest::newRow("object too large")
        << QByteArray("get")
        << FaultProxy::response(200, "OK", {{"Content-Type", "text/calendar"}}, QByteArray(DavClient::kObjectLimit + 1, 'x'));
}

void TestDavClient::hostileReplies()
{
    QFETCH(QByteArray, call);
    QFETCH(QByteArray, answer);
    // After the prepared answer the proxy leads to a real server, which the last check needs.
    FaultProxy proxy(QHostAddress::LocalHost, xandikos_->port());
    QVERIFY(proxy.isListening());
    answer.replace("PORT", QByteArray::number(proxy.url().port()));
    proxy.answer(answer);
    DavAccount account;
    account.url = proxy.url();
    DavClient client(account);
    const QUrl list = proxy.url(QStringLiteral("/cal/"));

    // The branches return different reply types, and the conditional operator needs a common one,
    // hence the casts.
    DavReply *reply = call == "sync"   ? static_cast<DavReply *>(client.syncCollection(list, QStringLiteral("t")))
                      : call == "list" ? static_cast<DavReply *>(client.listEtags(list))
                      : call == "get"  ? static_cast<DavReply *>(client.get(proxy.url(QStringLiteral("/cal/a.ics"))))
                                       : static_cast<DavReply *>(client.discover());
    VERIFY_FAILS(reply, Error::InvalidReply);
    // The casts give null for other kinds of reply, so each block looks only at its own kind.
    // Entries read before the fault was met must not be handed out, as a sync would act on half a
    // listing.
    if (auto *listing = qobject_cast<DavListingReply *>(reply)) {
        QVERIFY(listing->changed().isEmpty());
        QVERIFY(listing->removed().isEmpty());
    }
    if (auto *object = qobject_cast<DavObjectReply *>(reply))
        QVERIFY(object->data().isEmpty());
    if (auto *discovery = qobject_cast<DavDiscoveryReply *>(reply))
        QVERIFY(discovery->principal().isEmpty());

    // The client goes on with the next answer, a real server's.
    DavClient next(account);
    VERIFY_DONE(next.discover());
}

// Runs the tests under a QCoreApplication: the replies and QProcess need an event loop, but no
// display. The moc output is included below because the class is declared in a source file and not
// in a header.
QTEST_GUILESS_MAIN(TestDavClient)
#include "tst_davclient.moc"
