#pragma once

#include "caldav/DavCollection.h"
#include "caldav/DavReply.h"

#include <QList>

// What an address leads to: the user's principal, their calendar home (where
// a new task list is made), and the task lists to offer. An address that is
// itself a task list offers that one alone. An empty list with a home found
// is success: the account has no task list yet.
class DavDiscoveryReply : public DavReply {
    Q_OBJECT
public:
    using DavReply::DavReply;

    QUrl principal() const { return principal_; }
    QUrl calendarHome() const { return calendarHome_; }
    QList<DavCollection> taskLists() const { return taskLists_; }

private:
    friend class DavDiscovery;

    QUrl principal_;
    QUrl calendarHome_;
    QList<DavCollection> taskLists_;
};
