// Property: the store's profile reader finds the same value as the reference
// reader, for the fuzzer's own names and for every name the text holds, key
// by key and with a section's keys read in one pass.
#include "ReferenceProfile.h"

#include "store/ProfileFile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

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

// The fuzzer's key and the keys the text gives the section, each once.
void checkInOnePass(const ProfileSnapshot &snapshot, const std::string &content, const std::string &section,
                    const std::string &key)
{
    std::vector<std::string> keys{key};
    for (const auto &name : reference::names(content)) {
        if (keys.size() >= 8)
            break;
        const std::string &entry = name.second;
        if (reference::sameName(name.first, section)
            && std::none_of(keys.begin(), keys.end(), [&](const std::string &k) { return reference::sameName(k, entry); }))
            keys.push_back(entry);
    }
    std::vector<QByteArrayView> views;
    for (const std::string &k : keys)
        views.emplace_back(k.data(), qsizetype(k.size()));
    std::vector<std::optional<QByteArrayView>> got(keys.size());
    snapshot.readValues(QByteArrayView(section.data(), qsizetype(section.size())), views, got);
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::optional<std::string> expected = reference::value(content, section, keys[i]);
        if (got[i].has_value() != expected.has_value() || (got[i] && got[i]->toByteArray().toStdString() != *expected))
            std::abort();
    }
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
    checkInOnePass(snapshot, content, section, key);
    int queried = 0;
    for (const auto &[name, entry] : reference::names(content)) {
        if (++queried > 16)
            break;
        check(snapshot, content, name, entry);
    }
    return 0;
}
