// kqtool dump: every field of a container, as a person reads it.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "data/ContainerLayout.h"
#include "data/MascotData.h"
#include "backends/posix/Sjis.h"
#include "tools/common/BinaryFile.h"
#include "tools/kqtool/Command.h"
#include "tools/kqtool/Options.h"

namespace mascot::kqtool {
namespace {

// Usage text carried by kDump; its exit-status lines match RunDump, which returns kExitOk once the
// file is read, even when parts are outside, and kExitFailure when it cannot be read.
const char kUsage[] =
    "usage: kqtool dump FILE\n"
    "\n"
    "Prints the fields of a mascot container: header, both checksums (stored and computed),\n"
    "frame size, each frame image, title and about text (as UTF-8), defaults, the menu column\n"
    "length and each pattern with its name. Parts that lie outside the container are shown as\n"
    "\"(outside)\"; 'kqtool check' says what is wrong with them.\n"
    "\n"
    "Exit status: 0 when the file was read, 2 when it could not be read.\n";

// Converts the Shift-JIS bytes to UTF-8 first and escapes afterwards, so a field prints on one
// line between quotes: the bytes a"b plus a newline come out as "a\"b\n".
std::string Quoted(std::string_view sjis) {
    std::string out = "\"";
    // Escaping after the conversion is sound because every byte of a multibyte UTF-8 sequence is
    // 0x80 or above, so none can be mistaken for a quote, backslash, CR or LF.
    for (char c : SjisToUtf8Lossy(std::string(sjis))) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out + "\"";
}

// Prints any arithmetic field the data accessors return as an optional: an empty optional, meaning
// the field could not be read inside the container, prints "(outside)" instead of a number.
template <typename T>
std::string Field(const std::optional<T>& value) {
    return value ? std::to_string(*value) : "(outside)";
}

// Fixed four hex digits: 0x1A prints as "0x001A". The 8-byte buffer holds "0x", four digits and
// the NUL.
std::string Hex16(const std::optional<uint16_t>& value) {
    if (!value)
        return "(outside)";
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", *value);
    return text;
}

// A match needs both sides present and equal, so a missing stored or computed value always reads
// as a mismatch, e.g. "stored 0x1234, computed (outside) (mismatch)".
std::string Checksum(const std::optional<uint16_t>& stored, const std::optional<uint16_t>& computed) {
    const bool match = stored && computed && *stored == *computed;
    return "stored " + Hex16(stored) + ", computed " + Hex16(computed) + (match ? " (match)" : " (mismatch)");
}

// Prints the header fields one per line, in a fixed order; each unreadable field still gets its
// line.
void DumpHeader(const MascotData& data) {
    std::printf("magic: %s\n", data.HasMagic() ? "KQ" : "(not KQ)");
    // The scrambled/plain note follows the version only when the version itself could be read;
    // otherwise nothing is appended after "(outside)".
    std::printf(
        "version: %s%s\n", Field(data.Version()).c_str(),
        data.Version() ? (data.StringsScrambled() ? " (names and strings scrambled)" : " (plain)") : "");
    std::printf("directory offset: %s\n", Field(data.DirectoryOffset()).c_str());
    std::printf("table offset: %s\n", Field(data.TableOffset()).c_str());
    std::printf("total length: %s\n", Field(data.TotalLength()).c_str());
    std::printf("header checksum: %s\n",
                Checksum(data.StoredHeaderChecksum(), data.ComputedHeaderChecksum()).c_str());
    std::printf("table checksum: %s\n",
                Checksum(data.StoredTableChecksum(), data.ComputedTableChecksum()).c_str());
}

// One line per index up to ImageCount, whether or not that image can be read, so the printed count
// and the lines below it always agree.
void DumpImages(const ImageDirectory& directory) {
    std::printf("frame size: %u x %u\n", directory.FrameWidth(), directory.FrameHeight());
    std::printf("images: %u\n", directory.ImageCount());
    for (uint16_t n = 0; n < directory.ImageCount(); ++n) {
        const auto offset = directory.ImageOffsets().Entry(n);
        const auto image = directory.Image(n);
        // Either lookup failing gives a short line. A readable offset whose image cannot be read
        // still shows that offset's number, because Field prints whatever the offset holds.
        if (!offset || !image) {
            std::printf("  image %u: offset %s (outside)\n", n, Field(offset).c_str());
            continue;
        }
        std::printf("  image %u: offset %u, at (%u, %u), %d x %d, %u bpp, compression %u, palette %u%s\n", n,
                    *offset, image->X(), image->Y(), image->Width(), image->Height(), image->BitCount(),
                    image->Compression(), image->ColourTableEntries(),
                    image->IsPackedMask() ? ", packed mask" : "");
    }
}

void DumpTable(const PatternTable& table) {
    const auto title = table.Title();
    const auto about = table.AboutText();
    std::printf("title: %s\n", title ? Quoted(*title).c_str() : "(no NUL in its field)");
    std::printf("about: %s\n", about ? Quoted(*about).c_str() : "(no NUL in its field)");
    std::printf("default pattern: %u\n", table.DefaultPattern());
    std::printf("default position: %u\n", table.DefaultPosition());
    // The effective column length is printed together with the stored value and the gate it was
    // derived with; either of those may print "(outside)" while the effective length still prints.
    std::printf("menu column length: %u (stored %s, gate %s)\n", table.MenuColumnLength(),
                Field(table.StoredMenuColumnLength()).c_str(), Field(table.ColumnGate()).c_str());
    std::printf("patterns: %u\n", table.PatternCount());
    // Same scheme as the images: one line per index up to PatternCount, with the offset and the
    // pattern each looked up by that index.
    for (uint16_t i = 0; i < table.PatternCount(); ++i) {
        const auto offset = table.PatternOffsets().Entry(i);
        const auto pattern = table.PatternAt(i);
        if (!offset || !pattern) {
            std::printf("  pattern %u: offset %s (outside)\n", i, Field(offset).c_str());
            continue;
        }
        // A pattern that was found but whose name cannot be read is reported as "(unreadable)",
        // not "(outside)".
        const auto name = pattern->Name();
        std::printf("  pattern %u: offset %u, name %s\n", i, *offset,
                    name ? Quoted(*name).c_str() : "(unreadable)");
    }
}

// Declared ahead so kDump can name RunDump, and RunDump can pass kDump to WantsHelp and
// UsageError.
int RunDump(std::span<const std::string> args);

const Command kDump{"dump", "print the fields of a mascot container", kUsage, RunDump};

int RunDump(std::span<const std::string> args) {
    if (WantsHelp(kDump, args))
        return kExitOk;
    // Exactly one FILE and no options; anything else goes to UsageError with ParseOnlyFile's
    // message.
    const auto path = ParseOnlyFile(args);
    if (!path)
        return UsageError(kDump, path.Error());
    const auto bytes = ReadBinaryFile(*path);
    if (!bytes) {
        std::fprintf(stderr, "kqtool dump: cannot read %s\n", bytes.Error().c_str());
        return kExitFailure;
    }
    // MascotData is built from the bytes whatever they hold. A damaged container is dumped part by
    // part, each missing part reported in place, instead of being rejected as a whole.
    const MascotData data(*bytes);
    std::printf("file: %s\n", path->c_str());
    std::printf("size: %zu\n", bytes->size());
    DumpHeader(data);
    // The directory and the table are dumped independently, so a table can still print when the
    // image directory is outside.
    if (const auto& directory = data.Directory())
        DumpImages(*directory);
    else
        std::printf("image directory: (outside)\n");
    if (const auto& table = data.Table())
        DumpTable(*table);
    else
        std::printf("pattern table: (outside)\n");
    return kExitOk;
}

}  // namespace

// Registers the command under the name dump.
KQTOOL_COMMAND(dump, kDump);

}  // namespace mascot::kqtool
