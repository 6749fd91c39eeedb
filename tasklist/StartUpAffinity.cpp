#include "tasklist/StartUpAffinity.h"

#include <sched.h>

StartUpAffinity::StartUpAffinity() : mainProcessor_(::sched_getcpu()) {}

void StartUpAffinity::keepOffMainProcessor() const
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (mainProcessor_ < 0 || mainProcessor_ >= CPU_SETSIZE || ::sched_getaffinity(0, sizeof allowed, &allowed) != 0
        || !CPU_ISSET(mainProcessor_, &allowed) || CPU_COUNT(&allowed) < 2)
        return;
    CPU_CLR(mainProcessor_, &allowed);
    ::sched_setaffinity(0, sizeof allowed, &allowed);
}
