// The wave reader every sound output relies on: what it takes, what it refuses and why, and
// that no image, however broken, makes it look outside its bytes.
#include <gtest/gtest.h>

#include "data/ByteWriter.h"
#include "data/Wave.h"
#include "support/WaveBuilder.h"

namespace mascot {
namespace {

using test::Chunk;
using test::FormatBody;
using test::NoiseSamples;
using test::Riff;
using test::SimpleWave;
using test::WaveBytes;
using test::WaveFormat;

// Copies the parsed sample view into owned bytes so it can be compared with EXPECT_EQ against the
// expected samples.
WaveBytes Span(const WavePcm& pcm) {
    return WaveBytes(pcm.samples.begin(), pcm.samples.end());
}

// Builds a format body with tag 0xFFFE and 22 extra bytes: the valid bits per sample, a zero
// speaker mask and a 16-byte identifier whose first byte is `subFormat`. The tests pass 1 there to
// be accepted and 3 to be refused as NotPcm; a `validBits` below `bits` is refused as
// SampleBitsNotAllValid.
WaveBytes ExtensibleBody(uint16_t channels, uint16_t bits, uint8_t subFormat, uint16_t validBits) {
    WaveBytes body = FormatBody({.tag = 0xFFFE, .channels = channels, .rate = 22050, .bits = bits});
    ByteWriter(body)
        .U16(22)         // extra bytes
        .U16(validBits)  // valid bits a sample
        .U32(0);         // speaker positions
    const uint8_t guid[16] = {subFormat, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                              0x80,      0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    body.insert(body.end(), guid, guid + 16);
    return body;
}

// One image the parser must take, with the format fields and exact sample bytes it must report.
struct Accepted {
    const char* name;
    WaveBytes image;
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
    WaveBytes samples;
};

TEST(WaveTest, TakesPcmInEveryLayoutItAllows) {
    const WaveBytes noise = NoiseSamples(101);
    const WaveBytes even = NoiseSamples(100);
    const WaveBytes list = Chunk("LIST", NoiseSamples(9, 7));
    // The 101 noise bytes make the data chunk odd, so the image ends with a pad byte; dropping it
    // and lowering the RIFF size's low byte by one gives a file that stops right at its last
    // sample.
    WaveBytes noPad = Riff({Chunk("fmt ", FormatBody({})), Chunk("data", noise)});
    noPad.pop_back();  // the pad byte of the odd data chunk, and the RIFF size without it
    noPad[4] -= 1;
    WaveBytes junkAfter = SimpleWave({}, even);
    junkAfter.insert(junkAfter.end(), {'j', 'u', 'n', 'k'});
    const std::vector<Accepted> cases = {
        {"8-bit mono", SimpleWave({}, noise), 1, 8000, 8, noise},
        {"16-bit stereo", SimpleWave({.channels = 2, .rate = 44100, .bits = 16}, even), 2, 44100, 16, even},
        {"16-bit mono at 11025", SimpleWave({.rate = 11025, .bits = 16}, even), 1, 11025, 16, even},
        {"only whole frames", SimpleWave({.channels = 2, .bits = 16}, noise), 2, 8000, 16,
         WaveBytes(noise.begin(), noise.begin() + 100)},
        {"data before format", Riff({Chunk("data", noise), Chunk("fmt ", FormatBody({}))}), 1, 8000, 8,
         noise},
        {"odd chunk before", Riff({list, Chunk("fmt ", FormatBody({})), Chunk("data", noise)}), 1, 8000, 8,
         noise},
        {"long format chunk",
         Riff({Chunk("fmt ",
                     [] {
                         // Two bytes beyond the minimal format body, which the parser must skip
                         // rather than refuse.
                         WaveBytes body = FormatBody({.rate = 1000});
                         body.insert(body.end(), {0, 0});
                         return body;
                     }()),
               Chunk("data", noise)}),
         1, 1000, 8, noise},
        {"extensible PCM", Riff({Chunk("fmt ", ExtensibleBody(2, 16, 1, 16)), Chunk("data", even)}), 2, 22050,
         16, even},
        {"no pad byte at the end", noPad, 1, 8000, 8, noise},
        {"bytes after the RIFF body", junkAfter, 1, 8000, 8, even},
        {"lying chunk after both",
         Riff({Chunk("fmt ", FormatBody({})), Chunk("data", even), Chunk("LIST", {}, 9999)}), 1, 8000, 8,
         even},
        {"highest rate", SimpleWave({.rate = kWaveMaxRate}, even), 1, kWaveMaxRate, 8, even},
        {"empty data", SimpleWave({}, {}), 1, 8000, 8, {}},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<WavePcm, WaveError> wave = ParseWave(c.image);
        ASSERT_TRUE(wave.Ok()) << "fault " << static_cast<int>(wave.Error().fault) << " at " << wave.Error().offset;
        EXPECT_EQ(wave->channels, c.channels);
        EXPECT_EQ(wave->sampleRate, c.rate);
        EXPECT_EQ(wave->bitsPerSample, c.bits);
        EXPECT_EQ(Span(*wave), c.samples);
        // The parsed wave points into the caller's bytes rather than a copy, so the image must
        // outlive it.
        EXPECT_EQ(wave->image.data(), c.image.data());
        EXPECT_EQ(wave->image.size(), c.image.size());
    }
}

// One image the parser must refuse, with the fault and byte offset it must report.
struct Refused {
    const char* name;
    WaveBytes image;
    WaveFault fault;
    uint64_t offset;
};

TEST(WaveTest, RefusesBrokenAndUnplayableImagesNamingTheFault) {
    const WaveBytes data = Chunk("data", NoiseSamples(64));
    const auto withFormat = [&](const WaveFormat& format) {
        return Riff({Chunk("fmt ", FormatBody(format)), data});
    };
    // The format chunk ends at offset 36, where only three bytes are left inside the RIFF size,
    // too few for an 8-byte chunk header.
    WaveBytes shortHeader = Riff({Chunk("fmt ", FormatBody({}))});
    shortHeader.insert(shortHeader.end(), {'d', 'a', 't'});
    shortHeader[4] += 3;  // the RIFF size takes in three bytes that cannot hold a chunk header
    // Offsets follow the layout: faults in the RIFF header report 0 or 4, a format chunk starts at
    // 12 and the data chunk after it at 36. A missing chunk is reported at the end of the chunks,
    // as in "no format" at 12 + 72 = 84, where 72 is the data chunk's 8-byte header plus its 64
    // samples.
    const std::vector<Refused> cases = {
        {"empty", {}, WaveFault::TruncatedHeader, 0},
        {"only RIFF", {'R', 'I', 'F', 'F'}, WaveFault::TruncatedHeader, 0},
        {"not WAVE",
         [&] {
             auto w = withFormat({});
             w[8] = 'A';
             return w;
         }(),
         WaveFault::NotWave, 0},
        {"RIFF size past the end", Riff({Chunk("fmt ", FormatBody({})), data}, 1000),
         WaveFault::RiffSizePastEnd, 4},
        {"RIFF size below 4", Riff({}, 2), WaveFault::RiffSizeTooSmall, 4},
        {"chunk header cut short", shortHeader, WaveFault::TruncatedChunkHeader, 36},
        {"format size past the end", Riff({Chunk("fmt ", FormatBody({}), 5000), data}),
         WaveFault::ChunkPastEnd, 12},
        {"data size past the end", Riff({Chunk("fmt ", FormatBody({})), Chunk("data", NoiseSamples(64), 65)}),
         WaveFault::ChunkPastEnd, 36},
        {"data size near 4 GiB",
         Riff({Chunk("fmt ", FormatBody({})), Chunk("data", NoiseSamples(64), 0xFFFFFFFF)}),
         WaveFault::ChunkPastEnd, 36},
        {"format too short", Riff({Chunk("fmt ", WaveBytes(14, 1)), data}), WaveFault::FormatTooShort,
         12},
        {"zero channels", withFormat({.channels = 0, .blockAlign = 1}), WaveFault::ChannelCount, 12},
        {"three channels", withFormat({.channels = 3}), WaveFault::ChannelCount, 12},
        {"24-bit", withFormat({.bits = 24}), WaveFault::SampleBits, 12},
        {"0-bit", withFormat({.bits = 0, .blockAlign = 1}), WaveFault::SampleBits, 12},
        {"rate 0", withFormat({.rate = 0}), WaveFault::SampleRate, 12},
        {"rate below the range", withFormat({.rate = kWaveMinRate - 1}), WaveFault::SampleRate, 12},
        {"rate above the range", withFormat({.rate = kWaveMaxRate + 1}), WaveFault::SampleRate, 12},
        {"block size lies", withFormat({.channels = 2, .bits = 16, .blockAlign = 2}),
         WaveFault::BlockSize, 12},
        {"float samples", withFormat({.tag = 3, .bits = 16}), WaveFault::NotPcm, 12},
        {"compressed", withFormat({.tag = 2}), WaveFault::NotPcm, 12},
        {"extensible float", Riff({Chunk("fmt ", ExtensibleBody(1, 16, 3, 16)), data}), WaveFault::NotPcm, 12},
        {"extensible with padding bits", Riff({Chunk("fmt ", ExtensibleBody(1, 16, 1, 12)), data}),
         WaveFault::SampleBitsNotAllValid, 12},
        {"extensible too short", Riff({Chunk("fmt ", FormatBody({.tag = 0xFFFE})), data}),
         WaveFault::ExtensibleTooShort, 12},
        {"no format", Riff({data}), WaveFault::NoFormat, 84},
        {"no data", Riff({Chunk("fmt ", FormatBody({}))}), WaveFault::NoData, 36},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<WavePcm, WaveError> wave = ParseWave(c.image);
        ASSERT_FALSE(wave.Ok());
        EXPECT_EQ(wave.Error().fault, c.fault);
        EXPECT_EQ(wave.Error().offset, c.offset);
    }
}

TEST(WaveTest, PlayingTimeIsTheWholeFramesAtTheirRate) {
    struct Case {
        const char* what;
        WaveFormat format;
        size_t bytes;
        uint64_t ms;
    };
    const Case cases[] = {
        {"one second of 8-bit mono", {}, 8000, 1000},
        {"one second of 16-bit stereo", {.channels = 2, .rate = 44100, .bits = 16}, 176400, 1000},
        {"a byte, rounded up", {}, 1, 1},
        {"no samples", {}, 0, 0},
        {"half a frame counts for nothing", {.bits = 16}, 1, 0},
        {"a frame and a half", {.bits = 16}, 3, 1},
        {"the lowest rate", {.rate = kWaveMinRate}, 1500, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WaveBytes image = SimpleWave(c.format, NoiseSamples(c.bytes));
        const Result<WavePcm, WaveError> wave = ParseWave(image);
        ASSERT_TRUE(wave.Ok());
        EXPECT_EQ(WaveDurationMs(*wave), c.ms);
    }
}

// Whatever the bytes, the samples handed out lie inside the image and are whole frames.
void ExpectSafe(const WaveBytes& image) {
    const Result<WavePcm, WaveError> wave = ParseWave(image);
    if (!wave.Ok())
        return;
    const WavePcm& pcm = *wave;
    if (!pcm.samples.empty()) {
        EXPECT_GE(pcm.samples.data(), image.data());
        EXPECT_LE(pcm.samples.data() + pcm.samples.size(), image.data() + image.size());
    }
    // A frame is channels × bits / 8 bytes, so for 16-bit stereo the sample length must be a
    // multiple of 4.
    EXPECT_EQ(pcm.samples.size() % (pcm.channels * pcm.bitsPerSample / 8), 0u);
}

// Two sweeps over one valid image with a LIST chunk in front: every shorter prefix must be
// refused, and every single-byte change to the headers may succeed or fail but must keep the
// samples inside the image.
TEST(WaveTest, EveryTruncationIsRefusedAndNoHeaderChangeReadsOutside) {
    const WaveBytes whole =
        Riff({Chunk("LIST", NoiseSamples(5)), Chunk("fmt ", FormatBody({.channels = 2, .bits = 16})),
              Chunk("data", NoiseSamples(40))});
    ASSERT_TRUE(ParseWave(whole).Ok());
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(ParseWave(WaveBytes(whole.begin(), whole.begin() + length)).Ok());
    }
    // The last 40 bytes are samples, and changing them cannot change how the headers parse, so
    // they are left out.
    for (size_t at = 0; at < whole.size() - 40; ++at) {
        for (uint8_t delta : {1, 0x7F, 0x80, 0xFF}) {
            SCOPED_TRACE(testing::Message() << "byte " << at << " + " << int{delta});
            WaveBytes changed = whole;
            // The addition wraps modulo 256, so the deltas test small and large changes as well as
            // a change of the sign bit.
            changed[at] = static_cast<uint8_t>(changed[at] + delta);
            ExpectSafe(changed);
        }
    }
}

}  // namespace
}  // namespace mascot
