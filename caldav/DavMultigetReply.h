#pragma once

#include "caldav/DavObject.h"
#include "caldav/DavReply.h"

#include <QList>

// calendar-multiget: the objects asked for with their data and etags; those
// the server no longer has; and those whose data was over the size allowed
// for one object, which are left out.
class DavMultigetReply : public DavReply {
    Q_OBJECT
public:
    using DavReply::DavReply;

    QList<DavObject> objects() const { return objects_; }
    QList<QUrl> missing() const { return missing_; }
    QList<QUrl> oversized() const { return oversized_; }

private:
    friend class DavClient;

    QList<DavObject> objects_;
    QList<QUrl> missing_;
    QList<QUrl> oversized_;
};
