// Wave output through sndPlaySound, as both sound paths of the program use it.
#pragma once

#include <cstdint>
#include <span>

#include "ports/Audio.h"

namespace mascot {

// Whether the system's wave player reads only inside `image`: the RIFF size fits the image, and
// the chunks it holds, walked within that size, include a "fmt " and a "data" chunk that fit
// too. sndPlaySound takes a memory image without its length, so this is what keeps it in bounds.
bool WaveImageFits(std::span<const uint8_t> image);

class Win32Audio final : public Audio {
public:
    bool PlayMemory(std::span<const uint8_t> image, bool loop) override;
    bool PlayFileNoStop(const std::string& name) override;
    void Stop() override;
};

}  // namespace mascot
