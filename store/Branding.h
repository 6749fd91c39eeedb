#pragma once

#include "store/LinkStyle.h"

#include <QByteArray>
#include <QString>

#include <array>

// A distributor brands a copy of the program by appending a block to the
// executable: the 40-byte marker, then profile text with an [Options]
// section. Only the last block counts.

struct BrandingSettings {
    QString title;
    std::array<LinkStyle, 3> links;
};

namespace Branding {

// The marker. The program's image holds no copy of it (it is assembled at
// run time), so an unbranded copy holds no block.
QByteArray marker();

// True when the 40 bytes at the position are the marker.
bool markerAt(QByteArrayView data, qsizetype position);

// Position of the last marker, or -1.
qsizetype findLastMarker(QByteArrayView data);

// Reads what follows the program's own image in the executable (all of a
// file that is no ELF image) and writes everything after its last marker to
// iniPath, replacing it unless it already holds that. Returns false, writing
// nothing, when there is no marker. Throws "Cannot open file ..." / "Cannot create file ...".
bool extractBlock(const QString &executable, const QString &iniPath);

// The settings of an extracted block, each key with its default.
BrandingSettings readSettings(const QString &iniPath, const QString &defaultFontName);
BrandingSettings defaultSettings(const QString &defaultFontName);

} // namespace Branding
