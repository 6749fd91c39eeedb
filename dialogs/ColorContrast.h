#pragma once

#include <QColor>

// The contrast ratio of two colours as accessibility guidelines define it,
// from 1 (the same) to 21 (black on white).
double contrastRatio(const QColor &a, const QColor &b);

// The link blue, or a lighter blue where the blue would be hard to read on
// the background (a dark colour scheme): at least 4.5:1 either way.
QColor readableLinkColor(const QColor &background);
