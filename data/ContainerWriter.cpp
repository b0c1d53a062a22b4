/*
 * Lays out a mascot container from settings, images and patterns gathered through chained setters.
 * Build writes "KQ" and the version into a zeroed 36-byte header, then the image directory and its
 * images, then the six-byte prefix, the pattern table and the pattern code. After that it fills in
 * the directory and table offsets, the total length and both checksums. BuiltContainer keeps the
 * bytes together with where each block, image and pattern starts. Its Put, Truncate and Break
 * helpers alter a built container, and the two Rewrite calls recompute the length and checksums
 * over whatever bytes it then holds.
 */
#include "data/ContainerWriter.h"

#include <algorithm>

#include "data/ByteReader.h"
#include "data/ByteWriter.h"
#include "data/ContainerLayout.h"
#include "data/Crc16Bits.h"
#include "data/StringChains.h"

namespace mascot {

using namespace layout;

namespace {

void AppendField(std::vector<uint8_t>& out, std::string_view text, size_t size) {
    // The text is cut to the field's size and padded with zeros. A text of exactly `size` bytes
    // therefore leaves no NUL in the field.
    const size_t used = std::min(text.size(), size);
    out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(used));
    out.insert(out.end(), size - used, 0);
}

// The bitmap file header in front of a DIB: type 1, file size, reserved, bits offset.
void AppendFileHeader(std::vector<uint8_t>& out, std::span<const uint8_t> dib) {
    // A DIB too short to hold its bit count counts as having no colour table.
    const uint16_t bitCount = dib.size() >= kDibBitCount + 2 ? LoadU16(dib.data() + kDibBitCount) : 0;
    // 4 bytes per colour table entry. For example, an 8-bit DIB puts its bits at 14 + 40 + 1024 =
    // 1078.
    const uint32_t tableSize = bitCount == 1 ? 8 : bitCount == 4 ? 64 : bitCount == 8 ? 1024 : 0;
    ByteWriter(out)
        .U16(1)
        .U32(static_cast<uint32_t>(kImgFileHeaderSize + dib.size()))
        .U32(0)
        .U32(kImgFileHeaderSize + kDibHeaderSize + tableSize);
}

}  // namespace

uint32_t BuiltContainer::ImageOffsetField(uint16_t n) const {
    // A position in the whole container. With the directory at 36, the field of image 2 lies at 36
    // + 8 + 8 = 52.
    return directoryOffset + kDirImageOffsets + 4u * n;
}

uint32_t BuiltContainer::PatternOffsetField(uint16_t i) const {
    return tableOffset + kTblPatternOffsets + 4u * i;
}

BuiltContainer& BuiltContainer::PutBytes(uint64_t at, std::span<const uint8_t> data) {
    // Writing past the end grows the bytes with zeros first, so a Put never writes outside them.
    if (bytes.size() < at + data.size())
        bytes.resize(static_cast<size_t>(at + data.size()), 0);
    std::copy(data.begin(), data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return *this;
}

BuiltContainer& BuiltContainer::PutU8(uint64_t at, uint8_t value) {
    return PutBytes(at, std::span(&value, 1));
}

BuiltContainer& BuiltContainer::PutU16(uint64_t at, uint16_t value) {
    uint8_t le[2];
    StoreU16(le, value);
    return PutBytes(at, le);
}

BuiltContainer& BuiltContainer::PutU32(uint64_t at, uint32_t value) {
    uint8_t le[4];
    StoreU32(le, value);
    return PutBytes(at, le);
}

BuiltContainer& BuiltContainer::Truncate(size_t length) {
    // Only shortens. A length at or above the size leaves the bytes as they are.
    if (length < bytes.size())
        bytes.resize(length);
    return *this;
}

BuiltContainer& BuiltContainer::RewriteTotalLength() {
    // Without a full header there is no length field to write, so nothing changes.
    if (bytes.size() >= kHeaderSize)
        PutU32(kTotalLength, static_cast<uint32_t>(bytes.size()));
    return *this;
}

BuiltContainer& BuiltContainer::RewriteChecksums() {
    if (bytes.size() >= kHeaderSize)
        PutU16(kHeaderChecksum, *Crc16Bits(bytes, kHeaderChecksumBits));
    // The table checksum field lies in the prefix, and the count comes from the bytes as they now
    // stand, so a count changed by a Put is used. If Crc16Bits gives no value, the field keeps its
    // old bytes.
    if (tableOffset >= kPrefixSize && bytes.size() >= uint64_t{tableOffset} + kTblFixedSize) {
        const uint16_t count = LoadU16(bytes.data() + tableOffset + kTblPatternCount);
        const auto crc = Crc16Bits(std::span(bytes).subspan(tableOffset), TableChecksumBits(count));
        if (crc)
            PutU16(TableChecksumField(), *crc);
    }
    return *this;
}

BuiltContainer& BuiltContainer::BreakHeaderChecksum() {
    // Flipping the lowest bit always changes the stored value, so the checksum no longer matches.
    if (bytes.size() >= kHeaderSize)
        bytes[kHeaderChecksum] ^= 1;
    return *this;
}

BuiltContainer& BuiltContainer::BreakTableChecksum() {
    // The test keeps the flip inside the bytes when the container was truncated before the table.
    if (tableOffset >= kPrefixSize && TableChecksumField() < bytes.size())
        bytes[TableChecksumField()] ^= 1;
    return *this;
}

ContainerWriter& ContainerWriter::SetVersion(uint16_t version) {
    m_version = version;
    return *this;
}

ContainerWriter& ContainerWriter::SetFrameSize(uint16_t width, uint16_t height) {
    m_frameWidth = width;
    m_frameHeight = height;
    return *this;
}

ContainerWriter& ContainerWriter::SetTitle(std::string_view text) {
    m_title = text;
    return *this;
}

ContainerWriter& ContainerWriter::SetAboutText(std::string_view text) {
    m_about = text;
    return *this;
}

ContainerWriter& ContainerWriter::SetDefaults(uint16_t pattern, uint16_t position) {
    m_defaultPattern = pattern;
    m_defaultPosition = position;
    return *this;
}

ContainerWriter& ContainerWriter::SetMenuColumns(uint16_t length, uint16_t gate) {
    m_menuColumnLength = length;
    m_columnGate = gate;
    return *this;
}

ContainerWriter& ContainerWriter::AddImage(uint16_t x, uint16_t y, std::vector<uint8_t> dib) {
    m_images.push_back(Image{x, y, std::move(dib)});
    return *this;
}

ContainerWriter& ContainerWriter::AddPattern(std::vector<uint8_t> code) {
    m_patterns.push_back(PatternPart{std::nullopt, std::move(code)});
    return *this;
}

ContainerWriter& ContainerWriter::AddNamedPattern(std::string_view name, std::vector<uint8_t> body) {
    m_patterns.push_back(PatternPart{std::string(name), std::move(body)});
    return *this;
}

std::vector<uint8_t> ContainerWriter::NameInstruction(std::string_view name, uint16_t version) {
    std::vector<uint8_t> out{kNameOpcode};
    // The length field always holds the plain name's length, whatever the stored form takes up.
    ByteWriter(out).U16(static_cast<uint16_t>(name.size()));
    const std::span<const uint8_t> plain(reinterpret_cast<const uint8_t*>(name.data()), name.size());
    if (!StringsScrambled(version)) {
        out.insert(out.end(), plain.begin(), plain.end());
    } else if (plain.empty()) {
        // An empty name in a scrambled version is stored as a single 0 byte instead of an encoded
        // chain.
        out.push_back(0);
    } else {
        const std::vector<uint8_t> stored = EncodePatternNameChain(plain);
        out.insert(out.end(), stored.begin(), stored.end());
    }
    return out;
}

void ContainerWriter::WriteDirectory(BuiltContainer& out) const {
    std::vector<uint8_t>& bytes = out.bytes;
    ByteWriter write(bytes);
    // In Build this is 36, straight after the header.
    out.directoryOffset = static_cast<uint32_t>(bytes.size());
    // The trailing 0 fills the directory's fixed part to its 8 bytes.
    write.U16(static_cast<uint16_t>(m_images.size())).U16(m_frameWidth).U16(m_frameHeight).U16(0);
    // Offsets count from the directory's start, past the offset array. Each image takes 18 bytes
    // (x, y and the 14-byte file header) plus its DIB. Two DIBs of 1000 and 500 bytes get offsets
    // 16 and 1034.
    uint32_t next = kDirImageOffsets + 4 * static_cast<uint32_t>(m_images.size());
    for (const Image& image : m_images) {
        write.U32(next);
        next += kImgDib + static_cast<uint32_t>(image.dib.size());
    }
    for (const Image& image : m_images) {
        out.imageStarts.push_back(static_cast<uint32_t>(bytes.size()));
        write.U16(image.x).U16(image.y);
        AppendFileHeader(bytes, image.dib);
        write.Bytes(image.dib);
    }
}

void ContainerWriter::WriteTable(BuiltContainer& out) const {
    std::vector<uint8_t>& bytes = out.bytes;
    ByteWriter write(bytes);
    // The prefix goes before the table's start, so the checksum field ends up 2 bytes before
    // tableOffset, where RewriteChecksums fills it in.
    write.U16(m_menuColumnLength).U16(m_columnGate).U16(0);  // table checksum, written last
    out.tableOffset = static_cast<uint32_t>(bytes.size());
    AppendField(bytes, m_title, kTblTitleSize);
    AppendField(bytes, m_about, kTblAboutSize);
    // The trailing 0 fills the fixed part to 104 bytes, where the offset array begins.
    write.U16(static_cast<uint16_t>(m_patterns.size())).U16(m_defaultPattern).U16(m_defaultPosition).U16(0);
    std::vector<std::vector<uint8_t>> codes;
    for (const PatternPart& pattern : m_patterns) {
        // Every code is assembled first, because a pattern's offset depends on the sizes of the
        // named codes before it.
        std::vector<uint8_t> code =
            pattern.name ? NameInstruction(*pattern.name, m_version) : std::vector<uint8_t>{};
        code.insert(code.end(), pattern.code.begin(), pattern.code.end());
        codes.push_back(std::move(code));
    }
    // Pattern offsets count from the table's start and begin right after the offset array.
    uint32_t next = kTblPatternOffsets + 4 * static_cast<uint32_t>(codes.size());
    for (const auto& code : codes) {
        write.U32(next);
        next += static_cast<uint32_t>(code.size());
    }
    for (const auto& code : codes) {
        out.patternStarts.push_back(static_cast<uint32_t>(bytes.size()));
        bytes.insert(bytes.end(), code.begin(), code.end());
    }
}

BuiltContainer ContainerWriter::Build() const {
    BuiltContainer out;
    out.bytes = {'K', 'Q'};
    ByteWriter(out.bytes).U16(m_version);
    // Pads the header with zeros. Its offset, length and checksum fields are filled in once the
    // blocks exist.
    out.bytes.resize(kHeaderSize, 0);
    WriteDirectory(out);
    WriteTable(out);
    // The offsets are written only now, because they are known only after both blocks are laid
    // out.
    out.PutU32(kDirectoryOffset, out.directoryOffset);
    out.PutU32(kTableOffset, out.tableOffset);
    out.RewriteTotalLength();
    // Both checksums are computed over the finished bytes.
    out.RewriteChecksums();
    return out;
}

}  // namespace mascot
