#pragma once

#include <QElapsedTimer>
#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>

// The program's icon in the desktop's notification area. Only a double-click
// does anything. Some tray protocols report a double-click as two single
// clicks, so two clicks within the double-click interval count as one.
// Where the desktop has no notification area yet, the icon shows as soon as
// one appears, and again whenever the area is re-created: the area tells
// (TrayAppearance), so nothing polls for it.
class TrayIcon : public QObject {
    Q_OBJECT

public:
    TrayIcon(const QIcon &icon, const QString &tip, QObject *parent = nullptr);

    void add();
    void remove();
    // The icon is in a notification area, so the window can come back from it.
    bool isShown() const;

    QSystemTrayIcon &systemTrayIcon() { return icon_; }

signals:
    void doubleClicked();
    // A notification area has appeared, and the icon is in it.
    void areaAppeared();

private:
    void activated(QSystemTrayIcon::ActivationReason reason);
    void checkArea();

    QSystemTrayIcon icon_;
    QElapsedTimer lastClick_;
    class TrayAppearance *areaWatch_ = nullptr;
    bool wanted_ = false;
};
