#include "desktop/TrayIcon.h"

#include <QGuiApplication>
#include <QStyleHints>

TrayIcon::TrayIcon(const QIcon &icon, const QString &tip, QObject *parent) : QObject(parent)
{
    icon_.setIcon(icon);
    icon_.setToolTip(tip);
    connect(&icon_, &QSystemTrayIcon::activated, this, &TrayIcon::activated);
    areaWatch_.setInterval(2000);
    connect(&areaWatch_, &QTimer::timeout, this, &TrayIcon::checkArea);
}

void TrayIcon::add()
{
    wanted_ = true;
    areaAvailable_ = QSystemTrayIcon::isSystemTrayAvailable();
    icon_.show();
    areaWatch_.start();
}

void TrayIcon::remove()
{
    wanted_ = false;
    areaWatch_.stop();
    icon_.hide();
}

bool TrayIcon::isShown() const
{
    return wanted_ && icon_.isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::checkArea()
{
    const bool available = QSystemTrayIcon::isSystemTrayAvailable();
    if (available && !areaAvailable_ && wanted_) {
        // A notification area has appeared: hand it the icon afresh.
        icon_.hide();
        icon_.show();
        areaAvailable_ = true;
        emit areaAppeared();
        return;
    }
    areaAvailable_ = available;
}

void TrayIcon::activated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::DoubleClick) {
        lastClick_.invalidate();
        emit doubleClicked();
        return;
    }
    if (reason != QSystemTrayIcon::Trigger)
        return;
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    if (lastClick_.isValid() && lastClick_.elapsed() <= interval) {
        lastClick_.invalidate();
        emit doubleClicked();
        return;
    }
    lastClick_.start();
}
