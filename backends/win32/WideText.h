// Text between the core's byte strings and the wide strings of the Windows API. The core keeps
// Japanese texts as Shift-JIS bytes; they go through code page 932 explicitly, never through the
// system's ANSI code page, so they show correctly whatever that is (Wine's default is 1252).
// File paths are UTF-8 in this backend: every byte of a UTF-8 sequence past the first is 0x80 or
// above, so a path is never cut inside a character at a byte that looks like a backslash, as a
// Shift-JIS path can be.
#pragma once

#include <string>
#include <string_view>

namespace mascot::win32 {

// Shift-JIS bytes to UTF-16; a byte sequence the code page does not define becomes U+30FB or
// U+FFFD, as the platform decides. Stops at nothing: an embedded zero byte is kept.
std::wstring SjisToWide(std::string_view sjis);
// UTF-16 to Shift-JIS bytes; a character the code page lacks becomes the platform's default
// character ("?").
std::string WideToSjis(std::wstring_view wide);
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

}  // namespace mascot::win32
