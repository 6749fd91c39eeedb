/*
 * Runs one HTTP request to its end and leaves the outcome in response_. send() starts each hop and
 * connects Qt's signals, whose handlers gather the body, enforce the size limit and judge the
 * certificate. replyFinished() then sorts the result into a failure, a redirect, which leads back
 * to send(), or an answer to hand on, and finished() follows once no further hop is due. The flags
 * aborted_ and tooLarge_ must be set before the Qt reply is aborted, because replyFinished() reads
 * them to tell these ends from a timeout.
 */
#include "caldav/DavExchange.h"

#include "caldav/DavLog.h"
#include "caldav/DavRetryAfter.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>

#include <algorithm>

namespace {

// After five hops the next redirect is not followed, and its 3xx answer is handed on as it is.
constexpr int kMaxRedirects = 5;

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QString shown(const QUrl &url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

} // namespace

DavExchange::DavExchange(QNetworkAccessManager *manager, const DavAccount &account, DavRequest request, QObject *parent)
    : QObject(parent), manager_(manager), account_(account), request_(std::move(request))
{
    response_.method = request_.method;
    response_.url = request_.url;
}

DavExchange::~DavExchange()
{
    // Aborting a running reply emits finished() at once, which must not reach an object being
    // destroyed, so the signals are cut first.
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
}

void DavExchange::start()
{
    send();
}

void DavExchange::abort()
{
    aborted_ = true;
    if (reply_)
        reply_->abort();
}

void DavExchange::send()
{
    QNetworkRequest request(request_.url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // An old answer from a cache could hide changes on the server, so nothing is read from or
    // saved to one.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // With a timeout of 30000 ms and a patience of 4, the server may stay silent for 120000 ms. A
    // patience below 1 counts as 1.
    request.setTransferTimeout(int(account_.timeout.count()) * std::max(request_.patience, 1));
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("todolist"));
    if (!request_.contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, request_.contentType);
    for (const QNetworkReply::RawHeaderPair &header : std::as_const(request_.headers))
        request.setRawHeader(header.first, header.second);
    response_.url = request_.url;
    reply_ = manager_->sendCustomRequest(request, request_.method, request_.body);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &DavExchange::checkLength);
    connect(reply_, &QNetworkReply::readyRead, this, &DavExchange::readArrived);
    connect(reply_, &QNetworkReply::sslErrors, this, &DavExchange::checkCertificate);
    connect(reply_, &QNetworkReply::finished, this, &DavExchange::replyFinished);
}

// Refuses an answer by its announced length, which spares the download. The header may be missing,
// so readArrived() counts as well.
void DavExchange::checkLength()
{
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > request_.sizeLimit) {
        tooLarge_ = true;
        reply_->abort();
    }
}

// Reads at most one byte past the limit. With a limit of 100 and 60 bytes held it asks for up to
// 41, so 100 bytes in all still pass and 101 prove the answer too large.
void DavExchange::readArrived()
{
    // Counted after decompression, so that a small compressed answer cannot
    // unfold into more than the limit.
    response_.body += reply_->read(request_.sizeLimit + 1 - response_.body.size());
    if (response_.body.size() > request_.sizeLimit) {
        tooLarge_ = true;
        reply_->abort();
    }
}

void DavExchange::checkCertificate(const QList<QSslError> &errors)
{
    const QSslCertificate certificate = reply_->sslConfiguration().peerCertificate();
    const QByteArray fingerprint = certificate.isNull() ? QByteArray() : certificate.digest(QCryptographicHash::Sha256);
    // The check for an empty fingerprint keeps a missing certificate from matching an account
    // without a pin. The origin check keeps the pin from vouching for another server reached by a
    // redirect.
    const bool pinned = !fingerprint.isEmpty() && fingerprint == account_.pinnedCertificate
                        && account_.isSameOrigin(reply_->url());
    if (pinned) {
        reply_->ignoreSslErrors(errors);
        return;
    }
    // Without ignoreSslErrors() Qt ends the handshake. The fingerprint kept here is what lets
    // replyFinished() report CertificateUntrusted.
    response_.certificateFingerprint = fingerprint;
    QStringList texts;
    for (const QSslError &error : errors)
        texts.append(error.errorString());
    response_.detail = texts.join(QLatin1String("; "));
}

void DavExchange::replyFinished()
{
    // The member is emptied first so that redirect() can put the next hop's reply in it. Deletion
    // waits for the event loop because this runs inside the reply's own signal.
    QNetworkReply *reply = reply_;
    reply_ = nullptr;
    reply->deleteLater();
    reply->disconnect(this);
    if (!tooLarge_ && !aborted_ && reply->isOpen())
        response_.body += reply->read(request_.sizeLimit + 1 - response_.body.size());
    if (response_.body.size() > request_.sizeLimit)
        tooLarge_ = true;
    response_.url = reply->url();
    response_.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response_.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    response_.headers = reply->rawHeaderPairs();

    // Both flags are looked at before the error codes: an abort made here shows up as
    // OperationCanceledError, which would be taken for a timeout below.
    if (tooLarge_) {
        response_.failure = DavReply::Error::InvalidReply;
        response_.detail = QStringLiteral("the answer is larger than %1 bytes").arg(request_.sizeLimit);
        response_.body.clear();
        return finish();
    }
    if (aborted_) {
        response_.failure = DavReply::Error::Aborted;
        return finish();
    }
    const QNetworkReply::NetworkError error = reply->error();
    // Errors below 200 are the connection's, and ProtocolFailure an answer
    // broken off or garbled: whatever status came first, the answer is not whole.
    const bool broken = (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
                        || error == QNetworkReply::ProtocolFailure;
    // An HTTP error such as 404 also sets a Qt error but is a whole answer, so it passes on with
    // its status.
    if (response_.status == 0 || broken) {
        if (response_.detail.isEmpty() || response_.certificateFingerprint.isEmpty())
            response_.detail = reply->errorString();
        switch (error) {
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::ConnectionRefusedError:
            response_.failure = DavReply::Error::NoSuchServer;
            break;
        case QNetworkReply::TimeoutError:
        case QNetworkReply::OperationCanceledError:
            // Only the transfer timeout cancels a reply that was not aborted here.
            response_.failure = DavReply::Error::Timeout;
            break;
        case QNetworkReply::SslHandshakeFailedError:
            response_.failure = response_.certificateFingerprint.isEmpty() ? DavReply::Error::ConnectionFailed
                                                                           : DavReply::Error::CertificateUntrusted;
            break;
        default:
            response_.failure = DavReply::Error::ConnectionFailed;
            break;
        }
        return finish();
    }
    if (isRedirect(response_.status) && redirect())
        return;
    if (response_.status == 503 || response_.status == 429)
        response_.retryAfter = DavRetryAfter::parse(response_.header("Retry-After"), QDateTime::currentDateTimeUtc());
    finish();
}

// Returns true when the answer has been dealt with, by a new hop or by a refusal that already
// called finish(), so that replyFinished() does not finish a second time.
bool DavExchange::redirect()
{
    const QByteArray location = response_.header("Location");
    if (location.isEmpty() || redirects_ >= kMaxRedirects)
        return false;
    const QUrl target = response_.url.resolved(QUrl::fromEncoded(location, QUrl::StrictMode));
    const QString scheme = target.scheme().toLower();
    QString refused;
    if (!target.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        refused = QStringLiteral("not to a web address");
    else if (response_.url.scheme() == QLatin1String("https") && scheme == QLatin1String("http"))
        refused = QStringLiteral("from https to plain http");
    else if (DavAccount::isPlainHttpToNetwork(target) && !account_.plainHttpAllowed)
        refused = QStringLiteral("to plain http on the network");
    if (!refused.isEmpty()) {
        response_.failure = DavReply::Error::InvalidReply;
        response_.detail = QStringLiteral("refused a redirect %1: %2").arg(refused, QString::fromLatin1(location));
        finish();
        return true;
    }
    if (!account_.isSameOrigin(target))
        qCInfo(syncLog) << "following a redirect to another server, without credentials:" << shown(target);
    ++redirects_;
    // Only a 303 turns into a GET. The other codes repeat the method and body, without which a
    // PROPFIND would lose its question.
    if (response_.status == 303) {
        request_.method = QByteArrayLiteral("GET");
        request_.body.clear();
        request_.contentType.clear();
    }
    request_.url = target;
    // Drops the body, headers and status of the hop just left, so that they cannot mix with the
    // next answer. send() fills in the address again.
    response_ = DavResponse{};
    response_.method = request_.method;
    send();
    return true;
}

void DavExchange::finish()
{
    Q_EMIT finished();
}
