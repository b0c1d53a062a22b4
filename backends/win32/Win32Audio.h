// Wave output through sndPlaySound, as both sound paths of the program use it.
#pragma once

#include <string>

#include "ports/Audio.h"

namespace mascot {

// sndPlaySound takes a memory image without its length: what keeps it in bounds is the core's
// check that the RIFF size fits the image and the chunks it needs lie inside it.
class Win32Audio final : public Audio {
public:
    bool PlayMemory(const WavePcm& wave, bool loop) override;
    bool PlayFileNoStop(const std::string& name) override;
    void Stop() override;
};

}  // namespace mascot
