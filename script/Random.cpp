/*
 * Srand replaces one shared state; each Rand advances it before extracting its high bits.
 */
#include "script/Random.h"

namespace mascot {
namespace {

uint32_t g_randState = 1;

}  // namespace

void Srand(uint32_t seed) { g_randState = seed; }

int Rand() {
    g_randState = g_randState * 214013u + 2531011u;
    return static_cast<int>((g_randState >> 16) & kRandMax);
}

}  // namespace mascot
