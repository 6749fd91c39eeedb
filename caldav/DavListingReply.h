#pragma once

#include "caldav/DavObject.h"
#include "caldav/DavReply.h"

#include <QList>

// The objects of a collection with their etags (no data): every object for
// a listing or a sync without a token; for a sync with a token, those that
// changed since and those removed since.
class DavListingReply : public DavReply {
    Q_OBJECT
public:
    using DavReply::DavReply;

    QList<DavObject> changed() const { return changed_; }
    QList<QUrl> removed() const { return removed_; }
    // The token to pass next time (sync only).
    QString syncToken() const { return syncToken_; }
    // The server sent only part of the changes (507 for the collection):
    // ask again with syncToken() for the rest.
    bool isTruncated() const { return truncated_; }

private:
    friend class DavClient;

    QList<DavObject> changed_;
    QList<QUrl> removed_;
    QString syncToken_;
    bool truncated_ = false;
};
