#pragma once

#include "caldav/DavReply.h"

#include <QSet>
#include <QString>

#include <chrono>
#include <optional>

// What the engine's thread is asked to do in one sync.
struct SyncRequest {
    // The tasks the user agreed to delete here (true) or to keep (false).
    std::optional<std::pair<QSet<QString>, bool>> deletionAnswer;
};

// How one sync ended.
struct SyncOutcome {
    enum class End {
        Synced,
        Offline,        // the server could not be reached
        Failed,
        AwaitingAnswer, // stopped before deleting many tasks here
    };

    End end = End::Failed;
    DavReply::Error error = DavReply::Error::None;
    // Failed: why, in words users understand.
    QString failure;
    // How long a busy server asked to be left alone.
    std::optional<std::chrono::seconds> retryAfter;
    // Changes here that have not reached the server.
    int waiting = 0;
    // AwaitingAnswer: the tasks (by UID) that would go, and how many there are here.
    QSet<QString> deletions;
    int tasksHere = 0;
};
