#pragma once

#include "store/AppError.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

class DavExchange;
struct DavResponse;

// What one call of DavClient is doing, and how it went. Like QNetworkReply,
// it emits finished() once, never before the call that made it has
// returned; its parent is the client, and the caller deletes it (with
// deleteLater()) when done. Deleting it earlier cancels the call.
class DavReply : public QObject {
    Q_OBJECT
public:
    enum class Error {
        None,
        Authentication,       // 401: the user name or password is wrong
        Forbidden,            // 403
        NotFound,             // 404 or 410
        PreconditionFailed,   // 412: the object changed on the server meanwhile
        TokenRefused,         // the server lists no changes since that token: list everything
        ServerBusy,           // 503 or 429; retryAfter() says how long to wait when the server did
        ServerError,          // any other error status
        NoSuchServer,         // the host is unknown, or nothing listens there
        NoTaskList,           // discovery found no calendar home there
        CertificateUntrusted, // see certificateFingerprint()
        Timeout,              // no data moved for the account's timeout
        PlainHttpRefused,     // http:// to another machine, which the user has not allowed
        InvalidReply,         // unreadable, hostile, or larger than allowed
        InvalidRequest,       // an address outside the account, an update without an etag
        ConnectionFailed,     // the connection broke, or TLS failed for another reason
        Aborted,
    };
    Q_ENUM(Error)

    ~DavReply() override;

    bool isFinished() const { return finished_; }
    Error error() const { return error_; }
    // The HTTP status of the last answer; 0 when none came.
    int httpStatus() const { return httpStatus_; }
    // The address the last answer came from, after redirects.
    QUrl url() const { return url_; }
    // The failure in words users understand.
    QString errorString() const;
    AppError toAppError() const { return AppError(errorString()); }
    // With ServerBusy: how long the server asked to be left alone, at most
    // five minutes; none when it did not say.
    std::optional<std::chrono::seconds> retryAfter() const { return retryAfter_; }
    // With CertificateUntrusted: the SHA-256 of the server's certificate,
    // which DavAccount::pinnedCertificate takes once the user trusts it.
    QByteArray certificateFingerprint() const { return certificateFingerprint_; }

    void abort();

Q_SIGNALS:
    void finished();

protected:
    explicit DavReply(QObject *parent);

private:
    friend class DavClient;
    friend class DavDiscovery;

    void setExchange(DavExchange *exchange);
    void noteResponse(const DavResponse &response);
    // Ends the call. An error from an answer comes with it, so that its
    // status and headers are kept.
    void succeed();
    void fail(Error error, const DavResponse &response);
    void fail(Error error);
    // For failures found before anything is sent: finished() comes once the
    // caller has had the reply.
    void failLater(Error error);
    void emitFinished();

    QPointer<DavExchange> exchange_;
    bool abortRequested_ = false;
    bool finished_ = false;
    Error error_ = Error::None;
    int httpStatus_ = 0;
    QUrl url_;
    std::optional<std::chrono::seconds> retryAfter_;
    QByteArray certificateFingerprint_;
};
