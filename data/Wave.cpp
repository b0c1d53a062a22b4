/*
 * Parses a RIFF WAVE image. ParseWave checks the twelve-byte header and bounds the chunk walk by
 * the RIFF size. ReadFormat validates the first "fmt " chunk, handing extensible headers to
 * CheckExtensible, and the first "data" chunk's bytes are kept and trimmed to whole frames. Every
 * refusal carries a fault and the offset where the refused part starts. WaveDurationMs turns an
 * accepted format and sample count into milliseconds.
 */
#include "data/Wave.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "data/ByteReader.h"

namespace mascot {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// The sub-format of an extensible header that means plain PCM, after its first two bytes (which
// hold the format tag 1).
constexpr std::array<uint8_t, 14> kPcmGuidTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                  0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Wrapping in Failure makes the Result constructor take the fault and offset as the error.
Failure<WaveError> Refuse(WaveFault fault, uint64_t offset) {
    return Fail(WaveError{fault, offset});
}

bool TagIs(std::span<const uint8_t> tag, std::string_view name) {
    // Passing both ranges to std::equal also compares lengths, so a four-byte tag never matches a
    // name of another length.
    return std::equal(tag.begin(), tag.end(), name.begin(), name.end(),
                      [](uint8_t byte, char c) { return byte == static_cast<uint8_t>(c); });
}

// An extensible header is taken when it describes plain PCM with every bit of each sample valid.
std::optional<WaveFault> CheckExtensible(ByteReader body) {
    // Forty bytes are the 16 of the plain format, 2 of the extra size and 22 of the extension.
    if (body.Size() < 40)
        return WaveFault::ExtensibleTooShort;
    const uint16_t extraSize = body.U16At(16).ValueOr(0);
    const uint16_t validBits = body.U16At(18).ValueOr(0);
    const uint16_t bits = body.U16At(14).ValueOr(0);
    // The sub-format is bytes 24 to 39. Its first two bytes must hold the PCM tag, and the rest
    // must match the table above.
    const auto guid = body.BytesAt(24, 16);
    if (extraSize < 22 || !guid)
        return WaveFault::ExtensibleTooShort;
    if (LoadU16(guid->data()) != kFormatPcm ||
        !std::equal(kPcmGuidTail.begin(), kPcmGuidTail.end(), guid->begin() + 2))
        return WaveFault::NotPcm;
    // For example, 12 valid bits in 16-bit samples are refused.
    if (validBits != bits)
        return WaveFault::SampleBitsNotAllValid;
    return std::nullopt;
}

// Checks the "fmt " chunk and fills the format fields; the reason when it is refused.
std::optional<WaveFault> ReadFormat(ByteReader body, WavePcm& pcm) {
    if (body.Size() < 16)
        return WaveFault::FormatTooShort;
    const uint16_t tag = body.U16At(0).ValueOr(0);
    pcm.channels = body.U16At(2).ValueOr(0);
    pcm.sampleRate = body.U32At(4).ValueOr(0);
    const uint16_t blockAlign = body.U16At(12).ValueOr(0);
    pcm.bitsPerSample = body.U16At(14).ValueOr(0);
    if (tag == kFormatExtensible) {
        if (const std::optional<WaveFault> fault = CheckExtensible(body))
            return fault;
    } else if (tag != kFormatPcm) {
        return WaveFault::NotPcm;
    }
    if (pcm.channels != 1 && pcm.channels != 2)
        return WaveFault::ChannelCount;
    if (pcm.bitsPerSample != 8 && pcm.bitsPerSample != 16)
        return WaveFault::SampleBits;
    if (pcm.sampleRate < kWaveMinRate || pcm.sampleRate > kWaveMaxRate)
        return WaveFault::SampleRate;
    // The block size must be whole bytes per frame. For example, stereo 16-bit needs 4 and mono
    // 8-bit needs 1.
    if (blockAlign != pcm.channels * pcm.bitsPerSample / 8)
        return WaveFault::BlockSize;
    return std::nullopt;
}

}  // namespace

Result<WavePcm, WaveError> ParseWave(std::span<const uint8_t> image) {
    ByteReader file(image);
    const auto riff = file.Take(4);
    const auto riffSize = file.U32();
    const auto wave = file.Take(4);
    // Any of the three reads running past the image gives TruncatedHeader at offset 0.
    if (!riff || !riffSize || !wave)
        return Refuse(WaveFault::TruncatedHeader, 0);
    if (!TagIs(*riff, "RIFF") || !TagIs(*wave, "WAVE"))
        return Refuse(WaveFault::NotWave, 0);
    // The RIFF size counts the "WAVE" form type, so a value under 4 is refused. The subtraction
    // below relies on this.
    if (*riffSize < 4)
        return Refuse(WaveFault::RiffSizeTooSmall, 4);
    // For example, a 100-byte image leaves 88 bytes after the header. A RIFF size of 92 fits
    // exactly, while 93 is refused.
    if (*riffSize - 4 > file.Remaining())
        return Refuse(WaveFault::RiffSizePastEnd, 4);
    // The check above means BytesAt finds these bytes. The walk is given 12, the position of these
    // bytes in the image, so refusal offsets count from the image's start.
    auto chunks = ByteReader(image).BytesAt(12, *riffSize - 4);
    ByteReader walk(*chunks, 12);

    WavePcm pcm;
    pcm.image = image;
    bool haveFormat = false;
    std::optional<std::span<const uint8_t>> data;
    // The walk stops once both chunks are found or the RIFF body is used up.
    while (!(haveFormat && data) && !walk.AtEnd()) {
        const uint64_t at = walk.Offset();
        const auto tag = walk.Take(4);
        const auto size = walk.U32();
        if (!tag || !size)
            return Refuse(WaveFault::TruncatedChunkHeader, at);
        const auto body = walk.Sub(*size);
        if (!body)
            return Refuse(WaveFault::ChunkPastEnd, at);
        // A chunk of odd size is followed by a pad byte; a last chunk may lack it.
        if (*size % 2 != 0 && !walk.AtEnd() && !walk.Skip(1))
            return Refuse(WaveFault::TruncatedPad, at);
        // Later "fmt " and "data" chunks are skipped like any other chunk.
        if (TagIs(*tag, "fmt ") && !haveFormat) {
            if (const std::optional<WaveFault> fault = ReadFormat(*body, pcm))
                return Refuse(*fault, at);
            haveFormat = true;
        } else if (TagIs(*tag, "data") && !data) {
            data = body->Bytes();
        }
    }
    if (!haveFormat)
        return Refuse(WaveFault::NoFormat, walk.Offset());
    if (!data)
        return Refuse(WaveFault::NoData, walk.Offset());
    // The frame size is never zero, because the format allows only 1 or 2 channels and 8 or 16
    // bits. For example, stereo 16-bit gives frames of 4 bytes, so 1023 data bytes are cut to
    // 1020.
    const size_t frame = size_t{pcm.channels} * pcm.bitsPerSample / 8;
    pcm.samples = data->first(data->size() - data->size() % frame);
    return pcm;
}

uint64_t WaveDurationMs(const WavePcm& wave) {
    const uint64_t bytesPerSecond = uint64_t{wave.sampleRate} * wave.channels * wave.bitsPerSample / 8;
    // This guards a hand-built WavePcm whose fields are zero.
    if (bytesPerSecond == 0)
        return 0;
    // The result rounds up. For example, 1 byte at 8000 bytes per second gives (1000 + 7999) /
    // 8000 = 1 ms.
    return (uint64_t{wave.samples.size()} * 1000 + bytesPerSecond - 1) / bytesPerSecond;
}

}  // namespace mascot
