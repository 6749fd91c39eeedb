/*
 * Turns a stored colour number into a QColor: a high byte of 0xFF picks a palette role by the low
 * byte, and other values are split into their red, green and blue bytes.
 */
#include "dialogs/BgrColor.h"

#include <QApplication>
#include <QPalette>

QColor colorFromBgr(quint32 bgr)
{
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
    // 0x00FF8000 gives red 0, green 128 and blue 255; a high byte other than 0xFF is dropped.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
