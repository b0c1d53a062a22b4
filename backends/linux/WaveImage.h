// RIFF WAVE images as the sound output plays them, read from untrusted bytes: every chunk size is
// checked against the bytes there are, and an image is either taken whole or refused with the
// reason and the offset of what is wrong.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace mascot {

// Uncompressed samples: 8-bit unsigned or 16-bit signed little-endian, one or two channels
// interleaved.
struct WavePcm {
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t bitsPerSample = 0;
    std::span<const uint8_t> samples;  // whole frames only, inside the image
};

struct WaveImage {
    std::optional<WavePcm> pcm;
    std::string_view reason;  // why the image was refused; empty when pcm is set
    uint64_t offset = 0;      // where the refused part starts

    bool Ok() const { return pcm.has_value(); }
};

// Sample rates outside this range are refused rather than handed to a resampler.
inline constexpr uint32_t kWaveMinRate = 1000;
inline constexpr uint32_t kWaveMaxRate = 384000;

// The first "fmt " and the first "data" chunk of the image. The RIFF size must fit in the image;
// chunks are walked within it, each padded to an even size (a missing pad byte at the very end is
// accepted); the walk stops once both chunks are found, so what follows them is not looked at.
WaveImage ParseWave(std::span<const uint8_t> image);

}  // namespace mascot
