/*
 * Finds headers by name and turns an answer's failure or status into the error a reply reports.
 */
#include "caldav/DavResponse.h"

QByteArray DavResponse::header(const QByteArray &name) const
{
    for (const QNetworkReply::RawHeaderPair &pair : headers) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return pair.second;
    }
    return {};
}

DavReply::Error DavResponse::error() const
{
    using Error = DavReply::Error;
    // A failure outranks the status: an answer broken off after a 200 is still an error.
    if (failure != Error::None)
        return failure;
    if (status >= 200 && status < 300)
        return Error::None;
    switch (status) {
    case 401:
        return Error::Authentication;
    case 403:
        return Error::Forbidden;
    case 404:
    case 410:
        return Error::NotFound;
    case 412:
        return Error::PreconditionFailed;
    case 429:
    case 503:
        return Error::ServerBusy;
    // Also takes a redirect that was not followed.
    default:
        return Error::ServerError;
    }
}
