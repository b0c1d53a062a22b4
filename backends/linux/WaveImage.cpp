/*
 * Parses a RIFF WAVE image in place, without copying samples. ParseWave checks the 12-byte header,
 * bounds the chunk walk by the declared RIFF size, and reads chunk headers until it has the first
 * "fmt " and the first "data" chunk. ReadFormat, with CheckExtensible for the extensible tag,
 * checks the format and fills a WavePcm whose samples are a span into the image, cut to whole
 * frames. Each refusal goes through Refuse, which carries a reason and the offset of the header or
 * chunk at fault.
 */
#include "backends/linux/WaveImage.h"

#include <algorithm>
#include <array>

#include "data/ByteReader.h"

namespace mascot {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// The sub-format of an extensible header that means plain PCM, after its first two bytes (which
// hold the format tag 1).
constexpr std::array<uint8_t, 14> kPcmGuidTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                  0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Every reason passed here is a string literal, so the view stays valid after the call returns.
WaveImage Refuse(std::string_view reason, uint64_t offset) {
    return WaveImage{std::nullopt, reason, offset};
}

// Lengths must match as well as bytes, so a four-byte tag equals only a four-character name such
// as "fmt ".
bool TagIs(std::span<const uint8_t> tag, std::string_view name) {
    return std::equal(tag.begin(), tag.end(), name.begin(), name.end(),
                      [](uint8_t byte, char c) { return byte == static_cast<uint8_t>(c); });
}

// An extensible header is taken when it describes plain PCM with every bit of each sample valid.
std::string_view CheckExtensible(ByteReader body) {
    // The extension holds the valid-bit count at offset 18 and the 16-byte sub-format at 24, so 40
    // bytes are the least that hold both.
    if (body.Size() < 40)
        return "extensible format chunk too short";
    const uint16_t extraSize = body.U16At(16).ValueOr(0);
    const uint16_t validBits = body.U16At(18).ValueOr(0);
    const uint16_t bits = body.U16At(14).ValueOr(0);
    const auto guid = body.BytesAt(24, 16);
    // Even in a long enough chunk, an extension size under 22 means the header itself does not
    // cover the sub-format.
    if (extraSize < 22 || !guid)
        return "extensible format chunk too short";
    // The sub-format's first two bytes, read as a 16-bit value, must be 1, and its remaining 14
    // bytes must match the table.
    if (LoadU16(guid->data()) != kFormatPcm ||
        !std::equal(kPcmGuidTail.begin(), kPcmGuidTail.end(), guid->begin() + 2))
        return "not PCM";
    // Bits at offset 14 is the container size; a 16-bit container with 12 valid bits is refused
    // here.
    if (validBits != bits)
        return "sample bits not all valid";
    return {};
}

// Checks the "fmt " chunk and fills the format fields; the reason when it is refused.
std::string_view ReadFormat(ByteReader body, WavePcm& pcm) {
    // The basic record: tag, channels, rate, byte rate at 8 (not read), block align at 12 and bits
    // at 14.
    if (body.Size() < 16)
        return "format chunk too short";
    const uint16_t tag = body.U16At(0).ValueOr(0);
    // Fields are stored before they are checked; on a refusal the caller drops pcm, so partial
    // values never leave ParseWave.
    pcm.channels = body.U16At(2).ValueOr(0);
    pcm.sampleRate = body.U32At(4).ValueOr(0);
    const uint16_t blockAlign = body.U16At(12).ValueOr(0);
    pcm.bitsPerSample = body.U16At(14).ValueOr(0);
    if (tag == kFormatExtensible) {
        if (const std::string_view fault = CheckExtensible(body); !fault.empty())
            return fault;
    } else if (tag != kFormatPcm) {
        return "not PCM";
    }
    if (pcm.channels != 1 && pcm.channels != 2)
        return "channel count not 1 or 2";
    if (pcm.bitsPerSample != 8 && pcm.bitsPerSample != 16)
        return "sample bits not 8 or 16";
    if (pcm.sampleRate < kWaveMinRate || pcm.sampleRate > kWaveMaxRate)
        return "sample rate out of range";
    // Block align must be the bytes of one frame: two channels of 16 bits give 4, one channel of 8
    // bits gives 1.
    if (blockAlign != pcm.channels * pcm.bitsPerSample / 8)
        return "block size does not match the format";
    return {};
}

}  // namespace

WaveImage ParseWave(std::span<const uint8_t> image) {
    ByteReader file(image);
    const auto riff = file.Take(4);
    const auto riffSize = file.U32();
    const auto wave = file.Take(4);
    if (!riff || !riffSize || !wave)
        return Refuse("truncated RIFF header", 0);
    if (!TagIs(*riff, "RIFF") || !TagIs(*wave, "WAVE"))
        return Refuse("not a RIFF WAVE image", 0);
    // The RIFF size counts the "WAVE" tag, so it cannot be under 4; offset 4 is where the size
    // field sits.
    if (*riffSize < 4)
        return Refuse("RIFF size too small", 4);
    // Chunks need riffSize - 4 bytes after the 12-byte header: a 1000-byte image with size 992
    // fits exactly, while bytes past the declared size are never looked at.
    if (*riffSize - 4 > file.Remaining())
        return Refuse("RIFF size runs past the end", 4);
    // The check above guarantees this slice exists, so it is dereferenced without a test.
    auto chunks = ByteReader(image).BytesAt(12, *riffSize - 4);
    ByteReader walk(*chunks, 12);

    WavePcm pcm;
    bool haveFormat = false;
    std::optional<std::span<const uint8_t>> data;
    // The walk ends as soon as both chunks are found or the RIFF-bounded bytes run out.
    while (!(haveFormat && data) && !walk.AtEnd()) {
        const uint64_t at = walk.Offset();
        const auto tag = walk.Take(4);
        const auto size = walk.U32();
        if (!tag || !size)
            return Refuse("truncated chunk header", at);
        // Fails when the declared size is larger than what is left inside the RIFF size.
        const auto body = walk.Sub(*size);
        if (!body)
            return Refuse("chunk size runs past the end", at);
        // A chunk of odd size is followed by a pad byte; a last chunk may lack it.
        if (*size % 2 != 0 && !walk.AtEnd() && !walk.Skip(1))
            return Refuse("truncated pad byte", at);
        // Only the first "fmt " is read, and a bad one refuses the image at once; a later one is
        // skipped like any unknown chunk.
        if (TagIs(*tag, "fmt ") && !haveFormat) {
            if (const std::string_view fault = ReadFormat(*body, pcm); !fault.empty())
                return Refuse(fault, at);
            haveFormat = true;
        } else if (TagIs(*tag, "data") && !data) {
            // A data chunk may come before the format; only its span is kept, and it is trimmed
            // once the format is known.
            data = body->Bytes();
        }
    }
    if (!haveFormat)
        return Refuse("no format chunk", walk.Offset());
    if (!data)
        return Refuse("no data chunk", walk.Offset());
    // Channels 1 or 2 and bits 8 or 16 were checked, so frame is 1 to 4 and never zero: stereo
    // 16-bit data of 1003 bytes keeps 1000.
    const size_t frame = size_t{pcm.channels} * pcm.bitsPerSample / 8;
    pcm.samples = data->first(data->size() - data->size() % frame);
    return WaveImage{pcm, {}, 0};
}

}  // namespace mascot
