/*
 * Steps a linear congruential state and returns its upper bits.
 */
#include "data/Random.h"

namespace mascot {

int Random::Next() {
    m_state = m_state * 214013u + 2531011u;
    return static_cast<int>((m_state >> 16) & kRandMax);
}

}  // namespace mascot
