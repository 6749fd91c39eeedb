/*
 * Converts priorities to and from their names. The names are spelled only in nameOf(), and both
 * readers compare against it for each entry of kAll, so a new priority needs adding in both
 * places.
 */
#include "store/Priority.h"

namespace Priorities {

QString nameOf(Priority priority)
{
    switch (priority) {
    case Priority::Low:
        return QStringLiteral("Low");
    case Priority::Normal:
        return QStringLiteral("Normal");
    case Priority::High:
        return QStringLiteral("High");
    }
    return {};
}

std::optional<Priority> read(QStringView text)
{
    for (const Priority priority : kAll) {
        if (text.compare(nameOf(priority), Qt::CaseInsensitive) == 0)
            return priority;
    }
    return std::nullopt;
}

std::optional<Priority> readExact(QStringView text)
{
    for (const Priority priority : kAll) {
        if (text == nameOf(priority))
            return priority;
    }
    return std::nullopt;
}

QByteArray reportText(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    for (char &c : bytes) {
        // In UTF-8 the bytes of other characters are 0x80 or above, so "é" passes through
        // unchanged.
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return bytes;
}

} // namespace Priorities
