/*
 * Paints a warning triangle with an exclamation mark as vector shapes, so it is sharp at whatever
 * size is asked for. The factory wraps an engine in a QIcon, and the icon calls paint() with a
 * rectangle and a mode. The engine holds just the two row backgrounds; the mark's colour is worked
 * out from one of them at each paint.
 */
#include "widgets/OverdueMark.h"

#include "widgets/Colors.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>

QIcon OverdueMark::icon(const QColor &rowBackground, const QColor &selectedBackground)
{
    // The QIcon takes ownership of the engine and deletes it.
    return QIcon(new OverdueMark(rowBackground, selectedBackground));
}

OverdueMark::OverdueMark(const QColor &rowBackground, const QColor &selectedBackground)
    : rowBackground_(rowBackground), selectedBackground_(selectedBackground)
{
}

QIconEngine *OverdueMark::clone() const
{
    return new OverdueMark(*this);
}

void OverdueMark::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State)
{
    // Modes other than Selected, Disabled included, use the plain row background.
    const QColor background = mode == QIcon::Selected ? selectedBackground_ : rowBackground_;
    const QColor mark = markColorOn(background);
    // Line widths scale with this box: a rect 16 pixels wide gives a box of 15, an outline of 1.5
    // and a "!" about 2.1 thick.
    const QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    // The painter belongs to the caller, so its pen, brush and hints are put back at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(box.center().x(), box.top());
    triangle.lineTo(box.right(), box.bottom());
    triangle.lineTo(box.left(), box.bottom());
    triangle.closeSubpath();
    painter->setPen(QPen(mark, qMax(1.0, box.width() / 10), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(mark);
    painter->drawPath(triangle);
    // The "!" in the row's own colour, cut out of the sign.
    const qreal stroke = qMax(1.0, box.width() / 7);
    const qreal x = box.center().x();
    painter->setPen(QPen(background, stroke, Qt::SolidLine, Qt::RoundCap));
    painter->drawLine(QPointF(x, box.top() + box.height() * 0.38), QPointF(x, box.top() + box.height() * 0.66));
    // The round cap of the pen turns this single point into a dot as wide as the stroke.
    painter->drawPoint(QPointF(x, box.top() + box.height() * 0.84));
    painter->restore();
}
