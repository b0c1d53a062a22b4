// An array of 32-bit offsets inside a container, each counted from the start of the block that
// holds the array: the image directory's images, the pattern table's patterns. The count comes
// from the block and the entries are read as they are asked for, so an index at or above the
// count, or an entry that lies outside the container, is simply not there.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace mascot {

class OffsetTable {
public:
    OffsetTable() = default;
    // `count` entries, the first at `firstEntry` bytes past `base`; both count from the start of
    // `container`, which must outlive the table.
    OffsetTable(std::span<const uint8_t> container, uint64_t base, uint32_t firstEntry, uint16_t count)
        : m_container(container), m_base(base), m_firstEntry(firstEntry), m_count(count) {}

    uint16_t Count() const { return m_count; }
    // Where entry i lies, counted from the container's start.
    uint64_t EntryField(uint16_t i) const { return m_base + m_firstEntry + 4ull * i; }
    // Entry i as stored, counted from the block's start.
    std::optional<uint32_t> Entry(uint16_t i) const;
    // What entry i points at, counted from the container's start.
    std::optional<uint64_t> Target(uint16_t i) const;
    // How many entries, from the first, lie wholly inside the container.
    uint16_t EntriesInside() const;

private:
    std::span<const uint8_t> m_container;
    uint64_t m_base = 0;
    uint32_t m_firstEntry = 0;
    uint16_t m_count = 0;
};

}  // namespace mascot
