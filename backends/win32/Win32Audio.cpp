#include "backends/win32/Win32Audio.h"

#include "backends/win32/WideText.h"
#include "backends/win32/Win32Api.h"

namespace mascot {

// The system plays RIFF images itself: it gets the image whose every chunk the core checked.
bool Win32Audio::PlayMemory(const WavePcm& wave, bool loop) {
    const UINT flags = SND_ASYNC | SND_NODEFAULT | SND_MEMORY | (loop ? SND_LOOP : 0);
    return ::sndPlaySoundA(reinterpret_cast<LPCSTR>(wave.image.data()), flags) != FALSE;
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
