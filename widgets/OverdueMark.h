#pragma once

#include <QColor>
#include <QIconEngine>

class QIcon;

// The sign beside an overdue task's due: a warning triangle, drawn at any
// size, in a colour that reads on the row whether it is selected or not
// (markColorOn, at least 4.5:1).
class OverdueMark : public QIconEngine {
public:
    // The mark for a row of this background, and of this one selected.
    static QIcon icon(const QColor &rowBackground, const QColor &selectedBackground);

    OverdueMark(const QColor &rowBackground, const QColor &selectedBackground);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;

private:
    QColor rowBackground_;
    QColor selectedBackground_;
};
