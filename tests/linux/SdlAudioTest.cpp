// The SDL sound output, heard through SDL's disk driver: it writes every byte the device plays to
// a file, silence included, so a test sees exactly what a listener would have heard.
#include <SDL.h>
#include <gtest/gtest.h>

#include <QThread>
#include <algorithm>
#include <cstdlib>

#include "LinuxTestSupport.h"
#include "backends/linux/SdlAudio.h"
#include "backends/posix/PosixFileSystem.h"
#include "data/Wave.h"
#include "support/TempDir.h"
#include "support/WaveBuilder.h"

namespace mascot {
namespace {

using test::NoiseSamples;
using test::SimpleWave;
using test::TempDir;
using test::WaitUntil;
using test::WaveBytes;
using test::WaveFormat;

// What the core hands the output: a checked wave (the image must outlive the play call).
WavePcm Checked(const WaveBytes& image) {
    // Value() unwraps the parse. Every image passed here comes from SimpleWave, which these tests
    // build well-formed.
    return ParseWave(image).Value();
}

class SdlAudioTest : public testing::Test {
protected:
    // m_dir is already built when this body runs, so the disk driver's file can be set inside it.
    // Both variables are set before any SdlAudio is made, so the device opens on the disk driver.
    SdlAudioTest() {
        test::TestApp();
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", m_dir.File("output.raw").c_str(), 1);
    }
    // Only the driver is cleared. Every fixture sets SDL_DISKAUDIOFILE afresh to its own folder.
    ~SdlAudioTest() override { ::unsetenv("SDL_AUDIODRIVER"); }

    // The whole file the disk driver wrote: everything played, including the leading and trailing
    // silence.
    WaveBytes Output() const {
        const std::string text = m_dir.Read("output.raw");
        return WaveBytes(text.begin(), text.end());
    }
    // Waits until the sound has ended and the device is closed again.
    bool WaitForEnd(SdlAudio& audio, int ms = 5000) {
        // DeviceOpen turning false marks the end of the sound, because the device is closed once
        // it has played out.
        return WaitUntil([&] { return !audio.DeviceOpen(); }, ms);
    }

    // Holds the driver's output file and also serves as the program folder that SdlAudio resolves
    // bare file names against.
    TempDir m_dir;
    PosixFileSystem m_files;
};

// The output is some silence while the device starts, the samples, and silence after them.
void ExpectPlayedExactly(const WaveBytes& output, const WaveBytes& samples, uint8_t silence) {
    ASSERT_FALSE(samples.empty());
    // The start is found as the first byte that is not silence. If the samples began with the
    // silence value, that search would land inside them and misplace the comparison.
    ASSERT_NE(samples.front(), silence);
    const auto start = std::find_if(output.begin(), output.end(), [&](uint8_t b) { return b != silence; });
    const size_t lead = static_cast<size_t>(start - output.begin());
    // Also guarantees that std::equal below cannot read past the end of the output.
    ASSERT_GE(output.size() - lead, samples.size()) << "the sound was cut short";
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), start))
        << "the samples differ from what was played";
    EXPECT_TRUE(std::all_of(start + static_cast<ptrdiff_t>(samples.size()), output.end(), [&](uint8_t b) {
        return b == silence;
    })) << "something other than silence followed the sound";
}

TEST_F(SdlAudioTest, PlaysEachFormatByteForByteAndClosesTheDeviceAfterwards) {
    struct Case {
        const char* name;
        WaveFormat format;
        size_t bytes;
        uint8_t silence;
    };
    // 8-bit PCM is unsigned, so its silence is 0x80; 16-bit is signed, so its silence is zero. For
    // example, 8820 bytes of 16-bit stereo at 44.1 kHz are 2205 frames, or 50 ms.
    const Case cases[] = {
        {"8-bit mono 8 kHz", {.rate = 8000}, 1200, 0x80},
        {"8-bit stereo 22 kHz", {.channels = 2, .rate = 22050}, 4410, 0x80},
        {"16-bit mono 11 kHz", {.rate = 11025, .bits = 16}, 2206, 0x00},
        {"16-bit stereo 44.1 kHz", {.channels = 2, .rate = 44100, .bits = 16}, 8820, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SdlAudio audio(m_files, m_dir.Dir());
        const WaveBytes samples = NoiseSamples(c.bytes, static_cast<uint32_t>(c.bytes));
        const WaveBytes image = SimpleWave(c.format, samples);
        // The second argument is false, so the sound plays once rather than looping.
        ASSERT_TRUE(audio.PlayMemory(Checked(image), false));
        EXPECT_TRUE(audio.IsPlaying());
        ASSERT_TRUE(WaitForEnd(audio)) << "the device stayed open after the sound";
        EXPECT_FALSE(audio.IsPlaying());
        // SDL's audio subsystem goes with the device: its ALSA driver polls for devices while up.
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "SDL's audio subsystem stayed up after the sound";
        ExpectPlayedExactly(Output(), samples, c.silence);
    }
}

TEST_F(SdlAudioTest, PlaysAsynchronouslyAndStopsAtOnce) {
    SdlAudio audio(m_files, m_dir.Dir());
    // 24000 bytes of the default format. After about 300 ms and Stop, far fewer than these must
    // have reached the file.
    const WaveBytes samples = NoiseSamples(8000 * 3);  // three seconds
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(audio.PlayMemory(Checked(SimpleWave({}, samples)), false));
    // PlayMemory has to hand the sound off and return, not wait for its three seconds to play.
    EXPECT_LT(timer.elapsed(), 1000) << "the play waited for the sound";
    QThread::msleep(300);
    EXPECT_TRUE(audio.IsPlaying());
    audio.Stop();
    EXPECT_FALSE(audio.IsPlaying());
    EXPECT_FALSE(audio.DeviceOpen());
    // A snapshot of the output at Stop. If it grew 200 ms later, the device would still be
    // writing.
    const WaveBytes stopped = Output();
    QThread::msleep(200);
    EXPECT_EQ(Output().size(), stopped.size()) << "the output went on after Stop";
    EXPECT_LT(stopped.size(), samples.size()) << "Stop let the sound play to its end";
}

TEST_F(SdlAudioTest, LoopsUntilStoppedAndANewPlayReplacesTheOld) {
    SdlAudio audio(m_files, m_dir.Dir());
    // At 8 kHz, 400 ms of looping is about 8 rounds of this sound; at least 3 are required.
    const WaveBytes loop = NoiseSamples(400, 3);  // 50 ms
    ASSERT_TRUE(audio.PlayMemory(Checked(SimpleWave({}, loop)), true));
    QThread::msleep(400);
    EXPECT_TRUE(audio.IsPlaying());
    audio.Stop();  // the disk driver's file is complete once the device is closed
    const WaveBytes output = Output();
    const auto start = std::find_if(output.begin(), output.end(), [](uint8_t b) { return b != 0x80; });
    const size_t played = static_cast<size_t>(output.end() - start);
    EXPECT_GE(played, loop.size() * 3) << "the loop did not come round";
    // Each played byte i must equal loop[i % 400]. For example, byte 400 must be loop[0] again, so
    // the loop restarts without a gap or a lost byte.
    for (size_t i = 0; i < played; ++i)
        ASSERT_EQ(start[static_cast<ptrdiff_t>(i)], loop[i % loop.size()]) << "at byte " << i;

    // A loop replaced by a one-shot sound. If the loop went on, the device would never close and
    // WaitForEnd would fail.
    ASSERT_TRUE(audio.PlayMemory(Checked(SimpleWave({}, loop)), true));
    const WaveBytes next = NoiseSamples(800, 9);
    ASSERT_TRUE(audio.PlayMemory(Checked(SimpleWave({}, next)), false));
    ASSERT_TRUE(WaitForEnd(audio)) << "the looping sound kept playing";
    // Only the new sound may follow the leading silence; none of the loop's bytes may show up in
    // this output.
    ExpectPlayedExactly(Output(), next, 0x80);
}

TEST_F(SdlAudioTest, HostileFilesPlayedByNameAreRefusedWithoutOpeningTheDevice) {
    const WaveBytes samples = NoiseSamples(64);
    WaveBytes truncated = SimpleWave({}, samples);
    truncated.resize(truncated.size() - 10);
    // Truncated loses its last 10 bytes. The two lying cases claim chunk sizes far past the file's
    // end. Zero channels keeps an otherwise plausible format.
    const std::pair<const char*, WaveBytes> cases[] = {
        {"empty", {}},
        {"truncated", truncated},
        {"lying data size",
         test::Riff({test::Chunk("fmt ", test::FormatBody({})), test::Chunk("data", samples, 0x7FFFFFFF)})},
        {"lying format size",
         test::Riff({test::Chunk("fmt ", test::FormatBody({}), 0xFFFFFFF0), test::Chunk("data", samples)})},
        {"zero channels", SimpleWave({.channels = 0, .blockAlign = 1}, samples)},
    };
    SdlAudio audio(m_files, m_dir.Dir());
    for (const auto& [name, image] : cases) {
        SCOPED_TRACE(name);
        m_dir.Write("hostile.wav", std::string(image.begin(), image.end()));
        EXPECT_FALSE(audio.PlayFileNoStop("hostile.wav"));
        EXPECT_FALSE(audio.IsPlaying());
        EXPECT_FALSE(audio.DeviceOpen());
    }
}

// Bare names are looked up in m_dir; the absolute path of a file in another folder works too.
TEST_F(SdlAudioTest, PlaysFilesByNameFromTheProgramFolderButNotOverASound) {
    const WaveBytes first = NoiseSamples(800, 5);
    const WaveBytes second = NoiseSamples(800, 6);
    test::TempDir elsewhere;
    const WaveBytes firstImage = SimpleWave({}, first);
    m_dir.Write("first.wav", std::string(firstImage.begin(), firstImage.end()));
    const WaveBytes secondImage = SimpleWave({}, second);
    elsewhere.Write("second.wav", std::string(secondImage.begin(), secondImage.end()));
    SdlAudio audio(m_files, m_dir.Dir());

    EXPECT_FALSE(audio.PlayFileNoStop("missing.wav"));
    EXPECT_FALSE(audio.PlayFileNoStop(""));
    EXPECT_FALSE(audio.DeviceOpen());
    ASSERT_TRUE(audio.PlayFileNoStop("first.wav"));
    // Refused because the first sound is still playing; PlayFileNoStop never interrupts one.
    EXPECT_FALSE(audio.PlayFileNoStop(elsewhere.File("second.wav"))) << "a file played over a sound";
    ASSERT_TRUE(WaitForEnd(audio));
    ExpectPlayedExactly(Output(), first, 0x80);

    ASSERT_TRUE(audio.PlayFileNoStop(elsewhere.File("second.wav")));
    ASSERT_TRUE(WaitForEnd(audio));
    ExpectPlayedExactly(Output(), second, 0x80);
}

// Without an output the program plays nothing and says so once, however often it tries; the
// sound card's own library says nothing on top.
TEST_F(SdlAudioTest, WithoutAnOutputStaysSilentWithOneLine) {
    // No driver of the first name can exist, and ALSA fails only on a machine without a sound
    // card.
    for (const char* driver : {"no-such-driver", "alsa"}) {
        SCOPED_TRACE(driver);
        ::setenv("SDL_AUDIODRIVER", driver, 1);
        testing::internal::CaptureStderr();
        bool played = false;
        {
            SdlAudio audio(m_files, m_dir.Dir());
            for (int i = 0; i < 3; ++i)
                played = audio.PlayMemory(Checked(SimpleWave({}, NoiseSamples(100))), false) || played;
        }
        const std::string errors = testing::internal::GetCapturedStderr();
        if (played)
            continue;  // this machine has a sound card: there is nothing to check
        // One newline across all three tries: the program reports the missing output once.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_NE(errors.find("no sound output"), std::string::npos) << errors;
    }
}

}  // namespace
}  // namespace mascot
