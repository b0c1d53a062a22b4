// The one reader of the container's offset arrays: an entry is there only when its index is below
// the count and all four of its bytes lie inside, and what it points at counts from the block.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "data/OffsetTable.h"

namespace mascot {
namespace {

TEST(OffsetTableTest, EntriesAreThereOnlyBelowTheCountAndInsideTheBytes) {
    // A block at 2 whose array starts 2 bytes into it: entries 7, 0xFFFFFFFF, then two bytes of
    // a third entry before the bytes end.
    const std::vector<uint8_t> bytes = {0, 0, 0, 0, 7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2};
    struct Case {
        const char* name;
        uint16_t count;
        uint16_t index;
        std::optional<uint32_t> entry;
        std::optional<uint64_t> target;
    };
    const Case cases[] = {
        {"first entry", 3, 0, 7u, 2u + 7},
        {"an entry of all ones does not wrap", 3, 1, 0xFFFFFFFFu, 2ull + 0xFFFFFFFF},
        {"entry cut by the end of the bytes", 3, 2, std::nullopt, std::nullopt},
        {"index at the count, though its bytes are there", 1, 1, std::nullopt, std::nullopt},
        {"index far past everything", 65535, 65534, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OffsetTable table(bytes, 2, 2, c.count);
        EXPECT_EQ(table.EntryField(c.index), 4ull + 4ull * c.index);
        EXPECT_EQ(table.Entry(c.index), c.entry);
        EXPECT_EQ(table.Target(c.index), c.target);
    }
}

TEST(OffsetTableTest, EntriesInsideCountsWholeEntriesUpToTheCount) {
    const std::vector<uint8_t> bytes(14);
    struct Case {
        const char* name;
        uint64_t base;
        uint16_t count;
        uint16_t inside;
    };
    const Case cases[] = {
        {"all inside", 2, 2, 2},
        {"the third is cut", 2, 3, 2},
        {"count above what fits", 2, 65535, 2},
        {"no entries", 2, 0, 0},
        {"array starts at the end", 12, 4, 0},
        {"array starts past the end", 1000, 4, 0},
        {"base far out, no wrap", 0xFFFFFFFFull, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OffsetTable table(bytes, c.base, 2, c.count);
        EXPECT_EQ(table.EntriesInside(), c.inside);
        // EntriesInside and Entry agree on every index.
        for (uint16_t i = 0; i < 5 && i < c.count; ++i)
            EXPECT_EQ(table.Entry(i).has_value(), i < c.inside) << "entry " << i;
    }
}

}  // namespace
}  // namespace mascot
