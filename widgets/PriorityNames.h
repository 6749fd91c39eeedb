#pragma once

#include "store/Priority.h"

#include <QString>

// The words people see for a priority, in their language.
QString priorityDisplayName(Priority priority);

// The words for a priority text as a file holds it: a name the program knows
// exactly as it writes it, in the user's language; any other text as it stands.
QString priorityDisplayText(const QString &stored);
