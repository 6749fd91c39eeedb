#include "widgets/MenuBarKeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMenuBar>

MenuBarKeys::MenuBarKeys(QMenuBar *menuBar) : QObject(menuBar)
{
    menuBar->installEventFilter(this);
}

bool MenuBarKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
            event->accept(); // the key goes to the menu bar, not to a shortcut
    }
    return QObject::eventFilter(watched, event);
}
