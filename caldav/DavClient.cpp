/*
 * Turns each CalDAV operation into one HTTP request and its answer into a typed reply. An
 * operation creates its reply, has mayReach() check the address, builds the body and hands both to
 * run(), which starts an exchange and passes a whole answer to the operation's lambda. That lambda
 * fills the reply's fields and ends it with succeed() or fail(). Refusals before sending also come
 * back through the reply, so callers handle one path. Credentials are given out separately, when
 * the network manager asks for them.
 */
#include "caldav/DavClient.h"

#include "caldav/DavDiscovery.h"
#include "caldav/DavExchange.h"
#include "caldav/DavLog.h"
#include "caldav/DavRequest.h"
#include "caldav/DavResponse.h"
#include "caldav/MultiStatus.h"

#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSet>
#include <QXmlStreamWriter>

namespace {

// Property set on a network reply once it has been given the credentials; provideCredentials()
// reads it to avoid offering them twice.
const char *const kCredentialsTried = "todolist.davCredentialsTried";
const QByteArray kXml = QByteArrayLiteral("application/xml; charset=utf-8");
const QByteArray kCalendar = QByteArrayLiteral("text/calendar; charset=utf-8");

// A request body: an XML document whose root is ns:root, with the prefixes
// servers commonly expect.
class XmlBody {
public:
    XmlBody(const QString &ns, const QString &root)
        : writer_(&bytes_)
    {
        // Both namespaces are declared ahead of the root element, so the declarations land on it
        // and all elements inside can use the prefixes.
        writer_.writeStartDocument();
        writer_.writeNamespace(MultiStatus::kDav, QStringLiteral("D"));
        writer_.writeNamespace(MultiStatus::kCalDav, QStringLiteral("C"));
        writer_.writeStartElement(ns, root);
    }
    QXmlStreamWriter &operator*() { return writer_; }
    QXmlStreamWriter *operator->() { return &writer_; }
    // Ends the document, which also closes the elements still open. Callers may therefore leave
    // nested elements unclosed, but must write nothing after this call.
    QByteArray bytes()
    {
        writer_.writeEndDocument();
        return bytes_;
    }

private:
    // Stands before writer_, which writes into it and so has to be destroyed first.
    QByteArray bytes_;
    QXmlStreamWriter writer_;
};

// A multiget asks for the data along with the etag. Listings ask for the resource type instead,
// which collectObjects() needs to leave out nested collections.
void writeEtagProp(QXmlStreamWriter &writer, bool withData)
{
    writer.writeStartElement(MultiStatus::kDav, QStringLiteral("prop"));
    writer.writeEmptyElement(MultiStatus::kDav, QStringLiteral("getetag"));
    if (withData)
        writer.writeEmptyElement(MultiStatus::kCalDav, QStringLiteral("calendar-data"));
    else
        writer.writeEmptyElement(MultiStatus::kDav, QStringLiteral("resourcetype"));
    writer.writeEndElement();
}

// Empty when the property is missing or blank; callers skip such objects, since an update or a
// delete needs an etag for its condition.
QString etagOf(const MultiStatus::Response &response)
{
    const MultiStatus::Element *etag = response.property(MultiStatus::kDav, u"getetag");
    return etag ? etag->text.trimmed() : QString();
}

bool isCollection(const MultiStatus::Response &response)
{
    const MultiStatus::Element *type = response.property(MultiStatus::kDav, u"resourcetype");
    return type && type->child(MultiStatus::kDav, u"collection");
}

// The listing's objects: every response but the collection's own and those
// of collections inside it.
void collectObjects(const MultiStatus &status, const QUrl &collection, QList<DavObject> &changed,
                    QList<QUrl> *removed, bool *truncated)
{
    const QString self = MultiStatus::pathKey(collection);
    for (const MultiStatus::Response &response : status.responses()) {
        if (MultiStatus::pathKey(response.href) == self) {
            // A 507 on the collection itself is how a server says that it cut the listing short;
            // on other entries it has no such meaning here.
            if (truncated && response.status == 507)
                *truncated = true;
            continue;
        }
        // Checked before the etag, because a removed object has none to report and would otherwise
        // be logged as a faulty entry.
        if (response.isGone()) {
            if (removed)
                removed->append(response.href);
            continue;
        }
        if (isCollection(response))
            continue;
        const QString etag = etagOf(response);
        if (etag.isEmpty()) {
            qCWarning(syncLog).noquote() << "the server listed" << response.href.toDisplayString() << "without an etag";
            continue;
        }
        // The data stays empty: a listing carries addresses and etags, and multiget() or get()
        // fetches the contents.
        changed.append({response.href, etag, {}});
    }
}

// Whether a sync-collection answer says the token (or the report) is not
// taken. Radicale answers 403 with DAV:valid-sync-token, others 409 or 412;
// Xandikos fails with 500 on a token it does not know.
bool isTokenRefusal(const DavResponse &response, bool withToken)
{
    // A connection that broke says nothing about the token, so it stays an ordinary failure.
    if (response.failure != DavReply::Error::None)
        return false;
    switch (response.status) {
    case 400:
    case 403:
    case 405:
    case 409:
    case 412:
    case 501:
        return true;
    case 500:
        // With an empty token there is no token to blame, so a 500 then remains a server error.
        return withToken;
    default:
        return false;
    }
}

} // namespace

DavClient::DavClient(DavAccount account, QObject *parent)
    : QObject(parent), account_(std::move(account)), manager_(new QNetworkAccessManager(this))
{
    // Only what the account's address says: no proxy from the environment
    // gets to see the requests.
    manager_->setProxy(QNetworkProxy::NoProxy);
    connect(manager_, &QNetworkAccessManager::authenticationRequired, this, &DavClient::provideCredentials);
}

DavClient::~DavClient()
{
    // The replies' exchanges hold the manager's replies: end them first.
    qDeleteAll(findChildren<DavReply *>(Qt::FindDirectChildrenOnly));
}

void DavClient::provideCredentials(QNetworkReply *reply, QAuthenticator *authenticator)
{
    // The check uses the address the reply is at now. Returning without filling in the
    // authenticator leaves the request unauthenticated.
    if (!account_.isSameOrigin(reply->url())) {
        qCWarning(syncLog).noquote() << "withheld the account's credentials from"
                                     << reply->url().toDisplayString(QUrl::RemoveUserInfo);
        return;
    }
    // A second request for the same reply means the server refused them.
    if (account_.userName.isEmpty() || reply->property(kCredentialsTried).toBool())
        return;
    // The mark belongs to this one network reply, so a later request gets its own attempt with the
    // same credentials.
    reply->setProperty(kCredentialsTried, true);
    authenticator->setUser(account_.userName);
    authenticator->setPassword(account_.password);
}

// On false the reply has already been given its error, and the caller has only to return it.
// failLater() is used because the caller of the operation does not hold the reply yet and cannot
// have connected to it. The user info test also refuses an address on the right origin that
// carries a name or password of its own.
bool DavClient::mayReach(DavReply *reply, const QUrl &url)
{
    if (!url.isValid() || !account_.isSameOrigin(url) || !url.userInfo().isEmpty()) {
        qCWarning(syncLog).noquote() << "refused to send a request outside the account:"
                                     << url.toDisplayString(QUrl::RemoveUserInfo);
        reply->failLater(DavReply::Error::InvalidRequest);
        return false;
    }
    if (DavAccount::isPlainHttpToNetwork(url) && !account_.plainHttpAllowed) {
        reply->failLater(DavReply::Error::PlainHttpRefused);
        return false;
    }
    return true;
}

void DavClient::run(DavReply *reply, DavRequest request, std::function<void(const DavResponse &)> then)
{
    // An abort may have been asked for before this request starts; then no exchange is created at
    // all.
    if (reply->abortRequested_)
        return reply->fail(DavReply::Error::Aborted);
    auto *exchange = new DavExchange(manager_, account_, std::move(request), reply);
    reply->setExchange(exchange);
    // Connected before start(), so that no finish can be missed. With the reply as context, the
    // lambda is not called once the reply is gone.
    connect(exchange, &DavExchange::finished, reply, [reply, exchange, then = std::move(then)] {
        // Deferred deletion is needed: the exchange is still emitting its signal, and response
        // below is a reference into it that then() goes on to read.
        exchange->deleteLater();
        const DavResponse &response = exchange->response();
        // Recorded ahead of the failure check, so that the reply learns of failed answers as well.
        reply->noteResponse(response);
        // No whole answer came: nothing for the call to read.
        if (response.failure != DavReply::Error::None)
            return reply->fail(response.failure, response);
        then(response);
    });
    exchange->start();
}

DavDiscoveryReply *DavClient::discover()
{
    auto *reply = new DavDiscoveryReply(this);
    // A refused address starts no discovery, yet the caller still gets a reply, one that fails.
    if (mayReach(reply, account_.url))
        new DavDiscovery(this, reply);
    return reply;
}

DavObjectReply *DavClient::makeTaskList(const QUrl &url, const QString &displayName)
{
    auto *reply = new DavObjectReply(this);
    // Set before the check, so that a refused reply also tells which address it was for.
    reply->objectUrl_ = url;
    if (!mayReach(reply, url))
        return reply;
    XmlBody body(MultiStatus::kCalDav, QStringLiteral("mkcalendar"));
    body->writeStartElement(MultiStatus::kDav, QStringLiteral("set"));
    body->writeStartElement(MultiStatus::kDav, QStringLiteral("prop"));
    body->writeTextElement(MultiStatus::kDav, QStringLiteral("displayname"), displayName);
    body->writeStartElement(MultiStatus::kCalDav, QStringLiteral("supported-calendar-component-set"));
    body->writeEmptyElement(MultiStatus::kCalDav, QStringLiteral("comp"));
    // The attribute goes to the empty comp element just written, which makes VTODO the one
    // component type the new collection accepts.
    body->writeAttribute(QStringLiteral("name"), QStringLiteral("VTODO"));
    body->writeEndElement();
    body->writeEndElement();
    body->writeEndElement();
    run(reply, {"MKCALENDAR", url, body.bytes(), kXml, {}, kObjectLimit}, [reply](const DavResponse &response) {
        if (response.isSuccess())
            return reply->succeed();
        reply->fail(response.error(), response);
    });
    return reply;
}

DavListingReply *DavClient::syncCollection(const QUrl &collection, const QString &syncToken)
{
    auto *reply = new DavListingReply(this);
    if (!mayReach(reply, collection))
        return reply;
    XmlBody body(MultiStatus::kDav, QStringLiteral("sync-collection"));
    // An empty token still has to be written: an empty sync-token element is how the protocol asks
    // for the first, complete listing.
    body->writeTextElement(MultiStatus::kDav, QStringLiteral("sync-token"), syncToken);
    body->writeTextElement(MultiStatus::kDav, QStringLiteral("sync-level"), QStringLiteral("1"));
    writeEtagProp(*body, false);
    // Kept for the answer, where isTokenRefusal() reads a 500 differently depending on whether a
    // token was sent.
    const bool withToken = !syncToken.isEmpty();
    // This report goes out with Depth 0; the sync-level of 1 in the body is what extends it to the
    // collection's direct members.
    run(reply, {"REPORT", collection, body.bytes(), kXml, {{"Depth", "0"}}, kListingLimit, kListingPatience},
        [reply, collection, withToken](const DavResponse &response) {
            // Comes before the general status check, which would turn a 403 or 409 into an
            // ordinary error and hide from the caller that listing the etags is the way on.
            if (isTokenRefusal(response, withToken))
                return reply->fail(DavReply::Error::TokenRefused, response);
            if (response.status != 207)
                return reply->fail(response.error(), response);
            MultiStatus status;
            if (!status.read(response.body, response.url, collection)) {
                DavResponse refused = response;
                refused.detail = status.errorText();
                return reply->fail(DavReply::Error::InvalidReply, refused);
            }
            // Without a new token the next sync would have nothing to start from. The reply fails
            // before any object is collected, so it never holds changes without a token to go with
            // them.
            if (status.syncToken().isEmpty()) {
                DavResponse refused = response;
                refused.detail = QStringLiteral("no sync token in the answer");
                return reply->fail(DavReply::Error::InvalidReply, refused);
            }
            collectObjects(status, collection, reply->changed_, &reply->removed_, &reply->truncated_);
            reply->syncToken_ = status.syncToken();
            reply->succeed();
        });
    return reply;
}

DavListingReply *DavClient::listEtags(const QUrl &collection, EtagListing how)
{
    auto *reply = new DavListingReply(this);
    if (!mayReach(reply, collection))
        return reply;
    QByteArray method;
    QByteArray bytes;
    if (how == EtagListing::CalendarQuery) {
        method = "REPORT";
        XmlBody body(MultiStatus::kCalDav, QStringLiteral("calendar-query"));
        writeEtagProp(*body, false);
        body->writeStartElement(MultiStatus::kCalDav, QStringLiteral("filter"));
        body->writeStartElement(MultiStatus::kCalDav, QStringLiteral("comp-filter"));
        body->writeAttribute(QStringLiteral("name"), QStringLiteral("VCALENDAR"));
        // Nested inside the VCALENDAR filter, because a to-do is a component within the calendar
        // object. The two outer elements are left open for bytes() to close.
        body->writeEmptyElement(MultiStatus::kCalDav, QStringLiteral("comp-filter"));
        body->writeAttribute(QStringLiteral("name"), QStringLiteral("VTODO"));
        bytes = body.bytes();
    } else {
        method = "PROPFIND";
        XmlBody body(MultiStatus::kDav, QStringLiteral("propfind"));
        writeEtagProp(*body, false);
        bytes = body.bytes();
    }
    // Depth 1 covers the collection and its direct members, for the query and for PROPFIND alike.
    // The collection's own entry is dropped again in collectObjects().
    run(reply, {method, collection, bytes, kXml, {{"Depth", "1"}}, kListingLimit, kListingPatience},
        [reply, collection](const DavResponse &response) {
            if (response.status != 207)
                return reply->fail(response.error(), response);
            MultiStatus status;
            if (!status.read(response.body, response.url, collection)) {
                DavResponse refused = response;
                refused.detail = status.errorText();
                return reply->fail(DavReply::Error::InvalidReply, refused);
            }
            // A full listing reports what exists, so there is no list of removals to fill: entries
            // marked gone are skipped, and the caller finds removals by comparing.
            collectObjects(status, collection, reply->changed_, nullptr, nullptr);
            reply->succeed();
        });
    return reply;
}

DavMultigetReply *DavClient::multiget(const QUrl &collection, const QList<QUrl> &objects)
{
    auto *reply = new DavMultigetReply(this);
    if (!mayReach(reply, collection))
        return reply;
    QSet<QString> asked;
    XmlBody body(MultiStatus::kCalDav, QStringLiteral("calendar-multiget"));
    writeEtagProp(*body, true);
    for (const QUrl &object : objects) {
        // One address outside the collection, or the collection itself, fails the whole call
        // before anything is sent, rather than being skipped in silence.
        if (!MultiStatus::isWithin(object, collection) || MultiStatus::pathKey(object) == MultiStatus::pathKey(collection)) {
            qCWarning(syncLog).noquote() << "refused to ask for" << object.toDisplayString(QUrl::RemoveUserInfo)
                                         << "in" << collection.toDisplayString(QUrl::RemoveUserInfo);
            reply->failLater(DavReply::Error::InvalidRequest);
            return reply;
        }
        asked.insert(MultiStatus::pathKey(object));
        // The href is the encoded path alone, without scheme and host; the same object's key in
        // asked is what the answer is matched against later.
        body->writeTextElement(MultiStatus::kDav, QStringLiteral("href"), object.path(QUrl::FullyEncoded));
    }
    // Nothing to ask for means no request. The signal is queued, so that the caller has the reply
    // in hand and can connect before it fires; the reply's lists stay empty.
    if (objects.isEmpty()) {
        QMetaObject::invokeMethod(reply, &DavReply::emitFinished, Qt::QueuedConnection);
        return reply;
    }
    run(reply, {"REPORT", collection, body.bytes(), kXml, {{"Depth", "1"}}, kListingLimit, kListingPatience},
        [reply, collection, asked](const DavResponse &response) {
            if (response.status != 207)
                return reply->fail(response.error(), response);
            MultiStatus status;
            if (!status.read(response.body, response.url, collection)) {
                DavResponse refused = response;
                refused.detail = status.errorText();
                return reply->fail(DavReply::Error::InvalidReply, refused);
            }
            for (const MultiStatus::Response &object : status.responses()) {
                // Objects nobody asked for are ignored, so the reply holds only addresses from the
                // caller's list.
                if (!asked.contains(MultiStatus::pathKey(object.href)))
                    continue;
                if (object.isGone()) {
                    reply->missing_.append(object.href);
                    continue;
                }
                const MultiStatus::Element *data = object.property(MultiStatus::kCalDav, u"calendar-data");
                const QString etag = etagOf(object);
                // Such an object ends up in none of the reply's lists, neither fetched nor missing
                // nor oversized; the log is its only trace.
                if (!data || etag.isEmpty()) {
                    qCWarning(syncLog).noquote() << "the server sent" << object.href.toDisplayString()
                                                 << "without its data or etag";
                    continue;
                }
                QByteArray bytes = data->text.toUtf8();
                // The request's limit is for the whole answer, so each object is measured again by
                // itself, in UTF-8 bytes. 1048576 bytes still pass; one more puts the address into
                // oversized_ while the other objects are kept.
                if (bytes.size() > kObjectLimit) {
                    qCWarning(syncLog).noquote() << "left out" << object.href.toDisplayString() << "of"
                                                 << bytes.size() << "bytes";
                    reply->oversized_.append(object.href);
                    continue;
                }
                reply->objects_.append({object.href, etag, std::move(bytes)});
            }
            reply->succeed();
        });
    return reply;
}

DavObjectReply *DavClient::get(const QUrl &object)
{
    auto *reply = new DavObjectReply(this);
    reply->objectUrl_ = object;
    if (!mayReach(reply, object))
        return reply;
    run(reply, {"GET", object, {}, {}, {{"Accept", "text/calendar"}}, kObjectLimit},
        [reply](const DavResponse &response) {
            if (!response.isSuccess())
                return reply->fail(response.error(), response);
            // This is the value a caller hands back to update() or remove() as the condition for
            // its change.
            reply->etag_ = QString::fromLatin1(response.header("ETag"));
            reply->data_ = response.body;
            reply->succeed();
        });
    return reply;
}

DavObjectReply *DavClient::create(const QUrl &object, const QByteArray &data)
{
    // The star stands for any existing version, so the server refuses the PUT when something is
    // already at the address.
    return put(object, data, "If-None-Match", "*");
}

DavObjectReply *DavClient::update(const QUrl &object, const QByteArray &data, const QString &etag)
{
    // Latin-1 matches how the etag was read from the header in get() and put(), so the server gets
    // back the bytes it sent.
    return put(object, data, "If-Match", etag.toLatin1());
}

DavObjectReply *DavClient::put(const QUrl &object, const QByteArray &data, const QByteArray &condition,
                               const QByteArray &value)
{
    auto *reply = new DavObjectReply(this);
    reply->objectUrl_ = object;
    if (!mayReach(reply, object))
        return reply;
    // create() passes "*" and is never stopped here; this catches update() with an empty or blank
    // etag, before a PUT without a usable condition could replace someone else's change.
    if (value.trimmed().isEmpty()) {
        qCWarning(syncLog).noquote() << "refused to overwrite" << object.toDisplayString(QUrl::RemoveUserInfo)
                                     << "without knowing its etag";
        reply->failLater(DavReply::Error::InvalidRequest);
        return reply;
    }
    run(reply, {"PUT", object, data, kCalendar, {{condition, value}}, kObjectLimit},
        [reply](const DavResponse &response) {
            if (!response.isSuccess())
                return reply->fail(response.error(), response);
            // Taken from the PUT's own answer, so a further update can follow without fetching the
            // object first.
            reply->etag_ = QString::fromLatin1(response.header("ETag"));
            reply->succeed();
        });
    return reply;
}

DavObjectReply *DavClient::remove(const QUrl &object, const QString &etag)
{
    auto *reply = new DavObjectReply(this);
    reply->objectUrl_ = object;
    if (!mayReach(reply, object))
        return reply;
    // Same rule as in put(): a blank etag would leave the delete without a condition, so it is
    // refused before sending.
    if (etag.trimmed().isEmpty()) {
        qCWarning(syncLog).noquote() << "refused to delete" << object.toDisplayString(QUrl::RemoveUserInfo)
                                     << "without knowing its etag";
        reply->failLater(DavReply::Error::InvalidRequest);
        return reply;
    }
    run(reply, {"DELETE", object, {}, {}, {{"If-Match", etag.toLatin1()}}, kObjectLimit},
        [reply](const DavResponse &response) {
            if (!response.isSuccess())
                return reply->fail(response.error(), response);
            reply->succeed();
        });
    return reply;
}

QUrl DavClient::childUrl(const QUrl &collection, const QString &name, bool isCollection)
{
    QUrl url = collection;
    // The path is handled decoded and set again in decoded mode below, so a '%' or a space in the
    // name is encoded once, by QUrl.
    QString path = url.path(QUrl::FullyDecoded);
    // Without the slash "/cal" and "a.ics" would run together as "/cala.ics".
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    QString safe = name;
    // Keeps the name to one path segment: "a/b" becomes "a_b". The dot names are compared as a
    // whole afterwards, so ".." becomes "__" while "a..b" stays as it is; left alone, they would
    // point at the collection or its parent.
    safe.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (safe == QLatin1String(".") || safe == QLatin1String(".."))
        safe.replace(QLatin1Char('.'), QLatin1Char('_'));
    path += safe;
    if (isCollection)
        path += QLatin1Char('/');
    url.setPath(path, QUrl::DecodedMode);
    // A query or fragment on the collection's address does not belong to the child.
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}
