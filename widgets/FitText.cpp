#include "widgets/FitText.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

// What the text needs; a button's frame and picture come on top of it.
int neededWidth(const QWidget *control)
{
    if (const auto *button = qobject_cast<const QPushButton *>(control)) {
        const int text = button->fontMetrics().horizontalAdvance(button->text());
        const int picture = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        return text + picture + 12;
    }
    return control->sizeHint().width();
}

} // namespace

void widenToFitText(QWidget *window)
{
    for (QWidget *control : window->findChildren<QWidget *>()) {
        const bool hasText = qobject_cast<QLabel *>(control) || qobject_cast<QAbstractButton *>(control);
        if (!hasText || (control->parentWidget() && control->parentWidget()->layout()))
            continue; // a layout sizes its own controls
        const int needed = neededWidth(control);
        if (needed <= control->width())
            continue;
        // One that would reach out of its window grows to the left instead,
        // keeping its right edge.
        const QWidget *parent = control->parentWidget();
        if (parent && control->x() + needed > parent->width())
            control->move(qMax(0, control->geometry().right() + 1 - needed), control->y());
        control->resize(needed, control->height());
    }
}
