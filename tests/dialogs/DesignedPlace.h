#pragma once

#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>

// The dialogs' layouts keep each control, in English at 96 dpi, within a few
// pixels of where the dialogs were designed.
constexpr int kFewPixels = 3;

// Where a control shows inside one of its ancestors; for a label, where its
// text is: as tall as its font, in the middle of what the layout gives it.
inline QRect shownPlace(const QWidget *control, const QWidget *ancestor)
{
    QRect shown = control->rect();
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        const int margin = label->margin();
        const QRect inside = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        const int textHeight = label->sizeHint().height() - 2 * margin;
        shown = QRect(inside.left(), inside.center().y() - textHeight / 2, inside.width(), textHeight);
    }
    return shown.translated(control->mapTo(ancestor, QPoint(0, 0)));
}

// How a control is off its designed place, empty where it is not: its left
// edge, the middle of its height and its height may be off by a few pixels,
// its width (where the design gives one) by five, as the style makes buttons
// at least 80 wide where the design had 75.
inline QString offDesign(const QWidget *control, const QWidget *ancestor, const QRect &designed)
{
    const QRect shown = shownPlace(control, ancestor);
    const bool near = qAbs(shown.left() - designed.left()) <= kFewPixels
        && qAbs(shown.center().y() - designed.center().y()) <= kFewPixels
        && qAbs(shown.height() - designed.height()) <= kFewPixels
        && (designed.width() <= 0 || qAbs(shown.width() - designed.width()) <= 5);
    if (near)
        return QString();
    return QStringLiteral("%1 shows at %2,%3 %4x%5")
        .arg(control->objectName())
        .arg(shown.x())
        .arg(shown.y())
        .arg(shown.width())
        .arg(shown.height());
}
