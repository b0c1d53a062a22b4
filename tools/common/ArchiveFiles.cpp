/*
 * Builds an archive's index and data from named sources, or says which source the format cannot
 * hold. BuildArchive sorts and checks the sources, appends each one's bytes to the data, and files
 * it by its name's first byte. It then writes the bucket table and the buckets, and AppendEntry
 * checks that each entry starts within 16-bit reach before writing it.
 */
#include "tools/common/ArchiveFiles.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "data/ByteWriter.h"

namespace mascot {
namespace {

constexpr size_t kMaxPosition = 0xFFFF;  // positions in the index are 16-bit
// Keeps an entry's size field, which counts the header plus the name, within 16 bits.
constexpr size_t kMaxNameLength = 0xFFFF - kArchiveEntryHeaderSize;
constexpr uint64_t kMax32 = 0xFFFFFFFF;

// An empty name is filed as if its first byte were zero.
uint8_t BucketOfName(std::string_view name) {
    return ArchiveBucketOf(name.empty() ? 0 : static_cast<uint8_t>(name.front()));
}

std::string Quoted(std::string_view name) {
    return "'" + std::string(name) + "'";
}

// The reasons a single source cannot go into an archive, or empty.
std::string CheckSource(const ArchiveSource& source) {
    if (source.name.find('\0') != std::string::npos)
        return Quoted(source.name) + ": the name holds a zero byte, so no lookup could find it";
    if (source.name.size() > kMaxNameLength)
        return Quoted(source.name) + ": the name has " + std::to_string(source.name.size()) +
               " bytes; an entry holds at most " + std::to_string(kMaxNameLength);
    if (source.bytes.size() > kMax32)
        return Quoted(source.name) + ": " + std::to_string(source.bytes.size()) +
               " bytes is more than an entry's 32-bit length holds";
    return {};
}

struct Placed {
    // Points into BuildArchive's sorted vector, which is not resized after sorting, so the pointer
    // stays valid until the index is written.
    const ArchiveSource* source = nullptr;
    uint64_t dataOffset = 0;
};

ToolResult<Done> AppendEntry(std::vector<uint8_t>& index, const Placed& placed) {
    // Only where the entry starts must fit in 16 bits; its header and name may run past that.
    if (index.size() > kMaxPosition)
        return Quoted(placed.source->name) + ": its entry would start at index offset " +
               std::to_string(index.size()) + ", past the 64 KiB that 16-bit offsets reach";
    const std::string& name = placed.source->name;
    // The fields are the whole entry's size, zero, the data offset, the data length, the name's
    // length and zero, followed by the name bytes.
    ByteWriter(index)
        .U16(static_cast<uint16_t>(kArchiveEntryHeaderSize + name.size()))
        .U16(0)
        .U32(static_cast<uint32_t>(placed.dataOffset))
        .U32(static_cast<uint32_t>(placed.source->bytes.size()))
        .U16(static_cast<uint16_t>(name.size()))
        .U16(0)
        .Text(name);
    return Done{};
}

}  // namespace

ToolResult<BuiltArchive> BuildArchive(std::vector<ArchiveSource> sources) {
    // Sorting puts duplicate names next to each other, so one comparison with the previous source
    // finds them; it also fixes the name order of both data and buckets.
    std::sort(sources.begin(), sources.end(),
              [](const ArchiveSource& a, const ArchiveSource& b) { return a.name < b.name; });
    BuiltArchive archive;
    std::array<std::vector<Placed>, kArchiveBucketCount> buckets;
    for (size_t i = 0; i < sources.size(); ++i) {
        const ArchiveSource& source = sources[i];
        std::string error = CheckSource(source);
        // When several checks fail, the message of the last one is returned.
        if (i > 0 && sources[i - 1].name == source.name)
            error = Quoted(source.name) + ": the name appears twice";
        // Checks where this source's data would start; for example, sources a (3 bytes) and b
        // start at 0 and 3.
        if (archive.data.size() > kMax32)
            error = Quoted(source.name) + ": its data would start at offset " +
                    std::to_string(archive.data.size()) + ", past what a 32-bit offset holds";
        if (!error.empty())
            return error;
        buckets[BucketOfName(source.name)].push_back({&source, archive.data.size()});
        archive.data.insert(archive.data.end(), source.bytes.begin(), source.bytes.end());
    }

    std::vector<uint8_t>& index = archive.index;
    index.assign(kArchiveHeaderSize + kArchiveBucketTableSize, 0);
    ByteWriter write(index);
    // Every unused table slot points at this single zero count.
    const size_t emptyBucket = index.size();
    write.U16(0);
    for (size_t b = 0; b < kArchiveBucketCount; ++b) {
        const size_t tableSlot = kArchiveHeaderSize + 2 * b;
        if (buckets[b].empty()) {
            write.U16At(tableSlot, static_cast<uint16_t>(emptyBucket));
            continue;
        }
        // Checking that every entry starts within reach also covers the bucket before it, and
        // keeps the count below 65536, since each entry takes at least 16 bytes.
        write.U16At(tableSlot, static_cast<uint16_t>(index.size()));
        write.U16(static_cast<uint16_t>(buckets[b].size()));
        for (const Placed& placed : buckets[b]) {
            if (auto appended = AppendEntry(index, placed); !appended)
                return appended.Error();
        }
    }
    return archive;
}

}  // namespace mascot
