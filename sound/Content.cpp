/*
 * Turns a content name into bytes, trying the archive or a loose file as the archive mode says,
 * and wraps them in a Content that detects the marked format and descrambles it in place.
 * LoadContent refuses empty reads and reseeds the shared generator whenever the loaded file was
 * scrambled.
 */
#include "sound/Content.h"

#include <algorithm>
#include <optional>
#include <string>

#include "ports/Clock.h"
#include "ports/FileSystem.h"
#include "data/Random.h"
#include "sound/Archive.h"

namespace mascot {
namespace {

// The bytes of `name` from wherever the archive mode says, as read; nothing when not found.
std::optional<std::vector<uint8_t>> ReadContentBytes(const ContentPorts& ports, std::string_view name) {
    const ContentSource& source = ports.source;
    if (source.archiveMode == 2) {
        const uint16_t position = source.index.Find(name);
        if (position == 0)
            return std::nullopt;
        return ReadArchiveContent(source, 2, position, ports.files);
    }
    if (!source.programDir)
        return std::nullopt;
    // Outside mode 2 a loose file wins, and the archive serves only as a fallback.
    if (auto bytes = ports.files.ReadFile(*source.programDir + std::string(name)))
        return bytes;
    if (!source.index.IsLoaded())
        return std::nullopt;
    const uint16_t position = source.index.Find(name);
    if (position == 0)
        return std::nullopt;
    // Mode 2 has already returned above, so this reads archive.dat beside the program.
    return ReadArchiveContent(source, source.archiveMode, position, ports.files);
}

}  // namespace

void ApplyKeystream(std::span<uint8_t> bytes, uint8_t seed) {
    // With seed 0 the first state is 2531011 (0x269EC3), so the first byte is XORed with 0x26.
    uint32_t state = seed;
    for (uint8_t& byte : bytes) {
        state = state * 214013u + 2531011u;
        byte ^= static_cast<uint8_t>(state >> 16);
    }
}

Content::Content(std::vector<uint8_t> buffer) : m_buffer(std::move(buffer)) {
    if (m_buffer.empty() || m_buffer[0] != kScrambledMarker)
        return;
    m_bScrambled = 1;
    // A file of the marker alone has no seed and nothing to descramble.
    if (m_buffer.size() > kScrambledHeaderSize)
        ApplyKeystream(std::span(m_buffer).subspan(kScrambledHeaderSize), m_buffer[1]);
}

std::span<const uint8_t> Content::Bytes() const {
    if (!m_bScrambled)
        return m_buffer;
    // The min keeps a lone marker byte (size 1) from asking for a subspan past the end, so such a
    // file yields an empty span.
    return std::span(m_buffer).subspan(std::min(m_buffer.size(), kScrambledHeaderSize));
}

std::unique_ptr<Content> LoadContent(const ContentPorts& ports, std::string_view name) {
    auto bytes = ReadContentBytes(ports, name);
    if (!bytes || bytes->empty())
        return nullptr;
    auto content = std::make_unique<Content>(std::move(*bytes));
    if (content->Scrambled())
        ports.random.Seed(ports.clock.TickCount());
    return content;
}

}  // namespace mascot
