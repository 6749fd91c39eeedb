#pragma once

#include "caldav/DavReply.h"

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

// The answer, after redirects: an HTTP status, or a transport failure.
struct DavResponse {
    QByteArray method;
    QUrl url;
    int status = 0;
    QByteArray reason;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;
    // Set when no usable answer came (the connection, TLS, a timeout, the
    // size limit, a redirect refused).
    DavReply::Error failure = DavReply::Error::None;
    // The system's words about the failure, for the log.
    QString detail;
    QByteArray certificateFingerprint;
    std::optional<std::chrono::seconds> retryAfter;

    bool isSuccess() const { return failure == DavReply::Error::None && status >= 200 && status < 300; }
    QByteArray header(const QByteArray &name) const;
    // The failure this answer is, for a caller without a better name for it.
    DavReply::Error error() const;
};
