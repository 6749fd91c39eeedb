/*
 * Defines the category object behind storeLog, which the header only declares.
 */
#include "store/Logging.h"

Q_LOGGING_CATEGORY(storeLog, "todolist.store")
