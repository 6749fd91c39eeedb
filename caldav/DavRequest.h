#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QUrl>

// One HTTP request, as DavExchange sends it.
struct DavRequest {
    QByteArray method;
    QUrl url;
    QByteArray body;
    QByteArray contentType;
    QList<QNetworkReply::RawHeaderPair> headers;
    // A larger answer is refused while it arrives.
    qint64 sizeLimit = 0;
    // How many of the account's timeouts the server may take before its
    // answer starts: a listing or a multiget of thousands of objects is
    // often worked out whole before the first byte.
    int patience = 1;
};
