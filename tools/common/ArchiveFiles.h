// Making and inspecting resource archives (an index and its data) for the tools.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sound/Archive.h"
#include "tools/common/ToolResult.h"

namespace mascot {

struct ArchiveSource {
    std::string name;  // the bytes the program looks the content up by
    std::vector<uint8_t> bytes;
};

struct BuiltArchive {
    std::vector<uint8_t> index;
    std::vector<uint8_t> data;
};

// Lays out an archive of `sources`: the data is their contents one after another in name order;
// the index has a zero header, the bucket table, one shared empty bucket for every unused first
// byte, then each used bucket with its entries in name order. Fields nothing reads are zero.
// Fails, saying which source and why, when the format cannot hold them: a
// duplicate name, a name with a zero byte, a name too long for an entry, an entry or bucket that
// would start past the first 64 KiB of the index, or data past the 32-bit offsets and lengths.
ToolResult<BuiltArchive> BuildArchive(std::vector<ArchiveSource> sources);

struct ArchiveListing {
    std::vector<ArchiveEntry> entries;  // in bucket order; names point into the index
    std::vector<std::string> problems;  // what is broken or cannot be found, with offsets
};

// Every entry reachable from the bucket table, each listed once: a bucket that several table slots
// share is walked once, and a walk stops where it comes back to an entry already listed (its
// own, as in a loop, or another bucket's), with a problem saying so. A problem also for each
// bucket or entry outside the index and for each entry that a lookup of its own name would not
// find. Time and memory are linear in the 64 KiB an index can address, whatever its counts say.
ArchiveListing ListArchive(std::span<const uint8_t> index);

}  // namespace mascot
