/*
 * Notes the processor its constructor runs on, and later confines the calling thread to another
 * allowed one.
 */
#include "tasklist/StartUpAffinity.h"

#include <sched.h>

StartUpAffinity::StartUpAffinity() : mainProcessor_(::sched_getcpu()) {}

void StartUpAffinity::keepToOneOtherProcessor() const
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (mainProcessor_ < 0 || mainProcessor_ >= CPU_SETSIZE || ::sched_getaffinity(0, sizeof allowed, &allowed) != 0
        || !CPU_ISSET(mainProcessor_, &allowed) || CPU_COUNT(&allowed) < 2)
        return;
    // The search wraps round: with 0 to 3 allowed and the main thread on 3, it ends at 0.
    for (int step = 1; step < CPU_SETSIZE; ++step) {
        const int other = (mainProcessor_ + step) % CPU_SETSIZE;
        if (CPU_ISSET(other, &allowed)) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(other, &one);
            ::sched_setaffinity(0, sizeof one, &one);
            return;
        }
    }
}
