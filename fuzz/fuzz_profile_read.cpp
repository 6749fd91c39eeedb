// Property: the store's profile reader finds the same value as the reference
// reader, for the fuzzer's own names and for every name the text holds.
#include "ReferenceProfile.h"

#include "store/ProfileFile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

namespace {

void check(const ProfileSnapshot &snapshot, const std::string &content, const std::string &section,
           const std::string &key)
{
    if (!reference::isValidUtf8(section) || !reference::isValidUtf8(key))
        return; // the store takes names as text
    const std::optional<QByteArray> got = snapshot.value(reference::toQString(section), reference::toQString(key));
    const std::optional<std::string> expected = reference::value(content, section, key);
    if (got.has_value() != expected.has_value() || (got && got->toStdString() != *expected))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(16);
    const std::string key = input.ConsumeRandomLengthString(16);
    const std::string content = input.ConsumeRemainingBytesAsString();
    const ProfileSnapshot snapshot(QByteArray(content.data(), qsizetype(content.size())));
    check(snapshot, content, section, key);
    int queried = 0;
    for (const auto &[name, entry] : reference::names(content)) {
        if (++queried > 16)
            break;
        check(snapshot, content, name, entry);
    }
    return 0;
}
