#pragma once

#include <QIcon>

// The program's pictures, drawn from the SVGs in resources/icons when it is
// built (tools/render_icons), each with a greyed form for disabled buttons.
QIcon programIcon(); // "MAINICON": window and tray icon
QIcon okIcon();   // green tick
QIcon cancelIcon(); // red cross
QIcon saveIcon();   // floppy disk
