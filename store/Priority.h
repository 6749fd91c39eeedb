#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// How urgent a task is. A task's file names its priority in English; the
// program keeps that text as it was read (TaskRecord::priority), so that a
// name it does not know survives an edit of anything else. The rules for
// understanding and writing the text live here.
enum class Priority { Low, Normal, High };

namespace Priorities {

inline constexpr std::array<Priority, 3> kAll = {Priority::Low, Priority::Normal, Priority::High};

// What a task without the key has.
inline constexpr Priority kDefault = Priority::Low;

// The name a file holds: "Low", "Normal" or "High".
QString nameOf(Priority priority);

// The priority a file's text names in any letter case, as a person editing
// the file may write it; nothing for any other text.
std::optional<Priority> read(QStringView text);

// The priority the text names exactly as written: a row stands out only for
// "High" itself.
std::optional<Priority> readExact(QStringView text);

// The text as the summary report prints it: the text as read, with the
// letters a to z upper-cased.
QByteArray reportText(const QString &text);

} // namespace Priorities
