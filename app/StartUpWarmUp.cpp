#include "app/StartUpWarmUp.h"

#include <fontconfig/fontconfig.h>

StartUpWarmUp::StartUpWarmUp() : worker_([this] { run(); }) {}

StartUpWarmUp::~StartUpWarmUp()
{
    finish();
}

void StartUpWarmUp::run()
{
    FcInit();
    {
        const std::lock_guard lock(mutex_);
        fontsRead_ = true;
    }
    changed_.notify_all();
}

void StartUpWarmUp::waitForFonts()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return fontsRead_; });
}

void StartUpWarmUp::finish()
{
    if (worker_.joinable())
        worker_.join();
}
