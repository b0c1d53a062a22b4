/*
 * Finds content files by name in an archive index and copies out their data, either from files
 * beside the program or from embedded resources. The folded first byte of a name picks a bucket,
 * and that bucket's entries are walked by each one's stored size and compared exactly. Every read
 * of the index or the data is bounds-checked, and a failed read counts as absence. Nothing is
 * found until LoadArchiveIndex has loaded an index.
 */
#include "sound/Archive.h"

#include <string>

#include "data/ByteReader.h"
#include "ports/FileSystem.h"
#include "ports/Resources.h"

namespace mascot {
namespace {

// Positions inside the index are 16-bit and wrap around.
uint16_t Advance(uint16_t position, uint32_t distance) {
    // The sum is computed wider and then cut to 16 bits, so position 65530 advanced by 10 lands on
    // 4.
    return static_cast<uint16_t>(position + distance);
}

// Lengths are compared first, so a name that is a prefix of another never matches, and case
// counts.
bool NameEquals(const ArchiveEntry& entry, std::string_view name) {
    if (entry.name.size() != name.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        if (entry.name[i] != static_cast<uint8_t>(name[i]))
            return false;
    }
    return true;
}

}  // namespace

uint8_t ArchiveBucketOf(uint8_t first) {
    // Only ASCII capitals fold: 'Q' (81) becomes 'q' (113), while every other byte, including
    // those of 128 and up, keeps its own bucket.
    return first >= 'A' && first <= 'Z' ? static_cast<uint8_t>(first - 'A' + 'a') : first;
}

ReadResult<ArchiveBucket> ArchiveBucketIn(std::span<const uint8_t> index, uint8_t bucket) {
    const ByteReader reader(index);
    // The slot of bucket 'a' (97) lies at 16 + 2 * 97 = 210, and an index too short for it fails
    // here instead of being read past its end.
    const auto offset = reader.U16At(kArchiveHeaderSize + 2 * size_t{bucket});
    if (!offset)
        return offset.Error();
    const auto count = reader.U16At(*offset);
    if (!count)
        return count.Error();
    return ArchiveBucket{*offset, *count};
}

ReadResult<ArchiveEntry> ArchiveEntryIn(std::span<const uint8_t> index, uint16_t position) {
    // The 16 fixed bytes are checked as one block, so the field reads below can take their values
    // unconditionally.
    auto header = ByteReader(index).BytesAt(position, kArchiveEntryHeaderSize);
    if (!header)
        return header.Error();
    ByteReader fields(*header, position);
    ArchiveEntry entry;
    entry.position = position;
    entry.size = fields.U16().Value();
    (void)fields.Skip(2);
    entry.dataOffset = fields.U32().Value();
    entry.length = fields.U32().Value();
    const uint16_t nameLength = fields.U16().Value();
    // The name is checked separately, because its length is known only after the fixed part has
    // been read.
    const auto name = ByteReader(index).BytesAt(position + kArchiveEntryHeaderSize, nameLength);
    if (!name)
        return name.Error();
    entry.name = *name;
    return entry;
}

uint16_t FindArchiveEntryIn(std::span<const uint8_t> index, std::string_view name) {
    // Cutting at the first zero lets a zero-padded buffer match its entry, and an empty name
    // searches bucket 0.
    name = name.substr(0, name.find('\0'));
    const uint8_t first = name.empty() ? 0 : static_cast<uint8_t>(name.front());
    const auto bucket = ArchiveBucketIn(index, ArchiveBucketOf(first));
    if (!bucket)
        return 0;
    // This skips the bucket's 16-bit count, so a bucket at 210 has its first entry at 212.
    uint16_t position = Advance(bucket->offset, 2);
    for (uint32_t i = 0; i < bucket->count; ++i) {
        const auto entry = ArchiveEntryIn(index, position);
        if (!entry)
            return 0;
        if (NameEquals(*entry, name))
            return position;
        // The next entry's position comes from this entry's stored size, not from its name length.
        position = Advance(position, entry->size);
    }
    return 0;
}

ReadResult<std::span<const uint8_t>> ArchiveDataOf(const ArchiveEntry& entry, std::span<const uint8_t> data) {
    return ByteReader(data).BytesAt(entry.dataOffset, entry.length);
}

void ArchiveIndex::Set(std::vector<uint8_t> bytes) {
    m_bytes = std::move(bytes);
    m_loaded = true;
}

void ArchiveIndex::Free() {
    m_bytes = {};
    m_loaded = false;
}

uint16_t ArchiveIndex::Find(std::string_view name) const {
    return m_loaded ? FindArchiveEntryIn(m_bytes, name) : 0;
}

std::optional<ArchiveEntry> ArchiveIndex::Entry(uint16_t position) const {
    if (!m_loaded)
        return std::nullopt;
    return ArchiveEntryIn(m_bytes, position).ToOptional();
}

bool LoadArchiveIndex(ContentSource& source, int mode, FileSystem& files) {
    // Freeing first means a failed load leaves no index at all, rather than the previous one.
    source.index.Free();
    std::optional<std::vector<uint8_t>> bytes;
    if (mode == 1 && source.programDir) {
        bytes = files.ReadFile(*source.programDir + std::string(kArchiveIndexFile));
    } else if (mode == 2 && source.resources) {
        if (const auto resource =
                source.resources->Find(std::string(kArchiveResourceType), kArchiveIndexResource))
            bytes.emplace(resource->begin(), resource->end());
    }
    if (!bytes)
        return false;
    source.index.Set(std::move(*bytes));
    return true;
}

std::optional<std::vector<uint8_t>> ReadArchiveContent(const ContentSource& source, int mode,
                                                       uint16_t position, FileSystem& files) {
    // Find returns 0 for a missing name, so that position is rejected before any lookup.
    if (position == 0)
        return std::nullopt;
    const auto entry = source.index.Entry(position);
    if (!entry)
        return std::nullopt;
    if (mode == 2) {
        if (!source.resources)
            return std::nullopt;
        const auto data = source.resources->Find(std::string(kArchiveResourceType), kArchiveDataResource);
        const auto range = data ? ArchiveDataOf(*entry, *data).ToOptional() : std::nullopt;
        if (!range)
            return std::nullopt;
        return std::vector<uint8_t>(range->begin(), range->end());
    }
    if (!source.programDir)
        return std::nullopt;
    // Checking the range against the file's size first keeps a corrupt length from asking for
    // gigabytes; a file that shrinks between the two calls just gives a short read.
    const std::string path = *source.programDir + std::string(kArchiveDataFile);
    const auto size = files.FileSize(path);
    // The offset is checked first, and size - offset is then compared with length, which avoids
    // the 32-bit overflow that offset + length could cause.
    if (!size || entry->dataOffset > *size || *size - entry->dataOffset < entry->length)
        return std::nullopt;
    return files.ReadRange(path, entry->dataOffset, entry->length);
}

}  // namespace mascot
