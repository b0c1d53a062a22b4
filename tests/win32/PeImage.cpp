/*
 * Reads just enough of a PE image for the tests: the machine, magic, subsystem, imported module
 * names, a resource found by type and id, and the fields of a version resource. ReadLayout reads
 * the headers and section table once, and FileOffset maps each RVA through that table to a file
 * position. Every read goes through ByteReader; most fall back to the value given to ValueOr, so a
 * bad image yields zeros or nullopt rather than an error. Resources are found by walking the
 * three-level directory: type, then id, then the first language.
 */
#include "PeImage.h"

#include "data/ByteReader.h"

namespace mascot::petest {
namespace {

// One section header entry: the virtual address at +12, the size at +16 and the file offset at +20
// of its 40 bytes.
struct Section {
    uint32_t rva = 0;
    uint32_t size = 0;
    uint32_t fileOffset = 0;
};

struct Layout {
    PeInfo info;
    std::vector<Section> sections;
    uint32_t importRva = 0;
    uint32_t resourceRva = 0;
};

std::optional<Layout> ReadLayout(std::span<const uint8_t> image) {
    ByteReader r(image);
    // Offset 0x3C holds the position of the signature; a failed read gives 0, which is then
    // checked like any other position.
    const uint32_t pe = r.U32At(0x3C).ValueOr(0);
    if (r.U32At(pe).ValueOr(0) != 0x00004550)  // "PE\0\0"
        return std::nullopt;
    Layout out;
    out.info.machine = r.U16At(pe + 4).ValueOr(0);
    const uint16_t sectionCount = r.U16At(pe + 6).ValueOr(0);
    const uint16_t optionalSize = r.U16At(pe + 20).ValueOr(0);
    // The optional header starts 24 bytes past the signature: 4 signature bytes plus the 20-byte
    // file header.
    const uint32_t opt = pe + 24;
    out.info.magic = r.U16At(opt).ValueOr(0);
    out.info.subsystem = r.U16At(opt + 68).ValueOr(0);
    // The data directories sit 112 bytes into the optional header when its magic is 0x20B, and 96
    // bytes in otherwise.
    const uint32_t dirs = opt + (out.info.magic == 0x20B ? 112 : 96);
    // Directory entries are 8 bytes each, so +8 is the import entry and +16 the resource entry;
    // only their RVAs are kept.
    out.importRva = r.U32At(dirs + 8).ValueOr(0);
    out.resourceRva = r.U32At(dirs + 16).ValueOr(0);
    // The section table follows the optional header at its declared size rather than at a fixed
    // position.
    for (uint32_t i = 0, at = opt + optionalSize; i < sectionCount; ++i, at += 40)
        out.sections.push_back(
            Section{r.U32At(at + 12).ValueOr(0), r.U32At(at + 16).ValueOr(0), r.U32At(at + 20).ValueOr(0)});
    return out;
}

// Linear search over the sections. The subtraction before the size check avoids overflow at high
// RVAs. For example, RVA 0x2010 in a section at 0x2000 with size 0x200 and file offset 0x400 maps
// to 0x410.
std::optional<uint32_t> FileOffset(const Layout& layout, uint32_t rva) {
    for (const Section& s : layout.sections)
        if (rva >= s.rva && rva - s.rva < s.size)
            return s.fileOffset + (rva - s.rva);
    return std::nullopt;
}

// Stops at a zero byte, at a read that fails or after 260 characters, whichever comes first.
std::string AsciiAt(ByteReader r, uint32_t at) {
    std::string text;
    for (auto c = r.U8At(at); c && *c != 0 && text.size() < 260; c = r.U8At(++at))
        text.push_back(static_cast<char>(*c));
    return text;
}

// The resource directory's entry that matches `name` (a string) or `id`, as the offset its
// entry points at (directory or data), relative to the resource section.
std::optional<uint32_t> FindEntry(ByteReader rsrc, uint32_t dir, const std::string* name, uint16_t id) {
    // The named entries come first, then the numbered ones, each 8 bytes starting 16 bytes into
    // the directory.
    const uint16_t named = rsrc.U16At(dir + 12).ValueOr(0);
    const uint16_t numbered = rsrc.U16At(dir + 14).ValueOr(0);
    for (uint32_t i = 0; i < uint32_t{named} + numbered; ++i) {
        const uint32_t entry = dir + 16 + i * 8;
        const uint32_t key = rsrc.U32At(entry).ValueOr(0);
        const uint32_t target = rsrc.U32At(entry + 4).ValueOr(0);
        bool match = false;
        // A set high bit marks the key as the offset of a length-prefixed UTF-16 name, which is
        // compared after keeping the low byte of each unit. A name lookup only matches named
        // entries, and an id lookup only matches numbered ones.
        if (name && (key & 0x80000000u)) {
            const uint32_t at = key & 0x7FFFFFFFu;
            const uint16_t length = rsrc.U16At(at).ValueOr(0);
            std::string text;
            for (uint16_t k = 0; k < length; ++k)
                text.push_back(static_cast<char>(rsrc.U16At(at + 2 + 2u * k).ValueOr(0)));
            match = text == *name;
        } else if (!name && !(key & 0x80000000u)) {
            match = key == id;
        }
        if (match)
            return target;
    }
    return std::nullopt;
}

}  // namespace

std::optional<PeInfo> ReadPeInfo(std::span<const uint8_t> image) {
    auto layout = ReadLayout(image);
    if (!layout)
        return std::nullopt;
    ByteReader r(image);
    const auto table = FileOffset(*layout, layout->importRva);
    // Import descriptors are 20 bytes with the name RVA at +12, and a zero name ends the table.
    // When the import RVA maps to no section, the loop does not run; names that map to no section
    // are skipped.
    for (uint32_t at = table.value_or(0); table; at += 20) {
        const uint32_t nameRva = r.U32At(at + 12).ValueOr(0);
        if (nameRva == 0)
            break;
        if (const auto name = FileOffset(*layout, nameRva))
            layout->info.imports.push_back(AsciiAt(r, *name));
    }
    return layout->info;
}

std::optional<std::span<const uint8_t>> FindPeResource(std::span<const uint8_t> image,
                                                       const std::string& type, uint16_t id) {
    auto layout = ReadLayout(image);
    const auto base = layout ? FileOffset(*layout, layout->resourceRva) : std::nullopt;
    if (!base)
        return std::nullopt;
    const auto tail = ByteReader(image).TailAt(*base);
    if (!tail)
        return std::nullopt;
    ByteReader rsrc(*tail);
    // A type written as "#N" is looked up as the numeric id N, and any other type as a name.
    const bool numericType = type.starts_with("#");
    const uint16_t typeId = numericType ? static_cast<uint16_t>(std::stoul(type.substr(1))) : 0;
    auto level1 = FindEntry(rsrc, 0, numericType ? nullptr : &type, typeId);
    // The high bit on a target marks a subdirectory, and both the type level and the id level must
    // lead to one.
    if (!level1 || !(*level1 & 0x80000000u))
        return std::nullopt;
    auto level2 = FindEntry(rsrc, *level1 & 0x7FFFFFFFu, nullptr, id);
    if (!level2 || !(*level2 & 0x80000000u))
        return std::nullopt;
    // The first language.
    const uint32_t langDir = *level2 & 0x7FFFFFFFu;
    // This reads the target of the first entry in the language directory. The fallback has the
    // high bit set, so a failed read is refused like a subdirectory.
    const uint32_t dataEntry = rsrc.U32At(langDir + 16 + 4).ValueOr(0x80000000u);
    if (dataEntry & 0x80000000u)
        return std::nullopt;
    // The data entry's RVA is relative to the image, not the resource section, so it is mapped
    // through the section table again.
    const uint32_t dataRva = rsrc.U32At(dataEntry).ValueOr(0);
    const uint32_t size = rsrc.U32At(dataEntry + 4).ValueOr(0);
    const auto at = FileOffset(*layout, dataRva);
    if (!at)
        return std::nullopt;
    return ByteReader(image).BytesAt(*at, size).ToOptional();
}

namespace {

// One block of a version resource: a length, the value's length, a type, a zero-ended UTF-16
// key, the value and the child blocks, each starting on a four-byte boundary.
struct VersionBlock {
    std::string key;
    std::span<const uint8_t> value;
    std::span<const uint8_t> children;
};

// Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
uint32_t Aligned(uint32_t at) {
    return (at + 3) & ~3u;
}

// The 6-byte header is read first. The key runs from offset 6 to its zero unit and must end inside
// the block's length.
std::optional<VersionBlock> ReadVersionBlock(std::span<const uint8_t> bytes) {
    ByteReader r(bytes);
    const uint16_t length = r.U16At(0).ValueOr(0);
    const uint16_t valueLength = r.U16At(2).ValueOr(0);
    const uint16_t type = r.U16At(4).ValueOr(0);
    if (length < 6 || length > bytes.size())
        return std::nullopt;
    VersionBlock block;
    uint32_t at = 6;
    for (;; at += 2) {
        const auto c = r.U16At(at);
        if (!c || at + 2 > length)
            return std::nullopt;
        if (*c == 0)
            break;
        block.key.push_back(static_cast<char>(*c));
    }
    // With the key VS_VERSION_INFO (15 units), the zero unit sits at 36, so the value starts at
    // Aligned(38) = 40.
    at = Aligned(at + 2);
    // A text value's length counts UTF-16 units, a binary one's bytes.
    const uint32_t valueBytes = type == 1 ? 2u * valueLength : valueLength;
    const auto value = r.BytesAt(at, valueBytes);
    if (!value || at + valueBytes > length)
        return std::nullopt;
    block.value = *value;
    // Clamped to the block's length, so a value that fills the block leaves an empty child list
    // instead of an out-of-range start.
    const uint32_t childrenAt = std::min<uint32_t>(Aligned(at + valueBytes), length);
    block.children = bytes.subspan(childrenAt, length - childrenAt);
    return block;
}

// Calls `visit` on each block in `bytes`; false when one does not fit.
template <typename Visit>
bool ForEachVersionBlock(std::span<const uint8_t> bytes, Visit visit) {
    while (!bytes.empty()) {
        const auto block = ReadVersionBlock(bytes);
        if (!block || !visit(*block))
            return false;
        // The next sibling starts at the aligned length, clamped to what is left, so a last block
        // without padding ends the loop.
        const size_t next = std::min<size_t>(Aligned(ByteReader(bytes).U16At(0).ValueOr(0)), bytes.size());
        bytes = bytes.subspan(next);
    }
    return true;
}

std::string NarrowText(std::span<const uint8_t> utf16) {
    std::string text;
    for (size_t i = 0; i + 1 < utf16.size(); i += 2) {
        const uint16_t c = LoadU16(utf16.data() + i);
        if (c == 0)
            break;
        // Keeps only the low byte of each UTF-16 unit.
        text.push_back(static_cast<char>(c & 0xFF));
    }
    return text;
}

}  // namespace

std::optional<VersionInfo> ReadVersionInfo(std::span<const uint8_t> resource) {
    const auto root = ReadVersionBlock(resource);
    // The fixed part must hold at least 52 bytes and start with the expected signature.
    if (!root || root->key != "VS_VERSION_INFO" || root->value.size() < 52)
        return std::nullopt;
    ByteReader fixed(root->value);
    if (fixed.U32At(0).ValueOr(0) != 0xFEEF04BDu)
        return std::nullopt;
    VersionInfo info;
    const uint32_t ms = fixed.U32At(8).ValueOr(0);
    const uint32_t ls = fixed.U32At(12).ValueOr(0);
    info.fileVersion = std::to_string(ms >> 16) + "." + std::to_string(ms & 0xFFFF) + "." +
                       std::to_string(ls >> 16) + "." + std::to_string(ls & 0xFFFF);
    // Walks StringFileInfo, then its tables, then their entries, storing each entry under
    // "table/key". Other top-level children are skipped.
    const bool fits = ForEachVersionBlock(root->children, [&](const VersionBlock& part) {
        if (part.key != "StringFileInfo")
            return true;
        return ForEachVersionBlock(part.children, [&](const VersionBlock& table) {
            return ForEachVersionBlock(table.children, [&](const VersionBlock& entry) {
                info.strings[table.key + "/" + entry.key] = NarrowText(entry.value);
                return true;
            });
        });
    });
    // A block that does not fit at any level refuses the whole resource, even when some strings
    // were already read.
    if (!fits)
        return std::nullopt;
    return info;
}

}  // namespace mascot::petest
