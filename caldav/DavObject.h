#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// One calendar object on the server: its address, the entity tag of the
// version named, and (when fetched) its iCalendar text. A listing leaves the
// data empty.
struct DavObject {
    QUrl url;
    QString etag;
    QByteArray data;
};
