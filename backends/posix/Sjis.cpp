#include "backends/posix/Sjis.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>

namespace mascot {
namespace {

std::optional<std::string> Convert(const char* to, const char* from, const std::string& input) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string out(input.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1) || inLeft != 0)
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

// The bytes of the UTF-8 character that `lead` starts; 0 for a byte that starts none.
size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Converts character by character (a lead byte with its trail byte, or a single byte) and puts
// what `replace` gives for each byte that starts no character.
template <typename Replace>
std::string SjisToUtf8Each(const std::string& sjis, Replace replace) {
    if (auto whole = TrySjisToUtf8(sjis))
        return *whole;
    std::string out;
    for (size_t i = 0; i < sjis.size();) {
        const auto lead = static_cast<unsigned char>(sjis[i]);
        const bool twoBytes =
            ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) && i + 1 < sjis.size();
        const size_t length = twoBytes ? 2 : 1;
        if (auto piece = TrySjisToUtf8(sjis.substr(i, length))) {
            out += *piece;
            i += length;
            continue;
        }
        out += replace(lead);
        ++i;
    }
    return out;
}

}  // namespace

std::optional<std::string> TrySjisToUtf8(const std::string& sjis) {
    return Convert("UTF-8", "CP932", sjis);
}

std::optional<std::string> TryUtf8ToSjis(const std::string& utf8) {
    return Convert("CP932", "UTF-8", utf8);
}

std::string SjisToUtf8Lossy(const std::string& sjis) {
    return SjisToUtf8Each(sjis, [](unsigned char byte) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        return std::string(escaped);
    });
}

std::string SjisToUtf8Shown(const std::string& sjis) {
    return SjisToUtf8Each(sjis, [](unsigned char) { return std::string("\u30FB"); });
}

std::string Utf8ToSjisBestFit(const std::string& utf8) {
    if (auto whole = TryUtf8ToSjis(utf8))
        return *whole;
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const size_t length = Utf8Length(static_cast<unsigned char>(utf8[i]));
        if (length > 0 && i + length <= utf8.size()) {
            if (auto piece = TryUtf8ToSjis(utf8.substr(i, length))) {
                out += *piece;
                i += length;
                continue;
            }
        }
        out += '?';
        // Skip the rest of a character that has no Shift-JIS form; a stray byte is one mark.
        i += length > 0 && i + length <= utf8.size() ? length : 1;
    }
    return out;
}

}  // namespace mascot
