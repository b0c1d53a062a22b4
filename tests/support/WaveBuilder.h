// RIFF WAVE images for the sound tests, built chunk by chunk so that a test can make any header
// lie in exactly one place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/ByteWriter.h"

namespace mascot::test {

using WaveBytes = std::vector<uint8_t>;

struct WaveFormat {
    uint16_t tag = 1;  // PCM
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 8;
    std::optional<uint16_t> blockAlign = {};  // nothing: channels * bits / 8
};

// A "fmt " chunk body of 16 bytes.
inline WaveBytes FormatBody(const WaveFormat& format) {
    WaveBytes body;
    const uint16_t align =
        format.blockAlign.value_or(static_cast<uint16_t>(format.channels * format.bits / 8));
    ByteWriter(body)
        .U16(format.tag)
        .U16(format.channels)
        .U32(format.rate)
        .U32(format.rate * align)
        .U16(align)
        .U16(format.bits);
    return body;
}

// A chunk: its tag, its size (the body's unless told), its body and a pad byte after an odd body.
inline WaveBytes Chunk(const std::string& tag, const WaveBytes& body, std::optional<uint32_t> size = {}) {
    WaveBytes out;
    ByteWriter(out).Text(tag).U32(size.value_or(static_cast<uint32_t>(body.size()))).Bytes(body);
    if (body.size() % 2 != 0)
        out.push_back(0);
    return out;
}

// The RIFF header around `chunks`, with the size the chunks take unless told.
inline WaveBytes Riff(const std::vector<WaveBytes>& chunks, std::optional<uint32_t> size = {}) {
    WaveBytes body{'W', 'A', 'V', 'E'};
    for (const WaveBytes& chunk : chunks)
        body.insert(body.end(), chunk.begin(), chunk.end());
    WaveBytes out;
    ByteWriter(out).Text("RIFF").U32(size.value_or(static_cast<uint32_t>(body.size()))).Bytes(body);
    return out;
}

// `count` sample bytes that look like noise (none equal to 0x80 or 0, the two silences), so
// that the output shows exactly where a sound starts and ends.
inline WaveBytes NoiseSamples(size_t count, uint32_t seed = 1) {
    WaveBytes out;
    uint32_t state = seed;
    for (size_t i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        uint8_t byte = static_cast<uint8_t>(state >> 16);
        if (byte == 0x80 || byte == 0)
            byte = 0x41;
        out.push_back(byte);
    }
    return out;
}

inline WaveBytes SimpleWave(const WaveFormat& format, const WaveBytes& samples) {
    return Riff({Chunk("fmt ", FormatBody(format)), Chunk("data", samples)});
}

}  // namespace mascot::test
