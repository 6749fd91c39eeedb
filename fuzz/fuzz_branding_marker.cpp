// Property: the marker search finds the last marker that a naive search
// finds. The fuzzer's bytes are salted with whole and partial markers.
#include "store/Branding.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>

// Builds an image from up to four pieces, each random bytes and the start of a marker, and a
// random tail. Aborts when the two searches differ or markerAt denies the place found.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QByteArray marker = Branding::marker();
    const int salts = input.ConsumeIntegralInRange(0, 4);
    QByteArray image;
    for (int i = 0; i < salts; ++i) {
        const std::string bytes = input.ConsumeRandomLengthString(64);
        image += QByteArray(bytes.data(), qsizetype(bytes.size()));
        // The full length gives a whole marker, less a partial one. The marker must not be empty,
        // or the range would be reversed.
        image += marker.left(input.ConsumeIntegralInRange<qsizetype>(1, marker.size()));
    }
    const std::string rest = input.ConsumeRemainingBytesAsString();
    image += QByteArray(rest.data(), qsizetype(rest.size()));

    qsizetype expected = -1;
    // Starts where the last whole marker would fit. An image shorter than the marker starts below
    // zero, so -1 stands.
    for (qsizetype at = image.size() - marker.size(); at >= 0; --at) {
        if (std::memcmp(image.constData() + at, marker.constData(), size_t(marker.size())) == 0) {
            expected = at;
            break;
        }
    }
    const qsizetype found = Branding::findLastMarker(image);
    if (found != expected || (found >= 0 && !Branding::markerAt(image, found)))
        std::abort();
    return 0;
}
