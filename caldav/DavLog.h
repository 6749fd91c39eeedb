#pragma once

#include <QLoggingCategory>

// Failures of talking to a server that are not shown to the user.
Q_DECLARE_LOGGING_CATEGORY(syncLog)
