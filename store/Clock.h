#pragma once

#include <QDateTime>

#include <functional>

// The local time the program stamps new tasks with. Tests replace it.
namespace Clock {

QDateTime now();
void setForTesting(std::function<QDateTime()> clock);

} // namespace Clock
