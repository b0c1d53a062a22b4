#include "backends/win32/Win32Audio.h"

#include <algorithm>
#include <string_view>

#include "data/ByteReader.h"
#include "backends/win32/WideText.h"
#include "backends/win32/Win32Api.h"

namespace mascot {
namespace {

bool TagIs(std::span<const uint8_t> tag, std::string_view name) {
    return std::equal(tag.begin(), tag.end(), name.begin(), name.end(),
                      [](uint8_t byte, char c) { return byte == static_cast<uint8_t>(c); });
}

}  // namespace

bool WaveImageFits(std::span<const uint8_t> image) {
    ByteReader file(image);
    const auto riff = file.Take(4);
    const auto riffSize = file.U32();
    const auto wave = file.Take(4);
    if (!riff || !riffSize || !wave || !TagIs(*riff, "RIFF") || !TagIs(*wave, "WAVE"))
        return false;
    if (*riffSize < 4 || *riffSize - 4 > file.Remaining())
        return false;
    const auto chunks = file.Sub(*riffSize - 4);
    if (!chunks)
        return false;
    ByteReader walk = *chunks;
    bool format = false;
    bool data = false;
    while (!(format && data) && !walk.AtEnd()) {
        const auto tag = walk.Take(4);
        const auto size = walk.U32();
        if (!tag || !size || !walk.Skip(*size))
            return false;
        // Chunks are padded to an even size; a missing pad at the very end is harmless.
        if (*size % 2 != 0 && !walk.AtEnd() && !walk.Skip(1))
            return false;
        format = format || TagIs(*tag, "fmt ");
        data = data || TagIs(*tag, "data");
    }
    return format && data;
}

bool Win32Audio::PlayMemory(std::span<const uint8_t> image, bool loop) {
    if (!WaveImageFits(image))
        return false;
    const UINT flags = SND_ASYNC | SND_NODEFAULT | SND_MEMORY | (loop ? SND_LOOP : 0);
    return ::sndPlaySoundA(reinterpret_cast<LPCSTR>(image.data()), flags) != FALSE;
}

// The name goes to the system unchanged, so a relative name is resolved as the system does.
bool Win32Audio::PlayFileNoStop(const std::string& name) {
    const std::wstring wide = win32::SjisToWide(name);
    if (wide.empty())
        return false;
    return ::sndPlaySoundW(wide.c_str(), SND_ASYNC | SND_NODEFAULT | SND_NOSTOP) != FALSE;
}

void Win32Audio::Stop() {
    ::sndPlaySoundW(nullptr, 0);
}

}  // namespace mascot
