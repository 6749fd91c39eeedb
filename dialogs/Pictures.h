#pragma once

#include <QIcon>

// The program's pictures, drawn from the SVGs in the resources, each with a
// greyed form for disabled buttons.
QIcon ProgramIcon(); // "MAINICON": window and tray icon
QIcon OkPicture();   // green tick
QIcon CancelPicture(); // red cross
QIcon SavePicture();   // floppy disk
