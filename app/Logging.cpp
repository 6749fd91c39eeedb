#include "app/Logging.h"

Q_LOGGING_CATEGORY(appLog, "todolist.app")
