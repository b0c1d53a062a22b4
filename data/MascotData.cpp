/*
 * Locates the image directory and the pattern table from header offsets when the view is built,
 * then answers every query through them or from the header bytes. Each accessor returns nothing
 * when its block or the header is missing, via the Through helper, so callers never touch a block
 * that failed to lie inside. IsUsable combines these into the one test a source must pass before
 * the program starts.
 */
#include "data/MascotData.h"

#include <functional>

#include "data/ByteReader.h"
#include "data/ContainerLayout.h"
#include "data/Crc16Bits.h"
#include "data/StringChains.h"

namespace mascot {

using namespace layout;

namespace {

// `read` applied to a block, or nothing when the block is not there (`read` may itself answer
// nothing).
template <typename T, typename Block, typename Read>
std::optional<T> Through(const std::optional<Block>& block, Read read) {
    if (!block)
        return std::nullopt;
    // std::invoke accepts both member-function pointers and lambdas, so accessors can pass either.
    return std::invoke(read, *block);
}

}  // namespace

MascotData::MascotData(std::span<const uint8_t> bytes) : m_bytes(bytes) {
    // Too short for the header: both blocks stay empty, so IsUsable is false and every block query
    // answers nothing.
    if (bytes.size() < kHeaderSize)
        return;
    const uint16_t version = LoadU16(bytes.data() + kVersion);
    m_directory = ImageDirectory::At(bytes, LoadU32(bytes.data() + kDirectoryOffset));
    // The version word is passed to the table's reader along with its offset.
    m_table = PatternTable::At(bytes, LoadU32(bytes.data() + kTableOffset), version);
}

std::optional<uint16_t> MascotData::HeaderU16(uint32_t offset) const {
    // The whole header must fit, so any field offset inside it can be loaded without a further
    // check.
    if (m_bytes.size() < kHeaderSize)
        return std::nullopt;
    return LoadU16(m_bytes.data() + offset);
}

std::optional<uint32_t> MascotData::HeaderU32(uint32_t offset) const {
    if (m_bytes.size() < kHeaderSize)
        return std::nullopt;
    return LoadU32(m_bytes.data() + offset);
}

bool MascotData::HasMagic() const {
    // Reads the bytes directly, so it works even when the container is shorter than the header.
    return m_bytes.size() >= 2 && m_bytes[0] == 'K' && m_bytes[1] == 'Q';
}

std::optional<uint16_t> MascotData::Version() const {
    return HeaderU16(kVersion);
}
std::optional<uint32_t> MascotData::DirectoryOffset() const {
    return HeaderU32(kDirectoryOffset);
}
std::optional<uint32_t> MascotData::TableOffset() const {
    return HeaderU32(kTableOffset);
}
std::optional<uint32_t> MascotData::TotalLength() const {
    return HeaderU32(kTotalLength);
}
std::optional<uint16_t> MascotData::StoredHeaderChecksum() const {
    return HeaderU16(kHeaderChecksum);
}

std::optional<uint16_t> MascotData::StoredTableChecksum() const {
    return Through<uint16_t>(m_table, &PatternTable::StoredChecksum);
}

std::optional<uint16_t> MascotData::ComputedHeaderChecksum() const {
    return Crc16Bits(m_bytes, kHeaderChecksumBits);
}

std::optional<uint16_t> MascotData::ComputedTableChecksum() const {
    return Through<uint16_t>(m_table, &PatternTable::ComputedChecksum);
}

bool MascotData::StringsScrambled() const {
    return mascot::StringsScrambled(Version().value_or(0));
}

std::optional<uint16_t> MascotData::FrameWidth() const {
    return Through<uint16_t>(m_directory, &ImageDirectory::FrameWidth);
}

std::optional<uint16_t> MascotData::FrameHeight() const {
    return Through<uint16_t>(m_directory, &ImageDirectory::FrameHeight);
}

std::optional<FrameImage> MascotData::Image(uint16_t n) const {
    // The lambda captures n, since Through passes only the block.
    return Through<FrameImage>(m_directory, [n](const ImageDirectory& d) { return d.Image(n); });
}

std::optional<std::string_view> MascotData::Title() const {
    return Through<std::string_view>(m_table, &PatternTable::Title);
}

std::optional<std::string_view> MascotData::AboutText() const {
    return Through<std::string_view>(m_table, &PatternTable::AboutText);
}

std::optional<uint16_t> MascotData::PatternCount() const {
    return Through<uint16_t>(m_table, &PatternTable::PatternCount);
}

std::optional<std::span<const uint8_t>> MascotData::PatternCode(uint16_t i) const {
    return Through<std::span<const uint8_t>>(m_table,
                                             [i](const PatternTable& t) { return t.PatternCode(i); });
}

std::optional<std::string> MascotData::PatternName(uint16_t i) const {
    return Through<std::string>(m_table, [i](const PatternTable& t) { return t.PatternName(i); });
}

uint16_t MascotData::MenuColumnLength() const {
    return Through<uint16_t>(m_table, &PatternTable::MenuColumnLength).value_or(0);
}

bool MascotData::IsUsable() const {
    // The directory must also keep its frame within kMaxFrameSide on each side; larger sides make
    // the source unusable even when both blocks are present.
    return m_directory && m_table && m_directory->FrameWidth() <= layout::kMaxFrameSide &&
           m_directory->FrameHeight() <= layout::kMaxFrameSide;
}

}  // namespace mascot
