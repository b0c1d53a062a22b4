/*
 * Reads a pattern table from a container span that it keeps by reference, together with the
 * table's offset and the container version. At bounds-checks only the fixed part and reads the
 * pattern count and the two defaults from it. The title and about fields, the patterns and the
 * checksum are sliced from the container on demand. The menu column length, column gate and stored
 * checksum are words read at fixed distances before the table's offset. Callers must keep the
 * container alive as long as the table and anything it returns.
 */
#include "data/PatternTable.h"

#include <algorithm>

#include "data/ByteReader.h"
#include "data/ContainerLayout.h"
#include "data/Crc16Bits.h"

namespace mascot {

using namespace layout;

namespace {

// The result views the field's own bytes. A field with no NUL gives nothing rather than reading
// past its end.
std::optional<std::string_view> UpToNul(std::span<const uint8_t> field) {
    const auto nul = std::find(field.begin(), field.end(), uint8_t{0});
    if (nul == field.end())
        return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(field.data()),
                            static_cast<size_t>(nul - field.begin()));
}

}  // namespace

std::optional<PatternTable> PatternTable::At(std::span<const uint8_t> container, uint64_t offset,
                                             uint16_t version) {
    // Only the fixed part is bounds-checked here. Each pattern's offset is checked when Target is
    // asked for it.
    auto fixed = ByteReader(container).BytesAt(offset, kTblFixedSize);
    if (!fixed)
        return std::nullopt;
    PatternTable table;
    table.m_container = container;
    table.m_offset = offset;
    table.m_version = version;
    // The pattern count comes from the fixed part. The offsets themselves are read later, relative
    // to the table's start.
    table.m_patterns =
        OffsetTable(container, offset, kTblPatternOffsets, LoadU16(fixed->data() + kTblPatternCount));
    table.m_defaultPattern = LoadU16(fixed->data() + kTblDefaultPattern);
    table.m_defaultPosition = LoadU16(fixed->data() + kTblDefaultPosition);
    return table;
}

std::span<const uint8_t> PatternTable::TitleField() const {
    return m_container.subspan(static_cast<size_t>(m_offset + kTblTitle), kTblTitleSize);
}

std::span<const uint8_t> PatternTable::AboutField() const {
    return m_container.subspan(static_cast<size_t>(m_offset + kTblAbout), kTblAboutSize);
}

std::optional<std::string_view> PatternTable::Title() const {
    return UpToNul(TitleField());
}

std::optional<std::string_view> PatternTable::AboutText() const {
    return UpToNul(AboutField());
}

std::optional<Pattern> PatternTable::PatternAt(uint16_t i) const {
    // Nothing when the offset table holds no usable entry for i. Further checks of the pattern are
    // left to Pattern::At.
    const auto at = m_patterns.Target(i);
    if (!at)
        return std::nullopt;
    return Pattern::At(m_container, *at, m_version);
}

std::optional<std::span<const uint8_t>> PatternTable::PatternCode(uint16_t i) const {
    // Each call re-reads the pattern through PatternAt, so repeated calls repeat the work.
    const auto pattern = PatternAt(i);
    if (!pattern)
        return std::nullopt;
    return pattern->Code();
}

std::optional<std::string> PatternTable::PatternName(uint16_t i) const {
    const auto pattern = PatternAt(i);
    if (!pattern)
        return std::nullopt;
    return pattern->Name();
}

std::optional<uint16_t> PatternTable::PrefixWord(uint32_t distance) const {
    // This guards the unsigned subtraction. For example, a table 4 bytes in, asked for a word 6
    // bytes before it, gives nothing instead of wrapping to a huge offset.
    if (m_offset < distance)
        return std::nullopt;
    return ByteReader(m_container).U16At(m_offset - distance).ToOptional();
}

std::optional<uint16_t> PatternTable::StoredMenuColumnLength() const {
    return PrefixWord(kPrefixMenuColumnLength);
}

std::optional<uint16_t> PatternTable::ColumnGate() const {
    return PrefixWord(kPrefixColumnGate);
}

std::optional<uint16_t> PatternTable::StoredChecksum() const {
    return PrefixWord(kPrefixTableChecksum);
}

uint16_t PatternTable::MenuColumnLength() const {
    const auto gate = ColumnGate();
    // A gate at the threshold or below, or a missing gate, gives 0 without reading the stored
    // length. A gate above it gives the stored length, or 0 when that word is missing.
    if (!gate || *gate <= kColumnGateThreshold)
        return 0;
    return StoredMenuColumnLength().value_or(0);
}

std::optional<uint16_t> PatternTable::ComputedChecksum() const {
    // The span runs from the table to the container's end. The bit count grows with PatternCount,
    // and a nothing from Crc16Bits passes straight through.
    return Crc16Bits(m_container.subspan(static_cast<size_t>(m_offset)), TableChecksumBits(PatternCount()));
}

}  // namespace mascot
