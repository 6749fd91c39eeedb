/*
 * Defines, in one place, the logging category that the header declares.
 */
#include "caldav/DavLog.h"

Q_LOGGING_CATEGORY(syncLog, "todolist.sync")
