#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

class DavClient;
class DavDiscoveryReply;
struct DavResponse;


// The steps of DavClient::discover(), one request after another: the typed
// address itself; else /.well-known/caldav (RFC 6764) and then the server's
// root for the current user's principal; the principal's calendar home
// (RFC 4791, 6.2.1); the home's collections. It lives as long as its reply.
class DavDiscovery : public QObject {
    Q_OBJECT
public:
    DavDiscovery(DavClient *client, DavDiscoveryReply *reply);

private:
    enum class Step { Typed, WellKnown, Root, Principal, Home };

    void ask(Step step, const QUrl &url, int depth);
    void answered(Step step, const QUrl &url, const DavResponse &response);
    // The next place to look after a step that found nothing.
    void fallBack(Step after, const DavResponse &response);
    void askHomes();

    DavClient *client_;
    DavDiscoveryReply *reply_;
    QList<QUrl> homes_;
    // A server error on the way, which tells more than "no task list".
    int serverError_ = 0;
};
