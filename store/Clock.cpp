/*
 * Gives the system's local time unless a replacement function is set; setting an empty function
 * brings the system's time back.
 */
#include "store/Clock.h"

namespace {

std::function<QDateTime()> &clockOverride()
{
    static std::function<QDateTime()> clock;
    return clock;
}

} // namespace

namespace Clock {

QDateTime now()
{
    return clockOverride() ? clockOverride()() : QDateTime::currentDateTime();
}

void setForTesting(std::function<QDateTime()> clock)
{
    clockOverride() = std::move(clock);
}

} // namespace Clock
