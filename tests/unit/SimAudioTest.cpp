/*
 * Tests the simulated back ends the other tests build on. SimAudio times each play against a
 * SimClock, keeps its own copy of each image and logs every call as an event, with successful
 * plays also kept in a separate list. SimResources stores blobs under a type name and a number. It
 * keeps the first blob given for each pair and looks them up by exact, case-sensitive match.
 */
#include <gtest/gtest.h>

#include "backends/posix/PosixFileSystem.h"
#include "data/Wave.h"
#include "backends/sim/SimAudio.h"
#include "backends/sim/SimClock.h"
#include "backends/sim/SimResources.h"
#include "support/SoundTestSupport.h"

namespace mascot {
namespace {

using test::Bytes;

// What the core hands the output: a checked wave.
WavePcm Checked(const Bytes& image) {
    // The test waves are well formed, so taking the value straight from ParseWave is enough here.
    return ParseWave(image).Value();
}

class SimAudioPlayTest : public ::testing::Test {
protected:
    PosixFileSystem m_files;
    SimClock m_clock;
    SimAudio m_audio{m_clock, m_files};
};

TEST_F(SimAudioPlayTest, ASoundPlaysForItsDurationUntilStoppedOrReplaced) {
    Bytes wave = test::MakeWave(800, 8000);  // 100 ms
    ASSERT_TRUE(m_audio.PlayMemory(Checked(wave), false));
    // The first sample byte is changed after the play; the logged image still matches a fresh
    // wave, so the output kept its own bytes.
    wave[44] ^= 0xFF;  // the output keeps its own copy of what it was given
    EXPECT_EQ(m_audio.Events().back().image, test::MakeWave(800, 8000));
    m_clock.Advance(99);
    EXPECT_TRUE(m_audio.IsPlaying());
    // At 8000 bytes a second, 800 bytes end at exactly 100 ms: still playing at 99 ms, finished at
    // 100 ms.
    m_clock.Advance(1);
    EXPECT_FALSE(m_audio.IsPlaying());
    EXPECT_EQ(m_audio.Playing(), nullptr);

    // A fixed duration replaces the length computed from the wave until it is reset with nullopt.
    m_audio.SetDuration(5000);
    ASSERT_TRUE(m_audio.PlayMemory(Checked(wave), false));
    m_clock.Advance(4999);
    EXPECT_TRUE(m_audio.IsPlaying());
    m_audio.SetDuration(std::nullopt);
    // Another sound replaces it.
    const Bytes shorter = test::MakeWave(80, 8000);  // 10 ms
    ASSERT_TRUE(m_audio.PlayMemory(Checked(shorter), false));
    m_clock.Advance(10);
    EXPECT_FALSE(m_audio.IsPlaying());

    ASSERT_TRUE(m_audio.PlayMemory(Checked(wave), true));
    // A looping play has no end, however far the clock moves.
    m_clock.Advance(1'000'000);
    EXPECT_TRUE(m_audio.IsPlaying());
    m_audio.Stop();
    EXPECT_FALSE(m_audio.IsPlaying());
    EXPECT_EQ(m_audio.Plays().size(), 4u);
    // Four plays are logged, plus one event for the Stop, which is not a play.
    EXPECT_EQ(m_audio.Events().size(), 5u);
}

TEST(SimResourcesTest, FindsBlobsByTypeAndIdAndKeepsThemFixed) {
    SimResources resources;
    EXPECT_TRUE(resources.Add("ARCHIVEX", 137, {1, 2, 3}));
    EXPECT_TRUE(resources.Add("ARCHIVEX", 138, {}));
    // A second blob under an existing type and id is refused, and the first one stays.
    EXPECT_FALSE(resources.Add("ARCHIVEX", 137, {9}));
    const auto index = resources.Find("ARCHIVEX", 137);
    ASSERT_TRUE(index);
    EXPECT_EQ(test::ToBytes(*index), (Bytes{1, 2, 3}));
    ASSERT_TRUE(resources.Find("ARCHIVEX", 138));
    EXPECT_TRUE(resources.Find("ARCHIVEX", 138)->empty());
    EXPECT_FALSE(resources.Find("ARCHIVEX", 139));
    EXPECT_FALSE(resources.Find("archivex", 137));
    EXPECT_FALSE(resources.Find("KQ32", 137));
}

}  // namespace
}  // namespace mascot
