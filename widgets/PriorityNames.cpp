/*
 * Turns priorities into translated words; stored text is first read as an exact name, and comes
 * back untouched if it is not one.
 */
#include "widgets/PriorityNames.h"

#include <QCoreApplication>

QString priorityDisplayName(Priority priority)
{
    switch (priority) {
    case Priority::Low:
        return QCoreApplication::translate("Priority", "Low");
    case Priority::Normal:
        return QCoreApplication::translate("Priority", "Normal");
    case Priority::High:
        return QCoreApplication::translate("Priority", "High");
    }
    // A value matching no case gives an empty string.
    return {};
}

QString priorityDisplayText(const QString &stored)
{
    const std::optional<Priority> priority = Priorities::readExact(stored);
    return priority ? priorityDisplayName(*priority) : stored;
}
