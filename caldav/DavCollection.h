#pragma once

#include <QString>
#include <QUrl>

// A task list on the server: a calendar collection that holds to-dos.
struct DavCollection {
    QUrl url;
    QString displayName;
    // What changes are asked for since (RFC 6578); empty when the server
    // offers no sync-collection report.
    QString syncToken;
    // The collection's change tag, for servers without sync tokens.
    QString ctag;
};
