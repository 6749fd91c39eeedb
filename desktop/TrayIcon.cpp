#include "desktop/TrayIcon.h"

#include "desktop/TrayAppearance.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QStyleHints>
#include <QWidget>

TrayIcon::TrayIcon(const QIcon &icon, const QString &tip, QObject *parent)
    : QObject(parent), menu_(new QMenu), showItem_(menu_->addAction(tr("Show Todo List")))
{
    icon_.setIcon(icon);
    icon_.setToolTip(tip);
    connect(&icon_, &QSystemTrayIcon::activated, this, &TrayIcon::activated);
    menu_->setObjectName(QStringLiteral("trayMenu"));
    connect(showItem_, &QAction::triggered, this, [this] {
        if (windowShown())
            emit hideRequested();
        else
            emit showRequested();
    });
    connect(menu_->addAction(tr("New Task")), &QAction::triggered, this, &TrayIcon::newTaskRequested);
    menu_->addSeparator();
    connect(menu_->addAction(tr("Quit")), &QAction::triggered, this, &TrayIcon::quitRequested);
    // Brought up to date as the menu opens, and as the window shows or hides
    // (followWindow), for a menu the tray host draws itself, which may open
    // without a word.
    connect(menu_, &QMenu::aboutToShow, this, &TrayIcon::updateShowItem);
    icon_.setContextMenu(menu_);
}

// The menu has no parent widget to take it along.
TrayIcon::~TrayIcon()
{
    delete menu_;
}

void TrayIcon::followWindow(QWidget *window)
{
    if (window_)
        window_->removeEventFilter(this);
    window_ = window;
    if (window_)
        window_->installEventFilter(this);
    updateShowItem();
}

bool TrayIcon::windowShown() const
{
    return window_ && window_->isVisible() && !window_->isMinimized();
}

void TrayIcon::updateShowItem()
{
    showItem_->setText(windowShown() ? tr("Hide Todo List") : tr("Show Todo List"));
}

bool TrayIcon::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide
                               || event->type() == QEvent::WindowStateChange))
        updateShowItem();
    return QObject::eventFilter(watched, event);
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
