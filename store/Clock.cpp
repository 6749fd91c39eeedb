#include "store/Clock.h"

namespace {

std::function<QDateTime()> &clockOverride()
{
    static std::function<QDateTime()> clock;
    return clock;
}

} // namespace

QDateTime CurrentLocalTime()
{
    return clockOverride() ? clockOverride()() : QDateTime::currentDateTime();
}

void SetClockForTesting(std::function<QDateTime()> clock)
{
    clockOverride() = std::move(clock);
}
