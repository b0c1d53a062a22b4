// Little-endian byte output, the writing side of ByteReader: what the container, bitmap, icon and
// archive writers and the tests' fixtures build their files with. Writing cannot fail; a value
// written at an offset past the end grows the bytes, so a size or checksum filled in later never
// writes outside them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace mascot {

// Little-endian storing into bytes already known to be there.
inline void StoreU16(uint8_t* p, uint16_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}
inline void StoreU32(uint8_t* p, uint32_t value) {
    StoreU16(p, static_cast<uint16_t>(value));
    StoreU16(p + 2, static_cast<uint16_t>(value >> 16));
}

class ByteWriter {
public:
    // Appends to `out`, which must outlive the writer.
    explicit ByteWriter(std::vector<uint8_t>& out) : m_out(out) {}

    size_t Size() const { return m_out.size(); }

    ByteWriter& U8(uint8_t value) {
        m_out.push_back(value);
        return *this;
    }
    ByteWriter& U16(uint16_t value) {
        m_out.resize(m_out.size() + 2);
        StoreU16(m_out.data() + m_out.size() - 2, value);
        return *this;
    }
    ByteWriter& U32(uint32_t value) {
        m_out.resize(m_out.size() + 4);
        StoreU32(m_out.data() + m_out.size() - 4, value);
        return *this;
    }
    // The characters of a text as bytes, without a terminator (chunk tags, names). Byte by
    // byte, as Bytes: GCC 12 at -O2 takes a range insert into an empty vector for an overflow.
    ByteWriter& Text(std::string_view text) {
        for (char c : text)
            m_out.push_back(static_cast<uint8_t>(c));
        return *this;
    }
    ByteWriter& Bytes(std::span<const uint8_t> bytes) {
        m_out.reserve(m_out.size() + bytes.size());
        for (uint8_t byte : bytes)
            m_out.push_back(byte);
        return *this;
    }
    ByteWriter& Zeros(size_t count) {
        m_out.resize(m_out.size() + count, 0);
        return *this;
    }

    // Overwrite what was written at `at` (or grow the bytes to reach it).
    ByteWriter& U16At(size_t at, uint16_t value) {
        Reach(at + 2);
        StoreU16(m_out.data() + at, value);
        return *this;
    }
    ByteWriter& U32At(size_t at, uint32_t value) {
        Reach(at + 4);
        StoreU32(m_out.data() + at, value);
        return *this;
    }

private:
    void Reach(size_t end) {
        if (m_out.size() < end)
            m_out.resize(end, 0);
    }

    std::vector<uint8_t>& m_out;
};

}  // namespace mascot
