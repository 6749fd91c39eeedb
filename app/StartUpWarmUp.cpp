#include "app/StartUpWarmUp.h"

#include "widgets/Icons.h"

#include <fontconfig/fontconfig.h>

StartUpWarmUp::StartUpWarmUp() : worker_([this] { run(); }) {}

StartUpWarmUp::~StartUpWarmUp()
{
    finish();
}

void StartUpWarmUp::run()
{
    FcInit();
    std::unique_lock lock(mutex_);
    fontsRead_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return windowComing_ || ending_; });
    if (!windowComing_)
        return;
    lock.unlock();
    loadImagePlugins();
}

void StartUpWarmUp::windowComing()
{
    {
        const std::lock_guard lock(mutex_);
        windowComing_ = true;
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
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable())
        worker_.join();
}
