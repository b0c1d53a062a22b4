// RIFF WAVE images read from untrusted bytes, the one rule for what plays on every platform:
// every chunk size is checked against the bytes there are, and an image is either taken whole or
// refused with the reason and the offset of what is wrong.
#pragma once

#include <cstdint>
#include <span>

#include "data/Result.h"
#include "ports/Audio.h"

namespace mascot {

enum class WaveFault {
    TruncatedHeader,         // fewer than the twelve bytes of the RIFF header
    NotWave,                 // not "RIFF" ... "WAVE"
    RiffSizeTooSmall,
    RiffSizePastEnd,
    TruncatedChunkHeader,
    ChunkPastEnd,
    TruncatedPad,
    FormatTooShort,
    ExtensibleTooShort,
    NotPcm,
    SampleBitsNotAllValid,   // an extensible header with padding bits in its samples
    ChannelCount,            // not 1 or 2
    SampleBits,              // not 8 or 16
    SampleRate,              // outside kWaveMinRate..kWaveMaxRate
    BlockSize,               // the block size does not match the format
    NoFormat,
    NoData,
};

struct WaveError {
    WaveFault fault;
    uint64_t offset = 0;  // where the refused part starts
};

// Sample rates outside this range are refused rather than handed to a resampler.
inline constexpr uint32_t kWaveMinRate = 1000;
inline constexpr uint32_t kWaveMaxRate = 384000;

// The first "fmt " and the first "data" chunk of the image. The RIFF size must fit in the image;
// chunks are walked within it, each padded to an even size (a missing pad byte at the very end is
// accepted); the walk stops once both chunks are found, so what follows them is not looked at.
// The samples are cut to whole frames.
Result<WavePcm, WaveError> ParseWave(std::span<const uint8_t> image);

// How long the wave plays, rounded up to whole milliseconds.
uint64_t WaveDurationMs(const WavePcm& wave);

}  // namespace mascot
