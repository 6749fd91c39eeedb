#pragma once

#include "caldav/DavReply.h"

// GET, PUT, DELETE and MKCALENDAR: the object's address, and for GET its
// data. The etag is the version the server now holds: from GET, and from PUT
// when the server said (else empty, and a listing tells).
class DavObjectReply : public DavReply {
    Q_OBJECT
public:
    using DavReply::DavReply;

    QUrl objectUrl() const { return objectUrl_; }
    QString etag() const { return etag_; }
    QByteArray data() const { return data_; }

private:
    friend class DavClient;

    QUrl objectUrl_;
    QString etag_;
    QByteArray data_;
};
