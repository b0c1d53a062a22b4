/*
 * Tests the three profile-text helpers, each against a table of cases with SCOPED_TRACE naming the
 * failing one. ProfileLookup finds a value by section and key. ProfileWrite returns the whole new
 * file text with one key set. ProfileParseInt turns a value into an int32_t. Lookup and write
 * agree on what opens a section: a closed bracket matched without case, taking the first such
 * section only. Both also look past a UTF-8 byte order mark and end lines at LF, CRLF or a lone
 * CR.
 */
#include <gtest/gtest.h>

#include "data/ProfileText.h"

namespace mascot {
namespace {

// The cases show that names match without case and that spaces around key and value are trimmed.
// Quotes around a value are removed. "Empty=" gives an empty string, not nothing. Only the first
// matching section is read, so Pattern=9 under the second [Mascot-ABC] is never found.
TEST(ProfileTextTest, LookupMatchesSectionsAndKeysWithoutCase) {
    const std::string text =
        "; settings\r\n"
        "[Other]\r\n"
        "Position=5\r\n"
        "[mascot-abc]\r\n"
        "  position = 42  \r\n"
        "Quoted=\"7\"\r\n"
        "Empty=\r\n"
        "NoEquals\r\n"
        ";Pattern=3\r\n"
        "[Mascot-ABC]\r\n"
        "Pattern=9\r\n";
    struct Case {
        const char* section;
        const char* key;
        // std::nullopt means the key must not be found, which a test tells apart from an empty
        // string.
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"Mascot-ABC", "Position", "42"},
        {"MASCOT-ABC", "POSITION", "42"},
        {"Other", "position", "5"},
        {"Mascot-ABC", "Quoted", "7"},
        {"Mascot-ABC", "Empty", ""},
        {"Mascot-ABC", "NoEquals", std::nullopt},
        {"Mascot-ABC", "Pattern", std::nullopt},  // a comment, and the second section never counts
        {"Mascot-XYZ", "Position", std::nullopt},
        {"Mascot-ABC", "Missing", std::nullopt},
    };
    for (const Case& c : cases) {
        // A failure is labelled with section and key, for example "Mascot-ABC/Pattern".
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ProfileLookup(text, c.section, c.key), c.value);
    }
}

// Files edited by hand, read as the platform's profile reader reads them.
TEST(ProfileTextTest, LookupReadsFilesAsThePlatformsReaderDoes) {
    struct Case {
        const char* what;
        const char* text;
        std::optional<std::string> value;  // of Position in [Mascot-T]
    };
    // Only a matching pair of single or double marks around the value is stripped; a lone mark or
    // a mismatched pair comes back as written. A bracket without its closing mark neither opens a
    // section nor ends the one before it.
    const Case cases[] = {
        {"a UTF-8 byte order mark before the first section", "\xEF\xBB\xBF[Mascot-T]\r\nPosition=4\r\n", "4"},
        {"lines that end in a lone CR", "[Other]\rPosition=1\r[Mascot-T]\rPosition=5\r", "5"},
        {"a lone CR inside a section's lines", "[Mascot-T]\nX=1\rPosition=6\n", "6"},
        {"an unclosed bracket opens no section", "[Mascot-T\nPosition=7\n", std::nullopt},
        {"an unclosed bracket ends no section", "[Mascot-T]\n[Other\nPosition=8\n", "8"},
        {"single quotation marks", "[Mascot-T]\nPosition='9'\n", "9"},
        {"double quotation marks", "[Mascot-T]\nPosition=\"10\"\n", "10"},
        {"marks that do not match stay", "[Mascot-T]\nPosition='11\"\n", "'11\""},
        {"one mark alone stays", "[Mascot-T]\nPosition='\n", "'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ProfileLookup(c.text, "Mascot-T", "Position"), c.value);
    }
}

// before is std::nullopt for a missing file, and after is the complete expected text. An existing
// key keeps its own spelling and only its value changes. A new key goes after the section's last
// entry, ahead of blank lines. A missing section is appended at the end. With no text to follow,
// CRLF endings are written.
TEST(ProfileTextTest, WriteChangesOneLineAndKeepsEverythingElse) {
    struct Case {
        const char* name;
        std::optional<std::string> before;
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    };
    const Case cases[] = {
        {"no file", std::nullopt, "Mascot-A", "TopMost", "0", "[Mascot-A]\r\nTopMost=0\r\n"},
        {"empty file", std::string(), "Mascot-A", "TopMost", "1", "[Mascot-A]\r\nTopMost=1\r\n"},
        {"replace keeps spelling and neighbours", "; c\n[mascot-a]\nposition=1\nX=2\n\n[B]\nY=3\n",
         "Mascot-A", "Position", "-17", "; c\n[mascot-a]\nposition=-17\nX=2\n\n[B]\nY=3\n"},
        {"new key after the last entry, before blank lines", "[A]\r\nX=1\r\n\r\n[B]\r\nY=2\r\n", "A", "Z",
         "5", "[A]\r\nX=1\r\nZ=5\r\n\r\n[B]\r\nY=2\r\n"},
        {"new key in an empty section", "[A]\n[B]\nY=2\n", "A", "Z", "5", "[A]\nZ=5\n[B]\nY=2\n"},
        {"new section after a last line without ending", "[B]\nY=2", "A", "Z", "5", "[B]\nY=2\n[A]\nZ=5\n"},
        {"new key after a last line without ending", "[A]\nX=1", "A", "Z", "5", "[A]\nX=1\nZ=5\n"},
        // A lone CR ends a line as LF does: the new key starts a line of its own after it.
        {"new key after a last line ending in a lone CR", "[A]\nX=1\r", "A", "Z", "5", "[A]\nX=1\rZ=5\n"},
        {"lines that end in a lone CR keep it", "[A]\rX=1\r[B]\r", "A", "Z", "5", "[A]\rX=1\rZ=5\r[B]\r"},
        {"a byte order mark stays and its section is found", "\xEF\xBB\xBF[A]\r\nX=1\r\n", "A", "X", "2",
         "\xEF\xBB\xBF[A]\r\nX=2\r\n"},
        {"an unclosed bracket is no section", "[A\nX=1\n", "A", "X", "2", "[A\nX=1\n[A]\nX=2\n"},
        {"comments and other sections untouched", "[A]\n;note\nX=1\n[a]\nX=9\n", "A", "X", "2",
         "[A]\n;note\nX=2\n[a]\nX=9\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProfileWrite(c.before, c.section, c.key, c.value), c.after);
    }
}

// Cases show leading spaces and tabs are skipped, then an optional sign, then digits up to the
// first non-digit. No digit at all gives 0. The result wraps modulo 2^32, so 4294967295 becomes -1
// and 4294967296 becomes 0.
TEST(ProfileTextTest, ParsesIntegersAsTheProfileReaderDoes) {
    struct Case {
        const char* text;
        int32_t value;
    };
    const Case cases[] = {
        {"90", 90},
        {"  \t12", 12},
        {"-3", -3},
        {"+8", 8},
        {"12abc", 12},
        {"abc", 0},
        {"-", 0},
        {"1 2", 1},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"4294967295", -1},  // wraps modulo 2^32
        {"4294967296", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ProfileParseInt(c.text), c.value);
    }
}

}  // namespace
}  // namespace mascot
