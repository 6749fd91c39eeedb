// Property: the integer grammar agrees with a reference written apart from it.
#include "store/ProfileFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Strips leading spaces, one sign and one hex prefix, then demands that every character left be a
// digit of the base. Trailing spaces or a second sign therefore give the fallback.
int reference(const std::string &text, int fallback)
{
    size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos)
        return fallback;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-')
        negative = text[i++] == '-';
    std::string rest = text.substr(i);
    int base = 10;
    if (rest.rfind("0x", 0) == 0 || rest.rfind("0X", 0) == 0) {
        base = 16;
        rest.erase(0, 2);
    } else if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
        base = 16;
        rest.erase(0, 1);
    }
    // Catches a lone sign or a bare prefix such as "0x". The limit of eight hex digits counts
    // leading zeros too, so "0x000000001" gives the fallback.
    if (rest.empty() || (base == 16 && rest.size() > 8))
        return fallback;
    __int128 value = 0;
    for (char c : rest) {
        const int digit = (c >= '0' && c <= '9') ? c - '0'
            : (base == 16 && c >= 'a' && c <= 'f') ? c - 'a' + 10
            : (base == 16 && c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                   : -1;
        if (digit < 0)
            return fallback;
        value = value * base + digit;
        // 2147483648 must pass here, since with a minus it is the lowest int; the range check
        // after the loop refuses it without one.
        if (base == 10 && value > 2147483648LL)
            return fallback;
    }
    if (base == 16) {
        // Hex digits are a 32-bit pattern, not a magnitude: "$FFFFFFFF" gives -1 and "-$FFFFFFFF"
        // gives 1. Negating unsigned keeps "-$80000000" from overflowing.
        const auto bits = static_cast<uint32_t>(static_cast<uint64_t>(value));
        return static_cast<int32_t>(negative ? 0u - bits : bits);
    }
    if (negative)
        value = -value;
    if (value < -2147483648LL || value > 2147483647LL)
        return fallback;
    return static_cast<int>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    // With one fallback alone, a refused text and a text that holds that very number would look
    // the same.
    for (int fallback : {-77, 0}) {
        if (ProfileSnapshot::parseInteger(QByteArrayView(text.data(), qsizetype(text.size())), fallback)
            != reference(text, fallback))
            std::abort();
    }
    return 0;
}
