// Shift-JIS (code page 932) to and from UTF-8 through iconv, for the places where a person reads
// or writes a mascot's texts: the tools' output and input, the POSIX desktop's titles, menus and
// dialogs, and test messages.
#pragma once

#include <optional>
#include <string>

namespace mascot {

// Converts Shift-JIS bytes to UTF-8. Nothing when a byte sequence is not valid Shift-JIS.
std::optional<std::string> TrySjisToUtf8(const std::string& sjis);
// Converts UTF-8 to Shift-JIS. Nothing when a character has no Shift-JIS form.
std::optional<std::string> TryUtf8ToSjis(const std::string& utf8);

// For display: invalid bytes become "\xNN" escapes instead of failing.
std::string SjisToUtf8Lossy(const std::string& sjis);

// For showing on a desktop: a byte that starts no Shift-JIS character shows as "・" (U+30FB), the
// mark the platform's own conversion puts there.
std::string SjisToUtf8Shown(const std::string& sjis);
// For handing text a person typed back as Shift-JIS: a character without a Shift-JIS form (or a
// byte that is not UTF-8) becomes "?", as the platform's own conversion gives it.
std::string Utf8ToSjisBestFit(const std::string& utf8);

}  // namespace mascot
