#include "tasklist/Logging.h"

Q_LOGGING_CATEGORY(listLog, "todolist.list")
