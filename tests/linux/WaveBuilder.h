// RIFF WAVE images for the sound tests, built chunk by chunk so that a test can make any header
// lie in exactly one place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mascot::test {

using WaveBytes = std::vector<uint8_t>;

inline void PutU16(WaveBytes& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void PutU32(WaveBytes& out, uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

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
    PutU16(body, format.tag);
    PutU16(body, format.channels);
    PutU32(body, format.rate);
    PutU32(body, format.rate * align);
    PutU16(body, align);
    PutU16(body, format.bits);
    return body;
}

// A chunk: its tag, its size (the body's unless told), its body and a pad byte after an odd body.
inline WaveBytes Chunk(const std::string& tag, const WaveBytes& body, std::optional<uint32_t> size = {}) {
    WaveBytes out(tag.begin(), tag.end());
    PutU32(out, size.value_or(static_cast<uint32_t>(body.size())));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2 != 0)
        out.push_back(0);
    return out;
}

// The RIFF header around `chunks`, with the size the chunks take unless told.
inline WaveBytes Riff(const std::vector<WaveBytes>& chunks, std::optional<uint32_t> size = {}) {
    WaveBytes body{'W', 'A', 'V', 'E'};
    for (const WaveBytes& chunk : chunks)
        body.insert(body.end(), chunk.begin(), chunk.end());
    WaveBytes out{'R', 'I', 'F', 'F'};
    PutU32(out, size.value_or(static_cast<uint32_t>(body.size())));
    out.insert(out.end(), body.begin(), body.end());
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
