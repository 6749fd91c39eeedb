#pragma once

#include "caldav/DavAccount.h"
#include "caldav/DavDiscoveryReply.h"
#include "caldav/DavListingReply.h"
#include "caldav/DavMultigetReply.h"
#include "caldav/DavObjectReply.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QAuthenticator;
class QNetworkAccessManager;
class QNetworkReply;
struct DavRequest;
struct DavResponse;

// Talks to one account's CalDAV server, asynchronously: every call returns
// at once with a reply that emits finished() when the server has answered
// (see DavReply for errors and ownership). Nothing here blocks the calling
// thread. Every address passed must lie on the account's origin.
class DavClient : public QObject {
    Q_OBJECT
public:
    // The most a listing, a multiget or a discovery answer may hold, and one
    // object's data.
    static constexpr qint64 kListingLimit = 64 * 1024 * 1024;
    // A listing or a multiget may take this many of the account's timeouts
    // before the server's answer starts (DavRequest::patience).
    static constexpr int kListingPatience = 4;
    static constexpr qint64 kObjectLimit = 1024 * 1024;

    enum class EtagListing {
        CalendarQuery, // REPORT calendar-query for VTODO: only the to-dos
        Propfind,      // PROPFIND Depth 1: every object in the collection
    };
    Q_ENUM(EtagListing)

    explicit DavClient(DavAccount account, QObject *parent = nullptr);
    ~DavClient() override;

    const DavAccount &account() const { return account_; }

    // From the account's address: the server's root (RFC 6764's
    // /.well-known/caldav is asked), a principal, a calendar home or a task
    // list, to the task lists to offer.
    DavDiscoveryReply *discover();
    // MKCALENDAR at url (a new address in the calendar home), for to-dos only.
    DavObjectReply *makeTaskList(const QUrl &url, const QString &displayName);
    // REPORT sync-collection (RFC 6578). An empty token lists every object.
    // Error TokenRefused: the server will not list changes since the token,
    // or does no sync-collection at all; list the etags instead.
    DavListingReply *syncCollection(const QUrl &collection, const QString &syncToken);
    DavListingReply *listEtags(const QUrl &collection, EtagListing how = EtagListing::CalendarQuery);
    // REPORT calendar-multiget: the data of objects in the collection.
    DavMultigetReply *multiget(const QUrl &collection, const QList<QUrl> &objects);
    DavObjectReply *get(const QUrl &object);
    // PUT with If-None-Match: *, so that nothing on the server is overwritten.
    DavObjectReply *create(const QUrl &object, const QByteArray &data);
    // PUT and DELETE with If-Match: etag, so that a change made meanwhile on
    // the server fails with PreconditionFailed. An empty etag is refused
    // (InvalidRequest) rather than sent without a condition.
    DavObjectReply *update(const QUrl &object, const QByteArray &data, const QString &etag);
    DavObjectReply *remove(const QUrl &object, const QString &etag);

    // A new object's or collection's address in collection: its name made
    // safe for a path.
    static QUrl childUrl(const QUrl &collection, const QString &name, bool isCollection = false);

private:
    friend class DavDiscovery;

    // Whether calls to url may go out; fails the reply when not.
    bool mayReach(DavReply *reply, const QUrl &url);
    // Sends the request for the reply; then() reads the answer, unless no
    // whole answer came, which fails the reply.
    void run(DavReply *reply, DavRequest request, std::function<void(const DavResponse &)> then);
    DavObjectReply *put(const QUrl &object, const QByteArray &data, const QByteArray &condition,
                        const QByteArray &value);
    void provideCredentials(QNetworkReply *reply, QAuthenticator *authenticator);

    DavAccount account_;
    QNetworkAccessManager *manager_;
};
