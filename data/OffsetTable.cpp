/*
 * Reads offset entries on demand with bounds-checked loads and turns them into container positions
 * by adding the block's base.
 */
#include "data/OffsetTable.h"

#include <algorithm>

#include "data/ByteReader.h"

namespace mascot {

std::optional<uint32_t> OffsetTable::Entry(uint16_t i) const {
    // Past the count the bytes belong to whatever follows the array.
    if (i >= m_count)
        return std::nullopt;
    return ByteReader(m_container).U32At(EntryField(i)).ToOptional();
}

std::optional<uint64_t> OffsetTable::Target(uint16_t i) const {
    const auto entry = Entry(i);
    if (!entry)
        return std::nullopt;
    return m_base + *entry;
}

uint16_t OffsetTable::EntriesInside() const {
    const uint64_t first = EntryField(0);
    if (first >= m_container.size())
        return 0;
    // Counts whole 4-byte entries left after the first: 100 bytes with the first entry at 90 leave
    // 10 bytes, so min(count, 2).
    return static_cast<uint16_t>(std::min<uint64_t>(m_count, (m_container.size() - first) / 4));
}

}  // namespace mascot
