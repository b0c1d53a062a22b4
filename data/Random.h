// The random generator scripts and content loading draw from. Mascot data relies on its exact
// sequence, so it is our own code rather than the C library's rand, which differs from platform
// to platform. The application owns one; whoever draws from it is handed it.
#pragma once

#include <cstdint>

namespace mascot {

inline constexpr int kRandMax = 0x7FFF;

class Random {
public:
    // The state before the first Seed is 1, as the C library's generator starts.
    Random() = default;
    explicit Random(uint32_t seed) : m_state(seed) {}

    // Sets the state, as srand does.
    void Seed(uint32_t seed) { m_state = seed; }
    // Advances the state (state * 214013 + 2531011, modulo 2^32) and returns bits 16 to 30 of
    // it: a value from 0 to 32767.
    int Next();

private:
    uint32_t m_state = 1;
};

}  // namespace mascot
