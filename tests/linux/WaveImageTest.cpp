// The wave reader the X11 sound output relies on: what it takes, what it refuses and why, and
// that no image, however broken, makes it look outside its bytes.
#include <gtest/gtest.h>

#include "WaveBuilder.h"
#include "backends/linux/WaveImage.h"

namespace mascot {
namespace {

using test::Chunk;
using test::FormatBody;
using test::NoiseSamples;
using test::Riff;
using test::SimpleWave;
using test::WaveBytes;
using test::WaveFormat;

// Copies the samples into a vector so that EXPECT_EQ can compare them with the expected bytes.
WaveBytes Span(const WavePcm& pcm) {
    return WaveBytes(pcm.samples.begin(), pcm.samples.end());
}

// The body is the 16 plain bytes tagged 0xFFFE at 22050 Hz, followed by 22 extra bytes: valid bits
// (2), a channel mask (4) and a 16-byte GUID whose first byte is subFormat, 40 bytes in all. Going
// by the cases, subFormat 1 is taken and 3 is refused.
WaveBytes ExtensibleBody(uint16_t channels, uint16_t bits, uint8_t subFormat, uint16_t validBits) {
    WaveBytes body = FormatBody({.tag = 0xFFFE, .channels = channels, .rate = 22050, .bits = bits});
    test::PutU16(body, 22);         // extra bytes
    test::PutU16(body, validBits);  // valid bits a sample
    test::PutU32(body, 0);          // speaker positions
    const uint8_t guid[16] = {subFormat, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                              0x80,      0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    body.insert(body.end(), guid, guid + 16);
    return body;
}

struct Accepted {
    const char* name;
    WaveBytes image;
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
    WaveBytes samples;
};

TEST(WaveImageTest, TakesPcmInEveryLayoutItAllows) {
    // 101 bytes is odd, so the data chunk carries a pad byte. In stereo 16-bit the frame is 4
    // bytes, so only 100 of these bytes are whole frames.
    const WaveBytes noise = NoiseSamples(101);
    const WaveBytes even = NoiseSamples(100);
    const WaveBytes list = Chunk("LIST", NoiseSamples(9, 7));
    WaveBytes noPad = Riff({Chunk("fmt ", FormatBody({})), Chunk("data", noise)});
    noPad.pop_back();  // the pad byte of the odd data chunk, and the RIFF size without it
    // Byte 4 is the low byte of the little-endian RIFF size. For example, 4 + 24 + 110 = 138 drops
    // to 137, which matches the 145 bytes left less the 8-byte header.
    noPad[4] -= 1;
    WaveBytes junkAfter = SimpleWave({}, even);
    // The four bytes lie past the RIFF size, which is left unchanged, so the reader must stop at
    // the size and not at the end of the bytes.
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
                         // An 18-byte format body; the reader must take its first 16 bytes and
                         // skip the rest.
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
        const WaveImage wave = ParseWave(c.image);
        // On failure, the reason and offset show which check fired.
        ASSERT_TRUE(wave.Ok()) << wave.reason << " at " << wave.offset;
        EXPECT_EQ(wave.pcm->channels, c.channels);
        EXPECT_EQ(wave.pcm->sampleRate, c.rate);
        EXPECT_EQ(wave.pcm->bitsPerSample, c.bits);
        EXPECT_EQ(Span(*wave.pcm), c.samples);
    }
}

struct Refused {
    const char* name;
    WaveBytes image;
    std::string_view reason;
    uint64_t offset;
};

TEST(WaveImageTest, RefusesBrokenAndUnplayableImagesNamingTheFault) {
    // This chunk takes 72 bytes: an 8-byte header and 64 even samples, so it needs no pad.
    const WaveBytes data = Chunk("data", NoiseSamples(64));
    const auto withFormat = [&](const WaveFormat& format) {
        return Riff({Chunk("fmt ", FormatBody(format)), data});
    };
    WaveBytes shortHeader = Riff({Chunk("fmt ", FormatBody({}))});
    shortHeader.insert(shortHeader.end(), {'d', 'a', 't'});
    // The image holds the 12-byte RIFF header and the fmt chunk (12 to 36). "dat" then sits at 36,
    // where a chunk header of 8 bytes should start, so the refusal is reported at offset 36.
    shortHeader[4] += 3;  // the RIFF size takes in three bytes that cannot hold a chunk header
    const std::vector<Refused> cases = {
        {"empty", {}, "truncated RIFF header", 0},
        {"only RIFF", {'R', 'I', 'F', 'F'}, "truncated RIFF header", 0},
        {"not WAVE",
         [&] {
             auto w = withFormat({});
             // Byte 8 is the first byte of the "WAVE" tag.
             w[8] = 'A';
             return w;
         }(),
         "not a RIFF WAVE image", 0},
        {"RIFF size past the end", Riff({Chunk("fmt ", FormatBody({})), data}, 1000),
         "RIFF size runs past the end", 4},
        {"RIFF size below 4", Riff({}, 2), "RIFF size too small", 4},
        {"truncated chunk header", shortHeader, "truncated chunk header", 36},
        {"format size past the end", Riff({Chunk("fmt ", FormatBody({}), 5000), data}),
         "chunk size runs past the end", 12},
        {"data size past the end", Riff({Chunk("fmt ", FormatBody({})), Chunk("data", NoiseSamples(64), 65)}),
         "chunk size runs past the end", 36},
        {"data size near 4 GiB",
         Riff({Chunk("fmt ", FormatBody({})), Chunk("data", NoiseSamples(64), 0xFFFFFFFF)}),
         "chunk size runs past the end", 36},
        {"format chunk too short", Riff({Chunk("fmt ", WaveBytes(14, 1)), data}), "format chunk too short",
         12},
        {"zero channels", withFormat({.channels = 0, .blockAlign = 1}), "channel count not 1 or 2", 12},
        {"three channels", withFormat({.channels = 3}), "channel count not 1 or 2", 12},
        {"24-bit", withFormat({.bits = 24}), "sample bits not 8 or 16", 12},
        {"0-bit", withFormat({.bits = 0, .blockAlign = 1}), "sample bits not 8 or 16", 12},
        {"rate 0", withFormat({.rate = 0}), "sample rate out of range", 12},
        {"rate below the range", withFormat({.rate = kWaveMinRate - 1}), "sample rate out of range", 12},
        {"rate above the range", withFormat({.rate = kWaveMaxRate + 1}), "sample rate out of range", 12},
        {"block size lies", withFormat({.channels = 2, .bits = 16, .blockAlign = 2}),
         "block size does not match the format", 12},
        {"float samples", withFormat({.tag = 3, .bits = 16}), "not PCM", 12},
        {"compressed", withFormat({.tag = 2}), "not PCM", 12},
        {"extensible float", Riff({Chunk("fmt ", ExtensibleBody(1, 16, 3, 16)), data}), "not PCM", 12},
        {"extensible with padding bits", Riff({Chunk("fmt ", ExtensibleBody(1, 16, 1, 12)), data}),
         "sample bits not all valid", 12},
        {"extensible too short", Riff({Chunk("fmt ", FormatBody({.tag = 0xFFFE})), data}),
         "extensible format chunk too short", 12},
        {"no format chunk", Riff({data}), "no format chunk", 84},
        {"no data chunk", Riff({Chunk("fmt ", FormatBody({}))}), "no data chunk", 36},
    };
    // The offsets point into the image: 4 is the RIFF size field, 12 the fmt chunk, 36 the data
    // chunk. For a missing chunk the offset is the end of the body, for example 12 + 72 = 84 for
    // the data-only image.
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        const WaveImage wave = ParseWave(c.image);
        EXPECT_FALSE(wave.Ok());
        EXPECT_EQ(wave.reason, c.reason);
        EXPECT_EQ(wave.offset, c.offset);
    }
}

// Whatever the bytes, the samples handed out lie inside the image and are whole frames.
void ExpectSafe(const WaveBytes& image) {
    const WaveImage wave = ParseWave(image);
    if (!wave.Ok()) {
        EXPECT_FALSE(wave.reason.empty());
        return;
    }
    const WavePcm& pcm = *wave.pcm;
    // Pointers are only compared for a non-empty span, since an empty one need not point into the
    // image.
    if (!pcm.samples.empty()) {
        EXPECT_GE(pcm.samples.data(), image.data());
        EXPECT_LE(pcm.samples.data() + pcm.samples.size(), image.data() + image.size());
    }
    // The divisor is the frame size. It cannot be zero here, because zero channels and zero bits
    // are both refused above.
    EXPECT_EQ(pcm.samples.size() % (pcm.channels * pcm.bitsPerSample / 8), 0u);
}

// The layout is the RIFF header (12), LIST with a 5-byte body padded to 6 (14), fmt (24) and data
// (48), for 98 bytes in all. Every shorter prefix must be refused.
TEST(WaveImageTest, EveryTruncationIsRefusedAndNoHeaderChangeReadsOutside) {
    const WaveBytes whole =
        Riff({Chunk("LIST", NoiseSamples(5)), Chunk("fmt ", FormatBody({.channels = 2, .bits = 16})),
              Chunk("data", NoiseSamples(40))});
    ASSERT_TRUE(ParseWave(whole).Ok());
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(ParseWave(WaveBytes(whole.begin(), whole.begin() + length)).Ok());
    }
    // The last 40 bytes are the samples themselves. Only the 58 header bytes before them,
    // including the data chunk's own header, are changed.
    for (size_t at = 0; at < whole.size() - 40; ++at) {
        for (uint8_t delta : {1, 0x7F, 0x80, 0xFF}) {
            SCOPED_TRACE(testing::Message() << "byte " << at << " + " << int{delta});
            WaveBytes changed = whole;
            // The cast wraps, so a delta of 0xFF lowers the byte by one and 0x80 flips its top
            // bit.
            changed[at] = static_cast<uint8_t>(changed[at] + delta);
            ExpectSafe(changed);
        }
    }
}

}  // namespace
}  // namespace mascot
