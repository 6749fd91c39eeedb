#pragma once

#include <QIcon>

// The program's pictures, drawn from the SVGs in resources/icons when it is
// built (tools/render_icons); the buttons' with a greyed form for when they
// are disabled.
QIcon programIcon(); // "MAINICON": window and tray icon
QIcon okIcon();   // green tick
QIcon cancelIcon(); // red cross
QIcon saveIcon();   // floppy disk
