#pragma once

#include <QColor>

// Colours are stored as 0x00BBGGRR (low byte red). Values with the high byte
// 0xFF name system colours, taken from the application's palette.
QColor colorFromBgr(quint32 bgr);
