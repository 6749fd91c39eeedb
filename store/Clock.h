#pragma once

#include <QDateTime>

#include <functional>

// The local time the program stamps new tasks with. Tests replace it.
QDateTime currentLocalTime();
void setClockForTesting(std::function<QDateTime()> clock);
