/*
 * Remembers in wanted_ whether the icon should be there, apart from whether an area exists to hold
 * it. add() sets it and starts the watch once; checkArea() acts on a new area only while it is
 * set. Clicks run separately through activated(), which pairs them by time.
 */
#include "desktop/TrayIcon.h"

#include "desktop/TrayAppearance.h"

#include <QGuiApplication>
#include <QStyleHints>

TrayIcon::TrayIcon(const QIcon &icon, const QString &tip, QObject *parent) : QObject(parent)
{
    icon_.setIcon(icon);
    icon_.setToolTip(tip);
    connect(&icon_, &QSystemTrayIcon::activated, this, &TrayIcon::activated);
}

void TrayIcon::add()
{
    // Watched from the first time the icon is wanted on.
    if (!areaWatch_) {
        areaWatch_ = new TrayAppearance(this);
        connect(areaWatch_, &TrayAppearance::appeared, this, &TrayIcon::checkArea);
    }
    wanted_ = true;
    icon_.show();
}

void TrayIcon::remove()
{
    wanted_ = false;
    icon_.hide();
}

bool TrayIcon::isShown() const
{
    return wanted_ && icon_.isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

// A notification area has appeared: hand it the icon afresh.
void TrayIcon::checkArea()
{
    if (!wanted_ || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    icon_.hide();
    icon_.show();
    emit areaAppeared();
}

void TrayIcon::activated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::DoubleClick) {
        // Drops a first click already timed, so that the next single click cannot pair with it.
        lastClick_.invalidate();
        emit doubleClicked();
        return;
    }
    if (reason != QSystemTrayIcon::Trigger)
        return;
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    // With an interval of 400 ms, clicks at 0 and 300 make a pair; one at 500 starts anew.
    if (lastClick_.isValid() && lastClick_.elapsed() <= interval) {
        lastClick_.invalidate();
        emit doubleClicked();
        return;
    }
    lastClick_.start();
}
