/*
 * Finds an account's task lists by sending PROPFIND requests one after another. ask() sends a
 * request, and answered() reads the answer and either ends the reply, moves closer to the calendar
 * homes or lets fallBack() pick another address. Once homes are known, they wait in homes_ and
 * askHomes() takes them one at a time until the queue is empty. Results go straight into the
 * reply's fields, and succeed() or fail() closes the run.
 */
#include "caldav/DavDiscovery.h"

#include "caldav/DavClient.h"
#include "caldav/DavRequest.h"
#include "caldav/DavResponse.h"
#include "caldav/MultiStatus.h"

#include <QXmlStreamWriter>

namespace {

// More homes than any server has; a server naming more is not followed.
constexpr int kMaxHomes = 8;

// One body serves every step, because any address may turn out to be a task list or may name a
// principal or a home, and the answer tells which.
QByteArray propfindBody()
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.writeStartDocument();
    // Declared before the first element, the prefixes are written on propfind itself and hold for
    // everything inside it.
    writer.writeNamespace(MultiStatus::kDav, QStringLiteral("D"));
    writer.writeNamespace(MultiStatus::kCalDav, QStringLiteral("C"));
    writer.writeNamespace(MultiStatus::kCalendarServer, QStringLiteral("CS"));
    writer.writeStartElement(MultiStatus::kDav, QStringLiteral("propfind"));
    writer.writeStartElement(MultiStatus::kDav, QStringLiteral("prop"));
    writer.writeEmptyElement(MultiStatus::kDav, QStringLiteral("resourcetype"));
    writer.writeEmptyElement(MultiStatus::kDav, QStringLiteral("displayname"));
    writer.writeEmptyElement(MultiStatus::kDav, QStringLiteral("current-user-principal"));
    writer.writeEmptyElement(MultiStatus::kCalDav, QStringLiteral("calendar-home-set"));
    writer.writeEmptyElement(MultiStatus::kCalDav, QStringLiteral("supported-calendar-component-set"));
    writer.writeEmptyElement(MultiStatus::kDav, QStringLiteral("sync-token"));
    writer.writeEmptyElement(MultiStatus::kCalendarServer, QStringLiteral("getctag"));
    writer.writeEndDocument();
    return bytes;
}

QList<QUrl> hrefsOf(const MultiStatus::Response &response, QStringView ns, QStringView name)
{
    const MultiStatus::Element *property = response.property(ns, name);
    return property ? property->hrefs() : QList<QUrl>();
}

// A calendar that takes to-dos. Without a component set it takes every
// kind (RFC 4791, 5.2.3).
bool isTaskList(const MultiStatus::Response &response)
{
    const MultiStatus::Element *type = response.property(MultiStatus::kDav, u"resourcetype");
    if (!type || !type->child(MultiStatus::kCalDav, u"calendar"))
        return false;
    const MultiStatus::Element *components =
        response.property(MultiStatus::kCalDav, u"supported-calendar-component-set");
    if (!components)
        return true;
    // A set naming only VEVENT falls through to false. The name is compared without regard to
    // case, so vtodo counts too.
    for (const MultiStatus::Element &component : components->children) {
        if (component.is(MultiStatus::kCalDav, u"comp")
            && component.attributes.value(QLatin1String("name")).compare(QLatin1String("VTODO"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

DavCollection collectionOf(const MultiStatus::Response &response)
{
    DavCollection collection;
    collection.url = response.href;
    // A missing property becomes an empty string, as DavCollection expects for a server without
    // sync tokens.
    const auto text = [&response](QStringView ns, QStringView name) {
        const MultiStatus::Element *property = response.property(ns, name);
        return property ? property->text.trimmed() : QString();
    };
    collection.displayName = text(MultiStatus::kDav, u"displayname");
    collection.syncToken = text(MultiStatus::kDav, u"sync-token");
    collection.ctag = text(MultiStatus::kCalendarServer, u"getctag");
    return collection;
}

} // namespace

DavDiscovery::DavDiscovery(DavClient *client, DavDiscoveryReply *reply)
    : QObject(reply), client_(client), reply_(reply)
{
    const QUrl &url = client_->account().url;
    const QString path = url.path();
    // A bare host says nothing about where the calendars are, so the well-known address comes
    // first. A longer path, such as /dav/tasks/, is asked as typed.
    if (path.isEmpty() || path == QLatin1String("/"))
        ask(Step::WellKnown, client_->account().origin().resolved(QUrl(QStringLiteral("/.well-known/caldav"))), 0);
    else
        ask(Step::Typed, url, 0);
}

void DavDiscovery::ask(Step step, const QUrl &url, int depth)
{
    DavRequest request{"PROPFIND", url, propfindBody(), QByteArrayLiteral("application/xml; charset=utf-8"),
                       {{"Depth", QByteArray::number(depth)}}, DavClient::kListingLimit};
    client_->run(reply_, std::move(request), [this, step, url](const DavResponse &response) {
        answered(step, url, response);
    });
}

void DavDiscovery::answered(Step step, const QUrl &url, const DavResponse &response)
{
    using Error = DavReply::Error;
    // Another address would not help with refused credentials, so a 401 ends discovery at any
    // step.
    if (response.status == 401)
        return reply_->fail(response.error(), response);
    // Only a 207 carries a multistatus body. A failure at an early step leads on to the next
    // address, but a principal or home was named by the server itself, so there is no other place
    // to try.
    if (response.status != 207) {
        if (response.status >= 500)
            serverError_ = response.status;
        if (step == Step::Principal || step == Step::Home)
            return reply_->fail(response.status == 404 ? Error::NoTaskList : response.error(), response);
        return fallBack(step, response);
    }
    MultiStatus status;
    // Discovery may lead anywhere on the account's server, but not off it.
    if (!status.read(response.body, response.url, client_->account().origin())) {
        DavResponse refused = response;
        refused.detail = status.errorText();
        return reply_->fail(Error::InvalidReply, refused);
    }
    // Also guards first() below, which needs a list that is not empty. An empty answer for a home
    // just moves on to the next home.
    if (status.responses().isEmpty())
        return step == Step::Home ? askHomes() : fallBack(step, response);

    // A Depth 1 answer lists the home along with its members, so the home is recognised by its
    // path and skipped.
    if (step == Step::Home) {
        const QString home = MultiStatus::pathKey(url);
        for (const MultiStatus::Response &collection : status.responses()) {
            if (MultiStatus::pathKey(collection.href) != home && isTaskList(collection))
                reply_->taskLists_.append(collectionOf(collection));
        }
        return askHomes();
    }

    // The other steps ask with Depth 0, about one resource, so the first response is the one
    // wanted.
    const MultiStatus::Response &found = status.responses().first();
    const QList<QUrl> principals = hrefsOf(found, MultiStatus::kDav, u"current-user-principal");
    if (!principals.isEmpty() && reply_->principal_.isEmpty())
        reply_->principal_ = principals.first();
    if (step == Step::Typed && isTaskList(found)) {
        reply_->taskLists_.append(collectionOf(found));
        return reply_->succeed();
    }
    const QList<QUrl> homes = hrefsOf(found, MultiStatus::kCalDav, u"calendar-home-set");
    if (!homes.isEmpty()) {
        homes_ = homes.mid(0, kMaxHomes);
        reply_->calendarHome_ = homes_.first();
        return askHomes();
    }
    // A principal without a home ends the search; following its own principal property could ask
    // the same address again and again.
    if (step == Step::Principal)
        return reply_->fail(Error::NoTaskList, response);
    if (!principals.isEmpty())
        return ask(Step::Principal, principals.first(), 0);
    fallBack(step, response);
}

void DavDiscovery::fallBack(Step after, const DavResponse &response)
{
    const QUrl origin = client_->account().origin();
    switch (after) {
    case Step::Typed:
        return ask(Step::WellKnown, origin.resolved(QUrl(QStringLiteral("/.well-known/caldav"))), 0);
    case Step::WellKnown:
        return ask(Step::Root, origin, 0);
    default:
        break;
    }
    DavResponse last = response;
    // If the typed address answered 500 and the later ones 404, the failure carries status 500
    // rather than the final 404.
    if (serverError_ != 0) {
        last.status = serverError_;
        return reply_->fail(DavReply::Error::ServerError, last);
    }
    reply_->fail(DavReply::Error::NoTaskList, last);
}

void DavDiscovery::askHomes()
{
    // Also reached when the homes held no task list, which still counts as success.
    if (homes_.isEmpty())
        return reply_->succeed();
    // takeFirst() shortens the queue with each request, which is what ends the loop between this
    // method and answered().
    ask(Step::Home, homes_.takeFirst(), 1);
}
