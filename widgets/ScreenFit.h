#pragma once

#include <QMargins>
#include <QSize>

class QWidget;

// Centres a window on its screen's available area (the screen less panels)
// and keeps it wholly inside: moved in where it would stick out, and made
// smaller where it is larger than the area and may be resized.
// Before the window manager has framed a window its frame is unknown; the
// frame assumed then can be given.
void centreInsideScreen(QWidget *window, const QMargins &assumedFrame = QMargins());

// The window's frame as the window manager drew it; before that, the frame
// of the window it belongs to, or a guess from the style.
QMargins likelyFrame(const QWidget *window);

// What the available area of the window's screen leaves for the inside of a
// window with that frame.
QSize roomOnScreen(const QWidget *window, const QMargins &frame);
