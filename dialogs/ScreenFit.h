#pragma once

#include <QMargins>

class QWidget;

// Centres a window on its screen's available area (the screen less panels)
// and keeps it wholly inside: moved in where it would stick out, and made
// smaller where it is larger than the area and may be resized.
// Before the window manager has framed a window its frame is unknown; the
// frame assumed then can be given.
void centreInsideScreen(QWidget *window, const QMargins &assumedFrame = QMargins());
