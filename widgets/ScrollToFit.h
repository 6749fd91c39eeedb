#pragma once

#include <QList>

class QSize;
class QWidget;

// Fits a fixed-size window with fixed-place controls into the room it has.
// Where the window is larger than the room, it becomes as small as the room
// and its controls scroll inside it, so that every one of them can still be
// reached; Tab scrolls to the control it reaches. The pinned controls (a
// dialog's OK and Cancel) do not scroll: they stay in sight in a strip along
// the bottom. The tab order stays as it was. Applied each time the window
// shows: with room enough, the window takes its full size again, every
// control where it was designed.
void scrollToFit(QWidget *window, const QSize &room, const QList<QWidget *> &pinned = {});
