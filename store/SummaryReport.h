#pragma once

#include <QByteArray>

class TaskStore;

namespace SummaryReport {
// The plain-text report of every stored task, in store order: title, status,
// priority, the details file's lines, a line of 44 asterisks and an empty
// line per task; every line ends in CR LF. If a details file cannot be read,
// the report so far is kept in *partial and the error is thrown. Its words
// are the same in every language: other tools and people read the file.
QByteArray build(const TaskStore &store, QByteArray *partial = nullptr);

} // namespace SummaryReport
