/*
 * Out-of-line reads of ByteReader. The signed reads wrap the matching unsigned read and
 * reinterpret its bits. Take is the one place a sequential span read advances the cursor, and Skip
 * and Sub build on it, so a failed read leaves the cursor where it was. Error offsets always add
 * the reader's origin, so a sub-reader reports places in the whole it was cut from.
 */
#include "data/ByteReader.h"

namespace mascot {

std::string_view Describe(ReadFault fault) {
    switch (fault) {
        case ReadFault::PastEnd:
            return "runs past the end";
        case ReadFault::BadPosition:
            return "starts outside the data";
    }
    // Reached only for a value outside the two enumerators, such as one cast from a stray byte.
    return "unknown fault";
}

ReadResult<std::span<const uint8_t>> ByteReader::BytesAt(uint64_t position, uint64_t count) const {
    // Has compares without adding, so a huge `count` fails here instead of wrapping past the
    // span's end.
    if (!Has(position, count))
        return Fault(ReadFault::PastEnd, position, count);
    return m_bytes.subspan(static_cast<size_t>(position), static_cast<size_t>(count));
}

ReadResult<std::span<const uint8_t>> ByteReader::TailAt(uint64_t position) const {
    // A position equal to Size() is allowed and gives an empty span. The fault reports 0 bytes
    // wanted because no length was asked for.
    if (position > m_bytes.size())
        return Fault(ReadFault::BadPosition, position, 0);
    return m_bytes.subspan(static_cast<size_t>(position));
}

ReadResult<int32_t> ByteReader::I32At(uint64_t position) const {
    auto value = U32At(position);
    if (!value)
        return value.Error();
    // A two's complement reinterpretation: 0xFFFFFFFF becomes -1 and 0x80000000 becomes INT32_MIN.
    return static_cast<int32_t>(*value);
}

ReadResult<std::span<const uint8_t>> ByteReader::Take(uint64_t count) {
    auto bytes = BytesAt(m_pos, count);
    if (bytes)
        m_pos += bytes->size();
    return bytes;
}

ReadResult<int16_t> ByteReader::I16() {
    auto value = U16();
    if (!value)
        return value.Error();
    return static_cast<int16_t>(*value);
}

ReadResult<int32_t> ByteReader::I32() {
    auto value = U32();
    if (!value)
        return value.Error();
    return static_cast<int32_t>(*value);
}

ReadResult<size_t> ByteReader::Skip(uint64_t count) {
    auto bytes = Take(count);
    if (!bytes)
        return bytes.Error();
    // The new position counts from the span's start, not from the origin, so it differs from
    // Offset() when the origin is not 0.
    return m_pos;
}

ReadResult<size_t> ByteReader::Seek(uint64_t position) {
    if (position > m_bytes.size())
        return Fault(ReadFault::BadPosition, position, 0);
    m_pos = static_cast<size_t>(position);
    return m_pos;
}

ReadResult<ByteReader> ByteReader::Sub(uint64_t count) {
    // Captured before Take moves the cursor. For example, with origin 100 and position 20, Sub(8)
    // gives a reader whose origin is 120 and leaves this one at 28.
    const uint64_t start = m_pos;
    auto bytes = Take(count);
    if (!bytes)
        return bytes.Error();
    return ByteReader(*bytes, m_origin + start);
}

}  // namespace mascot
