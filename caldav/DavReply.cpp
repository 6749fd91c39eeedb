/*
 * Keeps the outcome of one server call and announces it. abort() passes a cancellation on to the
 * running exchange, noteResponse() copies what an answer said, and succeed(), fail() or
 * failLater() settles the error and ends through emitFinished(). A call must be ended through just
 * one of these three, as each leads to finished().
 */
#include "caldav/DavReply.h"

#include "caldav/DavExchange.h"
#include "caldav/DavLog.h"
#include "caldav/DavResponse.h"

#include <QMetaEnum>
#include <QMetaObject>

DavReply::DavReply(QObject *parent)
    : QObject(parent)
{
}

DavReply::~DavReply() = default;

QString DavReply::errorString() const
{
    // With no default label, a compiler can warn when a new error has no text. The return at the
    // end covers values outside the enum.
    switch (error_) {
    case Error::None:
        return {};
    case Error::Authentication:
        return tr("The user name or password is wrong.");
    case Error::Forbidden:
        return tr("The server does not allow this for your account.");
    case Error::NotFound:
        return tr("The server no longer has this task or task list.");
    case Error::PreconditionFailed:
        return tr("The task was changed on the server meanwhile.");
    case Error::TokenRefused:
        return tr("The server could not say what changed since the last sync.");
    case Error::ServerBusy:
        return tr("The server is busy. Please try again later.");
    case Error::ServerError:
        return tr("The server reported an error (%1).").arg(httpStatus_);
    case Error::NoSuchServer:
        return tr("No server was found at this address.");
    case Error::NoTaskList:
        return tr("There is no task list at this address.");
    case Error::CertificateUntrusted:
        return tr("The server's certificate is not trusted.");
    case Error::Timeout:
        return tr("The server did not answer in time.");
    case Error::PlainHttpRefused:
        return tr("The connection to this server would not be encrypted.");
    case Error::InvalidReply:
        return tr("The server's answer could not be understood.");
    case Error::InvalidRequest:
        return tr("The request could not be sent to the server.");
    case Error::ConnectionFailed:
        return tr("The connection to the server failed.");
    case Error::Aborted:
        return tr("The request was cancelled.");
    }
    return {};
}

void DavReply::abort()
{
    if (finished_)
        return;
    // Between two requests of a discovery there is no exchange: the next
    // one sees this instead.
    abortRequested_ = true;
    if (exchange_)
        exchange_->abort();
}

void DavReply::setExchange(DavExchange *exchange)
{
    exchange_ = exchange;
}

// Must run before the call ends, since succeed() and fail() do not copy these values and the
// caller may read them as soon as finished() fires.
void DavReply::noteResponse(const DavResponse &response)
{
    httpStatus_ = response.status;
    url_ = response.url;
    retryAfter_ = response.retryAfter;
    certificateFingerprint_ = response.certificateFingerprint;
}

void DavReply::succeed()
{
    emitFinished();
}

void DavReply::fail(Error error, const DavResponse &response)
{
    error_ = error;
    // An abort was asked for, so it is not logged as a failure. The address is logged without its
    // user name and password.
    if (error != Error::Aborted) {
        qCWarning(syncLog).noquote() << response.method << response.url.toDisplayString(QUrl::RemoveUserInfo)
                                     << QMetaEnum::fromType<Error>().valueToKey(int(error))
                                     << response.status << response.reason << response.detail;
    }
    emitFinished();
}

void DavReply::fail(Error error)
{
    error_ = error;
    emitFinished();
}

// The error can be read at once, but isFinished() stays false until the event loop runs. Deleting
// the reply before then also drops the queued call.
void DavReply::failLater(Error error)
{
    error_ = error;
    QMetaObject::invokeMethod(this, &DavReply::emitFinished, Qt::QueuedConnection);
}

void DavReply::emitFinished()
{
    exchange_ = nullptr;
    // Set before the signal, so that a slot sees isFinished() as true and an abort() from it does
    // nothing.
    finished_ = true;
    Q_EMIT finished();
}
