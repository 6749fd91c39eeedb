#include "app/StartUpWarmUp.h"

#include "tasklist/StartUpAffinity.h"

#include <QFontMetrics>

#include <fontconfig/fontconfig.h>

StartUpWarmUp::StartUpWarmUp()
    : worker_([this, affinity = StartUpAffinity()] {
          affinity.keepToOneOtherProcessor();
          run();
      })
{
}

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
    changed_.wait(lock, [this] { return fontsToLookUp_ || finishing_; });
    if (!fontsToLookUp_)
        return;
    const QList<QFont> fonts = *fontsToLookUp_;
    lock.unlock();
    // A font's first measure fills Qt's font list and finds the installed
    // family that stands in for it (the design's "MS Sans Serif" is seldom
    // installed here), which the main thread then finds ready.
    for (const QFont &font : fonts)
        QFontMetrics(font).height();
}

void StartUpWarmUp::waitForFonts()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return fontsRead_; });
}

void StartUpWarmUp::lookUpFonts(const QList<QFont> &fonts)
{
    {
        const std::lock_guard lock(mutex_);
        fontsToLookUp_ = fonts;
    }
    changed_.notify_all();
}

void StartUpWarmUp::finish()
{
    {
        const std::lock_guard lock(mutex_);
        finishing_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable())
        worker_.join();
}
