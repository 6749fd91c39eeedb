#pragma once

#include <QLoggingCategory>

// What goes wrong here unseen by the user: the system's log, through Qt's
// logging ("todolist.store").
Q_DECLARE_LOGGING_CATEGORY(storeLog)
