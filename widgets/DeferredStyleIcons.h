#pragma once

#include <QProxyStyle>

// The platform's style, with the icons it would make for a new menu bar made
// only when one is first drawn. Qt makes the menu bar's overflow arrow from a
// file whose format it guesses, which loads every image plugin (and the SVG
// library) while the first window is built; the arrow shows only when the
// menu bar is too narrow for its menus.
class DeferredStyleIcons : public QProxyStyle {
    Q_OBJECT
public:
    // Over a new copy of the style by that name (QApplication::style()'s,
    // which is the user's choice if there is one).
    explicit DeferredStyleIcons(const QString &styleName) : QProxyStyle(styleName) {}

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
