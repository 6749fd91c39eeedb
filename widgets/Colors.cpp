/*
 * Turns stored colour numbers into QColor values and chooses foreground colours by measured
 * contrast. A colour is reduced to one brightness figure, two such figures make a ratio, and the
 * two pickers at the end try their candidates in order of preference against a threshold of 4.5.
 * System colours are looked up in the palette on each call, so a later call follows a changed
 * palette.
 */
#include "widgets/Colors.h"

#include <QApplication>
#include <QPalette>
#include <QtMath>

QColor colorFromBgr(quint32 bgr)
{
    // Here the low byte is an index, not red: 0xFF000005 gives the palette's Base. An index
    // without a case falls back to WindowText.
    if ((bgr >> 24) == 0xFF) {
        const QPalette palette = QApplication::palette();
        switch (bgr & 0xFF) {
        case 5: // window background
            return palette.color(QPalette::Base);
        case 8: // window text
            return palette.color(QPalette::Text);
        case 13: // highlight
            return palette.color(QPalette::Highlight);
        case 14: // highlighted text
            return palette.color(QPalette::HighlightedText);
        case 15: // button face
            return palette.color(QPalette::Button);
        case 18: // button text
            return palette.color(QPalette::ButtonText);
        default:
            return palette.color(QPalette::WindowText);
        }
    }
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

namespace {

double channel(double value)
{
    // Undoes the sRGB gamma, as the weights in luminance() apply to linear light. Near black the
    // curve is a straight line.
    return value <= 0.03928 ? value / 12.92 : qPow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &color)
{
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double one = luminance(a);
    const double two = luminance(b);
    // Taking the larger first makes the order of the arguments irrelevant. The 0.05 keeps black
    // from dividing by zero: white on black is 1.05 / 0.05 = 21.
    return (qMax(one, two) + 0.05) / (qMin(one, two) + 0.05);
}

QColor readableLinkColor(const QColor &background)
{
    const QColor blue(0, 0, 255);
    // Blue has a luminance of 0.0722: on white that is 1.05 / 0.1222, about 8.6, and on black
    // 0.1222 / 0.05, about 2.4, which moves on to the lighter blue.
    if (contrastRatio(blue, background) >= 4.5)
        return blue;
    const QColor lightBlue(0x8a, 0xb4, 0xf8);
    return contrastRatio(lightBlue, background) >= 4.5 ? lightBlue : QColor(Qt::white);
}

QColor markColorOn(const QColor &background)
{
    for (const QColor &red : {QColor(0xb0, 0, 0), QColor(0xff, 0x8a, 0x80)}) {
        if (contrastRatio(red, background) >= 4.5)
            return red;
    }
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // The two ratios multiply to 21 on any opaque background, so the larger is at least the square
    // root of 21, about 4.58, and needs no test of its own.
    return contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
}
