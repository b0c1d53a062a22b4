#include <gtest/gtest.h>

#include "data/Random.h"

namespace mascot {
namespace {

// The sequence mascot data relies on: state * 214013 + 2531011, bits 16 to 30.
TEST(RandomTest, FollowsTheLinearCongruentialSequence) {
    Random fresh;  // state 1 before any seed
    Random seeded(1);
    for (int expected : {41, 18467, 6334, 26500}) {
        EXPECT_EQ(fresh.Next(), expected);
        EXPECT_EQ(seeded.Next(), expected);
    }

    seeded.Seed(0);
    EXPECT_EQ(seeded.Next(), 38);
    EXPECT_EQ(seeded.Next(), 7719);
}

TEST(RandomTest, SeedRestartsTheSequenceAndValuesStayInRange) {
    Random random(0xDEADBEEF);
    const int first = random.Next();
    for (int i = 0; i < 100000; ++i) {
        const int value = random.Next();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, kRandMax);
    }
    random.Seed(0xDEADBEEF);
    EXPECT_EQ(random.Next(), first);
}

// Two mascots in one process draw from generators of their own: one's draws leave the other's
// sequence alone.
TEST(RandomTest, GeneratorsAreIndependent) {
    Random a(1);
    Random b(1);
    EXPECT_EQ(a.Next(), 41);
    EXPECT_EQ(a.Next(), 18467);
    EXPECT_EQ(b.Next(), 41);
}

}  // namespace
}  // namespace mascot
