#pragma once

#include <QString>

// Everything a distributor's branding sets for one link label.
struct LinkStyle {
    QString text;
    QString address;
    QString fontName;
    quint32 color = 0x00FF0000; // 0x00BBGGRR
    bool colorChosen = false;   // the distributor set the colour
    int fontSize = 12;          // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    int top = 12;
    int left = 16;
};
