#pragma once

#include <QElapsedTimer>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

class QAction;
class QMenu;
class QWidget;

// The program's icon in the desktop's notification area. A double-click
// brings the window back; some tray protocols report a double-click as two
// single clicks, so two clicks within the double-click interval count as
// one. Its menu (the right button) offers Show or Hide, following the
// window, New Task and Quit; each asks for it with a signal, and the window
// does it.
// Where the desktop has no notification area yet, the icon shows as soon as
// one appears, and again whenever the area is re-created: the area tells
// (TrayAppearance), so nothing polls for it.
class TrayIcon : public QObject {
    Q_OBJECT

public:
    TrayIcon(const QIcon &icon, const QString &tip, QObject *parent = nullptr);
    ~TrayIcon() override;

    void add();
    void remove();
    // The icon is in a notification area, so the window can come back from it.
    bool isShown() const;

    // The window the menu's first item shows or hides.
    void followWindow(QWidget *window);

    QSystemTrayIcon &systemTrayIcon() { return icon_; }
    QMenu *menu() const { return menu_; }

signals:
    void doubleClicked();
    void showRequested();
    void hideRequested();
    void newTaskRequested();
    void quitRequested();
    // A notification area has appeared, and the icon is in it.
    void areaAppeared();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void activated(QSystemTrayIcon::ActivationReason reason);
    void checkArea();
    bool windowShown() const;
    void updateShowItem();

    QSystemTrayIcon icon_;
    QMenu *menu_;
    QAction *showItem_;
    QPointer<QWidget> window_;
    QElapsedTimer lastClick_;
    class TrayAppearance *areaWatch_ = nullptr;
    bool wanted_ = false;
};
