/*
 * Defines the logging category that the desktop code's warnings go to.
 */
#include "desktop/Logging.h"

Q_LOGGING_CATEGORY(desktopLog, "todolist.desktop")
