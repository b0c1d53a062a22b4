// libFuzzer entry point: see SwayReply in WaylandFuzzTargets.h.
#include <cstdio>
#include <cstdlib>

#include "fuzz/WaylandFuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string broken = mascot::fuzz::SwayReply(std::span<const uint8_t>(data, size));
    if (!broken.empty()) {
        std::fprintf(stderr, "broken invariant: %s\n", broken.c_str());
        // A broken invariant is printed, and the abort makes libFuzzer record this input as a
        // crash.
        std::abort();
    }
    return 0;
}
