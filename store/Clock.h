#pragma once

#include <QDateTime>

#include <functional>

// The local time the program stamps new tasks with. Tests replace it.
QDateTime CurrentLocalTime();
void SetClockForTesting(std::function<QDateTime()> clock);
