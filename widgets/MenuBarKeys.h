#pragma once

#include <QObject>

class QMenuBar;

// While the menu bar is used from the keyboard (after Alt), keys without a
// modifier are its own: Enter opens the selected menu. Otherwise a shortcut
// of a widget whose action also sits in a menu (Enter for Edit Task on the
// list) would take the key, as Qt finds that action's menu on the focused
// menu bar.
class MenuBarKeys : public QObject {
    Q_OBJECT

public:
    explicit MenuBarKeys(QMenuBar *menuBar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
