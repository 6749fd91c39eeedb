// Properties: joining split lines gives the text with every break made
// CR LF; splitting joined lines gives the lines back; editor text and file
// bytes round-trip for UTF-8 text.
#include "store/TextLines.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

namespace {

QByteArray crLfBreaks(const QByteArray &text, bool breakAtEnd)
{
    QByteArray result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            result += "\r\n";
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            result += text[i];
        }
    }
    if (breakAtEnd && !result.isEmpty() && !result.endsWith("\r\n"))
        result += "\r\n";
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string raw = input.ConsumeRemainingBytesAsString();
    const QByteArray text(raw.data(), qsizetype(raw.size()));

    if (TextLines::join(TextLines::split(text)) != crLfBreaks(text, true))
        std::abort();

    QList<QByteArray> lines = TextLines::split(text);
    if (TextLines::split(TextLines::join(lines)) != lines)
        std::abort();

    if (text.isValidUtf8() && TextLines::fileBytesFromEditor(TextLines::editorTextFromFile(text)) != crLfBreaks(text, false))
        std::abort();
    return 0;
}
