// SDL2, loaded when the first sound plays instead of when the program starts.
//
// Linked in, SDL2 brings some fifty libraries (PulseAudio and its codecs, Wayland, DRM, X
// extensions) that the dynamic linker maps and relocates before main: most of the start-up
// time and several MiB of every mascot's memory, for sounds that many characters never play.
#pragma once

#include <SDL.h>

namespace mascot {

struct SdlLibrary {
    decltype(&::SDL_SetHint) SetHint;
    decltype(&::SDL_LogSetOutputFunction) LogSetOutputFunction;
    decltype(&::SDL_InitSubSystem) InitSubSystem;
    decltype(&::SDL_QuitSubSystem) QuitSubSystem;
    decltype(&::SDL_GetError) GetError;
    decltype(&::SDL_OpenAudioDevice) OpenAudioDevice;
    decltype(&::SDL_CloseAudioDevice) CloseAudioDevice;
    decltype(&::SDL_PauseAudioDevice) PauseAudioDevice;
    decltype(&::SDL_LockAudioDevice) LockAudioDevice;
    decltype(&::SDL_UnlockAudioDevice) UnlockAudioDevice;
};

// The library, loaded by the first call and kept for the rest of the run; null when it cannot
// be loaded or lacks a function (then `error` says why).
const SdlLibrary* LoadSdl(const char** error);

}  // namespace mascot
