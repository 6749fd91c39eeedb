#pragma once

#include "caldav/DavAccount.h"
#include "caldav/DavRequest.h"
#include "caldav/DavResponse.h"

#include <QObject>
#include <QPointer>

class QNetworkAccessManager;
class QSslError;

// One HTTP request with its redirects, sent without blocking. Redirects are
// followed here rather than by Qt, so that each hop is checked: never from
// https to http, never to plain http on the network unless the account
// allows it (and credentials only ever go to the account's origin, which
// DavClient's authentication handler checks). The answer is read as it
// arrives and refused once over the request's size limit. A certificate the
// system does not trust passes only when it is the account's pinned one.
class DavExchange : public QObject {
    Q_OBJECT
public:
    DavExchange(QNetworkAccessManager *manager, const DavAccount &account, DavRequest request, QObject *parent);
    ~DavExchange() override;

    void start();
    void abort();
    const DavResponse &response() const { return response_; }

Q_SIGNALS:
    void finished();

private:
    void send();
    void readArrived();
    void checkLength();
    void checkCertificate(const QList<QSslError> &errors);
    void replyFinished();
    bool redirect();
    void finish();

    QNetworkAccessManager *manager_;
    DavAccount account_;
    DavRequest request_;
    QPointer<QNetworkReply> reply_;
    DavResponse response_;
    int redirects_ = 0;
    bool aborted_ = false;
    bool tooLarge_ = false;
};
