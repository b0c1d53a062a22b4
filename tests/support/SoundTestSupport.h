// Helpers for the content, archive and sound tests: byte files in a temporary directory, wave
// images, and where content comes from.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "data/ByteWriter.h"
#include "data/Random.h"
#include "sound/Archive.h"
#include "sound/Content.h"
#include "support/TempDir.h"

namespace mascot::test {

using Bytes = std::vector<uint8_t>;

// Files of test bytes in a temporary directory.
inline void WriteBytes(const TempDir& dir, const std::string& name, const Bytes& bytes) {
    std::ofstream out(dir.File(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << dir.File(name);
}

inline Bytes ReadBytes(const TempDir& dir, const std::string& name) {
    const std::string text = dir.Read(name);
    return Bytes(text.begin(), text.end());
}

// Where content comes from in a test: a program directory, an archive mode and the resources
// of an embedded archive; no index loaded yet.
inline ContentSource SourceAt(const std::optional<std::string>& dir, int archiveMode,
                              Resources* resources = nullptr) {
    ContentSource source;
    source.programDir = dir;
    source.archiveMode = archiveMode;
    source.resources = resources;
    return source;
}

// A PCM RIFF WAVE image of `dataSize` sample bytes (a ramp from `first`) at `byteRate` bytes a
// second, mono 8-bit.
inline Bytes MakeWave(uint32_t dataSize, uint32_t byteRate = 8000, uint8_t first = 0) {
    Bytes wave;
    ByteWriter(wave)
        .Text("RIFF")
        .U32(36 + dataSize)
        .Text("WAVE")
        .Text("fmt ")
        .U32(16)
        .U16(1)         // PCM
        .U16(1)         // channels
        .U32(byteRate)  // samples a second
        .U32(byteRate)  // bytes a second
        .U16(1)         // block align
        .U16(8)         // bits a sample
        .Text("data")
        .U32(dataSize);
    for (uint32_t i = 0; i < dataSize; ++i)
        wave.push_back(static_cast<uint8_t>(first + i));
    return wave;
}

// The scrambled form of `plain` with `seed`, made by hand from the keystream's definition.
inline Bytes Scramble(const Bytes& plain, uint8_t seed) {
    Bytes out{1, seed};
    uint32_t state = seed;
    for (uint8_t byte : plain) {
        state = state * 214013u + 2531011u;
        out.push_back(static_cast<uint8_t>(byte ^ ((state >> 16) & 0xFF)));
    }
    return out;
}

inline Bytes ToBytes(std::span<const uint8_t> bytes) {
    return Bytes(bytes.begin(), bytes.end());
}

}  // namespace mascot::test
