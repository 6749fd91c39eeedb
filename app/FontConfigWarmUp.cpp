/*
 * Runs FcInit on its own thread, joined by wait or at the latest by the destructor.
 */
#include "app/FontConfigWarmUp.h"

#include <fontconfig/fontconfig.h>

FontConfigWarmUp::FontConfigWarmUp() : reader_([] { FcInit(); }) {}

FontConfigWarmUp::~FontConfigWarmUp()
{
    wait();
}

void FontConfigWarmUp::wait()
{
    if (reader_.joinable())
        reader_.join();
}
