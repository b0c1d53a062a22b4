// Listing an archive index for the tools. A hostile index can make every bucket count 65535
// entries that lead round in circles, and a lookup per entry then walks a whole bucket: this
// listing visits each of the at most 65536 entry positions once and answers every "would a
// lookup find it" for a bucket in one walk, with names compared by hash.
#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>

#include "tools/common/ArchiveFiles.h"

namespace mascot {
namespace {

constexpr size_t kPositions = 0x10000;  // positions in the index are 16-bit

// Hashes of any run of index bytes in constant time, from prefix hashes modulo 2^61 - 1. Only
// the bytes an entry can reach are covered: a header below 64 KiB and a name of 64 KiB at most.
class ByteRunHashes {
public:
    explicit ByteRunHashes(std::span<const uint8_t> index)
        : m_prefix(std::min<size_t>(index.size(), 2 * kPositions + kArchiveEntryHeaderSize) + 1),
          m_power(m_prefix.size()) {
        m_power[0] = 1;
        for (size_t i = 1; i < m_prefix.size(); ++i) {
            m_prefix[i] = Add(Multiply(m_prefix[i - 1], kBase), index[i - 1] + 1u);
            m_power[i] = Multiply(m_power[i - 1], kBase);
        }
    }
    // The run must lie within the covered bytes, as every entry's name does.
    uint64_t Of(std::span<const uint8_t> run, const uint8_t* start) const {
        const size_t from = static_cast<size_t>(run.data() - start);
        return Add(m_prefix[from + run.size()], kModulus - Multiply(m_prefix[from], m_power[run.size()]));
    }

private:
    static constexpr uint64_t kModulus = (1ull << 61) - 1;
    static constexpr uint64_t kBase = 1'000'003;
    static uint64_t Add(uint64_t a, uint64_t b) {
        const uint64_t sum = a + b;
        return sum >= kModulus ? sum - kModulus : sum;
    }
    static uint64_t Multiply(uint64_t a, uint64_t b) {
        const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
        return Add(static_cast<uint64_t>(product & kModulus), static_cast<uint64_t>(product >> 61));
    }
    std::vector<uint64_t> m_prefix;
    std::vector<uint64_t> m_power;
};

// A name as a key: its bytes, with the hash computed once.
struct NameKey {
    std::span<const uint8_t> bytes;
    uint64_t hash = 0;
    friend bool operator==(const NameKey& a, const NameKey& b) {
        return a.hash == b.hash && std::equal(a.bytes.begin(), a.bytes.end(), b.bytes.begin(), b.bytes.end());
    }
};
struct NameKeyHash {
    size_t operator()(const NameKey& key) const { return static_cast<size_t>(key.hash); }
};

std::string Shown(std::span<const uint8_t> name) {
    return "'" + std::string(name.begin(), name.end()) + "'";
}

class Lister {
public:
    explicit Lister(std::span<const uint8_t> index) : m_index(index), m_hashes(index) {}

    ArchiveListing Run() {
        for (size_t b = 0; b < kArchiveBucketCount; ++b)
            ListBucket(static_cast<uint8_t>(b));
        FindEveryName();
        return std::move(m_listing);
    }

private:
    void Problem(std::string text) { m_listing.problems.push_back(std::move(text)); }

    void ListBucket(uint8_t b) {
        const std::string where = "bucket " + std::to_string(b);
        const auto bucket = ArchiveBucketIn(m_index, b);
        if (!bucket) {
            Problem(where + ": its table slot or entry count lies outside the index of " +
                    std::to_string(m_index.size()) + " bytes");
            return;
        }
        if (std::find(m_walked.begin(), m_walked.end(), bucket->offset) != m_walked.end())
            return;
        m_walked.push_back(bucket->offset);
        uint16_t position = static_cast<uint16_t>(bucket->offset + 2);
        for (uint32_t i = 0; i < bucket->count; ++i) {
            if (const int by = m_listedBy[position]; by >= 0) {
                Problem(where + ": entry " + std::to_string(i) + " at offset " + std::to_string(position) +
                        (by == b ? " comes round again; the rest of the bucket repeats it"
                                 : " is listed with bucket " + std::to_string(by)));
                return;
            }
            const auto entry = ArchiveEntryIn(m_index, position);
            if (!entry) {
                Problem(where + ": entry " + std::to_string(i) + " at offset " + std::to_string(position) +
                        " lies outside the index");
                return;
            }
            m_listedBy[position] = b;
            m_listing.entries.push_back(*entry);
            position = static_cast<uint16_t>(position + entry->size);
        }
    }

    NameKey Key(std::span<const uint8_t> name) const { return {name, m_hashes.Of(name, m_index.data())}; }

    // A lookup compares names up to their first zero byte with whole entry names.
    static std::span<const uint8_t> LookedUpAs(std::span<const uint8_t> name) {
        return name.first(static_cast<size_t>(std::find(name.begin(), name.end(), 0) - name.begin()));
    }

    // The entry a lookup of each listed name finds, one walk per bucket.
    void FindEveryName() {
        std::array<std::unordered_map<NameKey, int32_t, NameKeyHash>, kArchiveBucketCount> wanted;
        for (const ArchiveEntry& entry : m_listing.entries) {
            const auto name = LookedUpAs(entry.name);
            wanted[ArchiveBucketOf(name.empty() ? 0 : name[0])].emplace(Key(name), -1);
        }
        for (size_t b = 0; b < kArchiveBucketCount; ++b)
            if (!wanted[b].empty())
                Walk(static_cast<uint8_t>(b), wanted[b]);
        for (const ArchiveEntry& entry : m_listing.entries) {
            const auto name = LookedUpAs(entry.name);
            if (wanted[ArchiveBucketOf(name.empty() ? 0 : name[0])].at(Key(name)) != entry.position)
                Problem("entry " + Shown(entry.name) + " at offset " + std::to_string(entry.position) +
                        " cannot be found by its name");
        }
    }

    // Walks bucket `b` as a lookup does, noting for each wanted name the first entry that has it.
    // An entry met a second time ends the walk: what follows repeats what came before.
    void Walk(uint8_t b, std::unordered_map<NameKey, int32_t, NameKeyHash>& wanted) {
        const auto bucket = ArchiveBucketIn(m_index, b);
        if (!bucket)
            return;
        ++m_walk;
        uint16_t position = static_cast<uint16_t>(bucket->offset + 2);
        for (uint32_t i = 0; i < bucket->count && m_seenInWalk[position] != m_walk; ++i) {
            m_seenInWalk[position] = m_walk;
            const auto entry = ArchiveEntryIn(m_index, position);
            if (!entry)
                return;
            if (const auto found = wanted.find(Key(entry->name)); found != wanted.end() && found->second < 0)
                found->second = position;
            position = static_cast<uint16_t>(position + entry->size);
        }
    }

    std::span<const uint8_t> m_index;
    ByteRunHashes m_hashes;
    ArchiveListing m_listing;
    std::vector<uint16_t> m_walked;
    std::vector<int> m_listedBy = std::vector<int>(kPositions, -1);
    std::vector<uint32_t> m_seenInWalk = std::vector<uint32_t>(kPositions, 0);
    uint32_t m_walk = 0;
};

}  // namespace

ArchiveListing ListArchive(std::span<const uint8_t> index) {
    return Lister(index).Run();
}

}  // namespace mascot
