#pragma once

#include <QColor>

// Colours are stored as 0x00BBGGRR (low byte red). Values with the high byte
// 0xFF name system colours, taken from the application's palette.
QColor colorFromBgr(quint32 bgr);

// The contrast ratio of two colours as accessibility guidelines define it,
// from 1 (the same) to 21 (black on white).
double contrastRatio(const QColor &a, const QColor &b);

// The link blue, or a lighter blue where the blue would be hard to read on
// the background (a dark colour scheme): at least 4.5:1 either way.
QColor readableLinkColor(const QColor &background);

// A mark's colour on a background: red, a lighter red where the red would
// be hard to read (a dark row), and where neither reads (a selected row's
// blue), black or white: at least 4.5:1 whatever the background.
QColor markColorOn(const QColor &background);
