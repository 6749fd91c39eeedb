#pragma once

#include <QByteArrayView>
#include <QString>

namespace TextDecoding {
// Text the program writes is UTF-8. Files made on Windows hold text in the
// Windows-1252 code page, which is seldom also valid UTF-8, so bytes that are
// not valid UTF-8 are read as Windows-1252 ("Caf\xE9" reads as "Café").

QString fromWindows1252(QByteArrayView bytes);
QString fromUtf8(QByteArrayView bytes);

// UTF-8 when the bytes are valid UTF-8, otherwise Windows-1252.
QString decode(QByteArrayView bytes);

// decode() for each line on its own, so that a file with lines from both
// worlds reads right. Line breaks (CR, LF) are kept as they stand.
QString decodeByLine(QByteArrayView bytes);

} // namespace TextDecoding
