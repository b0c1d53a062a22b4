// Wave output.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace mascot {

// A RIFF WAVE image the core has checked (data/Wave.h): uncompressed samples, 8-bit unsigned or
// 16-bit signed little-endian, one or two channels interleaved, at a sane rate. Every span lies
// inside the image and the samples are whole frames, so an output may use them as they are.
struct WavePcm {
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t bitsPerSample = 0;
    std::span<const uint8_t> samples;
    // The whole image the samples come from, for an output that plays RIFF images itself.
    std::span<const uint8_t> image;
};

class Audio {
public:
    virtual ~Audio() = default;

    // Starts playing a checked wave asynchronously, stopping whatever this process plays; loops
    // it when asked. The bytes must stay valid until Stop() or the next play. Never plays a
    // default sound: returns false when the output cannot play it.
    virtual bool PlayMemory(const WavePcm& wave, bool loop) = 0;
    // Plays the named wave file asynchronously, unless a sound of this process is still playing
    // (then nothing happens and false is returned). A relative name is resolved by the platform.
    // Never plays a default sound.
    virtual bool PlayFileNoStop(const std::string& name) = 0;
    // Stops at once whatever this process plays.
    virtual void Stop() = 0;
};

}  // namespace mascot
