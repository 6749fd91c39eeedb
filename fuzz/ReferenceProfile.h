/*
 * Reads profile text made of [section] headers and key=value lines, with one small function for
 * each rule and no shared state. The text is cut into lines, each line is tried as a header first
 * and as an entry second, and the lookups walk the result from the top. So "[a]=b" is a header and
 * not a key. Names and values stay raw bytes until toQString.
 */
#pragma once

// A deliberately simple second reading of profile text, written apart from
// the store's parser, for the fuzz targets to compare against.

#include "store/TextDecoding.h"

#include <QString>
#include <QStringDecoder>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace reference {

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

inline std::string trim(std::string text)
{
    // Blanks and 0x1A go from the end in any mixture; at the start only blanks go, and a 0x1A
    // there stays.
    while (!text.empty() && (isBlank(text.back()) || text.back() == '\x1a'))
        text.pop_back();
    size_t begin = 0;
    while (begin < text.size() && isBlank(text[begin]))
        ++begin;
    return text.substr(begin);
}

inline std::string upToNul(const std::string &text)
{
    // Without a NUL, find gives npos and substr takes the whole text.
    return text.substr(0, text.find('\0'));
}

inline std::vector<std::string> lines(std::string content)
{
    // Searching backwards from position 0 tests the start only. One byte order mark goes; a second
    // would stay in the first line.
    if (content.rfind("\xef\xbb\xbf", 0) == 0)
        content.erase(0, 3);
    std::vector<std::string> result;
    std::string line;
    for (size_t i = 0; i < content.size(); ++i) {
        const char c = content[i];
        if (c == '\r' || c == '\n') {
            result.push_back(line);
            line.clear();
            // CR LF is one break, but LF CR is two: "a\n\rb" gives "a", an empty line and "b".
            if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    // A break at the very end adds no empty line: "a\n" gives just "a".
    if (!line.empty())
        result.push_back(line);
    return result;
}

inline bool isAscii(const std::string &text)
{
    for (unsigned char c : text) {
        if (c >= 0x80)
            return false;
    }
    return true;
}

inline bool sameName(const std::string &a, const std::string &b)
{
    if (isAscii(a) && isAscii(b)) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        }
        return true;
    }
    // Names beyond ASCII can match with different byte counts, so sizes are not compared here.
    // Both are decoded even when one of them is ASCII.
    return TextDecoding::decode(QByteArrayView(a.data(), qsizetype(a.size())))
               .compare(TextDecoding::decode(QByteArrayView(b.data(), qsizetype(b.size()))), Qt::CaseInsensitive)
        == 0;
}

inline std::optional<std::string> sectionOf(const std::string &line)
{
    const std::string text = trim(line);
    // The last bracket closes the name: "[a]b]" names "a]b", and "[a] x" names "a". "[]" is a
    // section with an empty name.
    const size_t close = text.rfind(']');
    if (text.empty() || text[0] != '[' || close == std::string::npos || close < 1)
        return std::nullopt;
    // The cut at the NUL comes first, so that blanks standing before it are trimmed too.
    return trim(upToNul(text.substr(1, close - 1)));
}

struct Entry {
    std::string key;
    std::optional<std::string> value; // none for a bare key
};

inline std::optional<Entry> entryOf(const std::string &line)
{
    // The first equals sign splits: "a=b=c" has the key "a" and the value "b=c". "=x" is an entry
    // with an empty key, while a blank line is no entry.
    const size_t equals = line.find('=');
    if (equals == std::string::npos) {
        const std::string key = trim(upToNul(line));
        if (key.empty())
            return std::nullopt;
        return Entry{key, std::nullopt};
    }
    return Entry{trim(upToNul(line.substr(0, equals))), trim(upToNul(line.substr(equals + 1)))};
}

// The value of section/key: the first section of that name, its first line
// of that key name; nothing when either is missing or the key is bare.
inline std::optional<std::string> value(const std::string &content, const std::string &section, const std::string &key)
{
    bool inside = false;
    for (const std::string &line : lines(content)) {
        if (const auto name = sectionOf(line)) {
            // The next header ends the search even if it repeats the name, so a second section of
            // that name is not read.
            if (inside)
                return std::nullopt;
            inside = sameName(*name, section);
            continue;
        }
        if (!inside)
            continue;
        // A bare key also ends the search, with no value, even if a later line gives the same key
        // one.
        if (const auto entry = entryOf(line); entry && sameName(entry->key, key))
            return entry->value;
    }
    return std::nullopt;
}

// Every section/key pair the text names, for the targets to query.
inline std::vector<std::pair<std::string, std::string>> names(const std::string &content)
{
    std::vector<std::pair<std::string, std::string>> result;
    // Stays unset until the first header, so entries above it are left out; a section with an
    // empty name does count.
    std::optional<std::string> section;
    for (const std::string &line : lines(content)) {
        if (const auto name = sectionOf(line))
            section = name;
        else if (const auto entry = entryOf(line); entry && section)
            result.emplace_back(*section, entry->key);
    }
    return result;
}

// Valid UTF-8 as text, a leading U+FEFF included.
inline QString toQString(const std::string &bytes)
{
    // Without the flag the decoder would drop a leading U+FEFF.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

inline bool isValidUtf8(const std::string &bytes)
{
    // Bytes that fail here would turn into replacement characters in toQString.
    return QByteArrayView(bytes.data(), qsizetype(bytes.size())).isValidUtf8();
}

} // namespace reference
