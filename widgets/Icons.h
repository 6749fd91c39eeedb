#pragma once

#include <QIcon>

// The program's pictures, drawn from the SVGs in resources/icons when it is
// built (tools/render_icons); the buttons' with a greyed form for when they
// are disabled.
QIcon programIcon(); // "MAINICON": window and tray icon
QIcon okIcon();   // green tick
QIcon cancelIcon(); // red cross
QIcon saveIcon();   // floppy disk

// Reads one picture as Qt reads an image file whose format it is not told,
// which loads every image plugin to ask each; any thread may do it, once the
// application object exists.
void loadImagePlugins();
