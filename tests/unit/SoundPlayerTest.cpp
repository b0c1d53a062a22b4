/*
 * Drives CSoundPlayer against SimAudio, with sound files written into a temporary folder. SetUp
 * writes one wave for each entry of kSoundNames, each of a different length. It stores each file
 * through test::Scramble and keeps the plain wave, so a test can check that the player hands
 * exactly that plain wave to the output. The tests read the output's event log to check the order
 * of calls: loading stops the old sound first, Play stops again before it plays, and a muted or
 * unplayable sound only stops. One test uses an output that reads the image until it is stopped,
 * to prove that the player stops a sound before it frees the image.
 */
#include <gtest/gtest.h>

#include "backends/posix/PosixFileSystem.h"
#include "backends/sim/SimAudio.h"
#include "backends/sim/SimClock.h"
#include "sound/SoundEffects.h"
#include "sound/SoundPlayer.h"
#include "support/SoundTestSupport.h"

namespace mascot {
namespace {

using test::Bytes;
using Kind = SimAudio::EventKind;

class SoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Sound i gets 800 + 100 * i sample bytes at 8000 a second, so index 0 lasts 100 ms and
        // each index has a different wave.
        for (size_t i = 0; i < kSoundNames.size(); ++i) {
            m_waves.push_back(
                test::MakeWave(800 + 100 * static_cast<uint32_t>(i), 8000, static_cast<uint8_t>(i)));
            test::WriteBytes(m_dir, std::string(kSoundNames[i]),
                             test::Scramble(m_waves[i], static_cast<uint8_t>(40 + i)));
        }
    }

    // Reduces the event log to its kinds so that whole call sequences can be compared at once.
    std::vector<Kind> Kinds() const {
        std::vector<Kind> kinds;
        for (const SimAudio::Event& event : m_audio.Events())
            kinds.push_back(event.kind);
        return kinds;
    }

    test::TempDir m_dir;
    PosixFileSystem m_files;
    SimClock m_clock;
    SimAudio m_audio{m_clock, m_files};
    Random m_random;
    ContentSource m_source = test::SourceAt(m_dir.Dir(), 0);
    // The player and the tests share m_audio, so every call the player makes shows up in the same
    // event log.
    CSoundPlayer m_player{m_audio, ContentPorts{m_files, m_clock, m_random, m_source}};
    std::vector<Bytes> m_waves;
};

TEST_F(SoundPlayerTest, PlaySoundHandsThePlainRiffImageToTheOutput) {
    for (uint32_t index = 0; index < kSoundNames.size(); ++index) {
        SCOPED_TRACE(std::string(kSoundNames[index]));
        m_audio.ClearEvents();
        // PlaySound is expected to load and then play the sound at this index.
        EXPECT_TRUE(PlaySound(m_player, index));
        // Load stops (through Free), Play stops again, then the image goes out.
        ASSERT_EQ(Kinds(), (std::vector<Kind>{Kind::Stop, Kind::Stop, Kind::PlayMemory}));
        const SimAudio::Event& played = m_audio.Events().back();
        EXPECT_TRUE(played.accepted);
        EXPECT_FALSE(played.loop);
        EXPECT_EQ(played.image, m_waves[index]);
        EXPECT_TRUE(m_audio.IsPlaying());
    }
}

// Indices past the table, up to the largest 32-bit value, return false. They emit no event and
// leave both the playing sound and the loaded image as they were.
TEST_F(SoundPlayerTest, IndexPastTheTableDoesNothing) {
    PlaySound(m_player, 1);
    m_audio.ClearEvents();
    for (uint32_t index : {5u, 6u, 0xFFFFu, 0xFFFFFFFFu})
        EXPECT_FALSE(PlaySound(m_player, index));
    EXPECT_TRUE(m_audio.Events().empty());
    EXPECT_TRUE(m_audio.IsPlaying()) << "the sound playing before is left alone";
    ASSERT_NE(m_player.Image(), nullptr);
    EXPECT_EQ(test::ToBytes(m_player.Image()->Bytes()), m_waves[1]);
}

// Muting affects only the play: the load still reads and unscrambles the file and still stops the
// old sound. After unmuting, the image that is already loaded plays without another load.
TEST_F(SoundPlayerTest, WithSoundOffTheFileIsReadButNothingIsHeard) {
    PlaySound(m_player, 0);
    m_player.SetMuted(true);
    m_audio.ClearEvents();
    EXPECT_FALSE(PlaySound(m_player, 2));
    ASSERT_NE(m_player.Image(), nullptr);
    EXPECT_EQ(test::ToBytes(m_player.Image()->Bytes()), m_waves[2]);
    // The load still stopped the sound before; Play hands nothing over.
    EXPECT_EQ(Kinds(), std::vector<Kind>{Kind::Stop});
    EXPECT_FALSE(m_audio.IsPlaying());
    EXPECT_FALSE(m_player.Play());
    m_player.SetMuted(false);
    EXPECT_TRUE(m_player.Play());
    EXPECT_EQ(m_audio.Events().back().image, m_waves[2]);
}

// The Stop comes from the second Load itself, before any Play. The played image is m_waves[1],
// because sa0015_.wav is written from that wave.
TEST_F(SoundPlayerTest, LoadingANewSoundStopsTheOldAtOnce) {
    ASSERT_TRUE(m_player.Load("sa0014_.wav"));
    ASSERT_TRUE(m_player.Play());
    ASSERT_TRUE(m_audio.IsPlaying());
    ASSERT_TRUE(m_player.Load("sa0015_.wav"));
    EXPECT_FALSE(m_audio.IsPlaying());
    EXPECT_EQ(Kinds().back(), Kind::Stop);
    ASSERT_TRUE(m_player.Play());
    EXPECT_EQ(m_audio.Playing()->image, m_waves[1]);
}

// Play with nothing ever loaded returns false and does not even emit a Stop.
TEST_F(SoundPlayerTest, AFailedLoadAfterAGoodOneStopsAndPlaysNothing) {
    EXPECT_FALSE(m_player.Play()) << "nothing loaded yet";
    EXPECT_TRUE(m_audio.Events().empty()) << "and nothing stopped either";

    ASSERT_TRUE(m_player.Load("sa0014_.wav"));
    ASSERT_TRUE(m_player.Play());
    test::WriteBytes(m_dir, "empty.wav", {});
    for (const char* name : {"missing.wav", "empty.wav"}) {
        SCOPED_TRACE(name);
        // After a failed load the image is gone but IsLoaded stays true. So Play still sends a
        // Stop, and then has nothing to hand over.
        EXPECT_FALSE(m_player.Load(name));
        EXPECT_EQ(m_player.Image(), nullptr);
        EXPECT_TRUE(m_player.IsLoaded()) << "a failed load does not clear the flag";
        m_audio.ClearEvents();
        EXPECT_FALSE(m_player.Play());
        EXPECT_EQ(Kinds(), std::vector<Kind>{Kind::Stop});
        EXPECT_FALSE(m_audio.IsPlaying());
    }
}

// Content that loads but is no wave the outputs can play never reaches the output: the play
// only stops what played before.
TEST_F(SoundPlayerTest, LoadedContentThatIsNoPlayableWaveOnlyStops) {
    // Offset 34 of a plain 44-byte RIFF header holds the bits per sample; setting it to 24 gives a
    // format the output cannot play. The second wave is cut to 400 bytes, short of the 800 data
    // bytes its header declares.
    Bytes stereo24 = test::MakeWave(96, 8000);
    stereo24[34] = 24;  // bits a sample
    Bytes cutShort = test::MakeWave(800, 8000);
    cutShort.resize(400);
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"two-byte scrambled file (empty content)", {1, 9}},
        {"24-bit samples", stereo24},
        {"data cut short", cutShort},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteBytes(m_dir, "odd.wav", c.bytes);
        ASSERT_TRUE(m_player.Load("odd.wav"));
        m_audio.ClearEvents();
        // Each of these contents loads, but Play returns false and emits only a Stop.
        EXPECT_FALSE(m_player.Play());
        EXPECT_EQ(Kinds(), std::vector<Kind>{Kind::Stop});
    }
}

TEST_F(SoundPlayerTest, PlayFilePlaysWhenMutedButNeverOverAPlayingSound) {
    const std::string file = m_dir.File("file.wav");
    test::WriteBytes(m_dir, "file.wav", test::MakeWave(80, 8000));  // 10 ms
    m_player.SetMuted(true);
    // PlayFile goes straight to the output rather than through the player, so the player's mute
    // does not apply to it.
    EXPECT_TRUE(PlayFile(m_audio, file));
    EXPECT_EQ(m_audio.Playing()->name, file);
    m_clock.Advance(10);
    m_player.SetMuted(false);

    PlaySound(m_player, 0);  // 800 sample bytes at 8000 a second: 100 ms
    m_clock.Advance(99);
    // The 100 ms wave still has 1 ms left. The output refuses the file, logs the attempt as not
    // accepted, and keeps the wave playing.
    EXPECT_FALSE(PlayFile(m_audio, file));
    EXPECT_FALSE(m_audio.Events().back().accepted);
    EXPECT_EQ(m_audio.Playing()->image, m_waves[0]) << "the wave keeps playing";
    m_clock.Advance(1);
    EXPECT_TRUE(PlayFile(m_audio, file));

    // The player's stop ends a sound played by name too.
    m_player.Stop();
    EXPECT_FALSE(m_audio.IsPlaying());
    EXPECT_FALSE(PlayFile(m_audio, m_dir.File("nothing.wav"))) << "no default sound";
    // The name goes to the output unchanged, not joined to the program directory.
    EXPECT_FALSE(PlayFile(m_audio, "file.wav"));
    EXPECT_EQ(m_audio.Events().back().name, "file.wav");
}

// An output that reads the image it plays until it is stopped, as a real asynchronous output
// does: under the address sanitizer, freeing the image before stopping it fails here.
class ReadingAudio final : public Audio {
public:
    bool PlayMemory(const WavePcm& wave, bool) override {
        m_playing = wave.image;
        m_copy.assign(wave.image.begin(), wave.image.end());
        return true;
    }
    bool PlayFileNoStop(const std::string&) override { return false; }
    void Stop() override {
        EXPECT_EQ(Bytes(m_playing.begin(), m_playing.end()), m_copy) << "the image changed while it played";
        m_playing = {};
        m_copy.clear();
        ++m_stops;
    }

    std::span<const uint8_t> m_playing;
    Bytes m_copy;
    int m_stops = 0;
};

// Exercises every path that frees an image: a replacing load, a failed load, Free, and finally the
// destructor. ReadingAudio's Stop check fails if any of them frees the image before stopping it.
TEST_F(SoundPlayerTest, TheImageIsStoppedBeforeItIsFreed) {
    ReadingAudio audio;
    {
        CSoundPlayer player(audio, ContentPorts{m_files, m_clock, m_random, m_source});
        ASSERT_TRUE(player.Load("sa0014_.wav"));
        ASSERT_TRUE(player.Play());
        ASSERT_TRUE(player.Load("sa0015_.wav"));
        ASSERT_TRUE(player.Play());
        EXPECT_FALSE(player.Load("missing.wav"));
        ASSERT_TRUE(player.Load("sa0016_.wav"));
        ASSERT_TRUE(player.Play());
        player.Free();
        ASSERT_TRUE(player.Load("sa0017_.wav"));
        ASSERT_TRUE(player.Play());
        // The count is reset here so that only the stop made by the player's destructor is
        // counted.
        audio.m_stops = 0;
    }
    EXPECT_EQ(audio.m_stops, 1) << "the destructor stops the sound";
    EXPECT_TRUE(audio.m_playing.empty());
}

}  // namespace
}  // namespace mascot
