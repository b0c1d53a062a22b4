/*
 * Converts between byte strings and UTF-16 in two calls each: the first call measures the output,
 * and the second fills a buffer of exactly that size. The four exported functions only choose the
 * code page.
 */
#include "backends/win32/WideText.h"

#include <climits>

#include "backends/win32/Win32Api.h"

namespace mascot::win32 {
namespace {

constexpr UINT kShiftJis = 932;

std::wstring ToWide(UINT codePage, std::string_view bytes) {
    // Empty input gives an empty result, and so does input longer than the int the API takes.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX))
        return {};
    const int inLength = static_cast<int>(bytes.size());
    const int length = ::MultiByteToWideChar(codePage, 0, bytes.data(), inLength, nullptr, 0);
    // A length of zero means the platform rejected the conversion, and the result is then empty.
    if (length <= 0)
        return {};
    // The input length is passed rather than -1, so no terminator is counted and embedded zeros
    // are converted too.
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(codePage, 0, bytes.data(), inLength, wide.data(), length);
    return wide;
}

std::string FromWide(UINT codePage, std::wstring_view wide) {
    if (wide.empty() || wide.size() > static_cast<size_t>(INT_MAX))
        return {};
    const int inLength = static_cast<int>(wide.size());
    const int length =
        ::WideCharToMultiByte(codePage, 0, wide.data(), inLength, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string bytes(static_cast<size_t>(length), '\0');
    ::WideCharToMultiByte(codePage, 0, wide.data(), inLength, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

}  // namespace

std::wstring SjisToWide(std::string_view sjis) {
    return ToWide(kShiftJis, sjis);
}
std::string WideToSjis(std::wstring_view wide) {
    return FromWide(kShiftJis, wide);
}
std::wstring Utf8ToWide(std::string_view utf8) {
    return ToWide(CP_UTF8, utf8);
}
std::string WideToUtf8(std::wstring_view wide) {
    return FromWide(CP_UTF8, wide);
}

}  // namespace mascot::win32
