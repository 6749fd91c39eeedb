#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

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

// The text in Windows-1252, or nothing when some character has no place in
// that code page, or when a line of the result would read as UTF-8 and so as
// other text.
std::optional<QByteArray> toWindows1252(QStringView text);

// Whether a text file's bytes read, at least in part, as Windows-1252: not
// valid UTF-8, and without the UTF-8 byte-order mark that says otherwise.
bool readsAsWindows1252(QByteArrayView bytes);

// Writing into a file keeps it in one encoding that Windows reads too:
// - a file that reads as Windows-1252 takes new text in Windows-1252 when
//   the text fits that code page;
// - otherwise it is UTF-8, as every file the program makes is. A profile
//   file that turns from Windows-1252 to UTF-8 gains a byte-order mark,
//   through which Windows reads it as UTF-8 (see ProfileFile).

} // namespace TextDecoding
