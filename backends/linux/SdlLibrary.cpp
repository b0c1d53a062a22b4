/*
 * Loads the SDL2 shared library on the first call to LoadSdl and fills an SdlLibrary table with
 * its audio entry points. Load opens the library, FindAll resolves the names in order, and a
 * function-local static keeps the outcome, including the error text, for every later call.
 */
#include "backends/linux/SdlLibrary.h"

#include <dlfcn.h>

namespace mascot {
namespace {

template <typename Fn>
bool Find(void* library, const char* name, Fn& fn) {
    // The void pointer from dlsym is cast to the field's own type, which the header takes from
    // SDL's declarations, so each field matches its function's signature.
    fn = reinterpret_cast<Fn>(::dlsym(library, name));
    return fn != nullptr;
}

bool FindAll(void* library, SdlLibrary& sdl) {
    // The && chain stops at the first name that is not found; ok is then false and LoadSdl hands
    // out no table, so callers never see a partly filled one.
    return Find(library, "SDL_SetHint", sdl.SetHint) &&
           Find(library, "SDL_LogSetOutputFunction", sdl.LogSetOutputFunction) &&
           Find(library, "SDL_InitSubSystem", sdl.InitSubSystem) &&
           Find(library, "SDL_QuitSubSystem", sdl.QuitSubSystem) &&
           Find(library, "SDL_GetError", sdl.GetError) &&
           Find(library, "SDL_OpenAudioDevice", sdl.OpenAudioDevice) &&
           Find(library, "SDL_CloseAudioDevice", sdl.CloseAudioDevice) &&
           Find(library, "SDL_PauseAudioDevice", sdl.PauseAudioDevice) &&
           Find(library, "SDL_LockAudioDevice", sdl.LockAudioDevice) &&
           Find(library, "SDL_UnlockAudioDevice", sdl.UnlockAudioDevice);
}

struct Loaded {
    SdlLibrary sdl{};
    const char* error = nullptr;
    bool ok = false;
};

Loaded Load() {
    Loaded loaded;
    // Kept loaded: SDL's threads and handlers may outlive any one use of it.
    void* library = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        loaded.error = "libSDL2-2.0.so.0 cannot be loaded";
        return loaded;
    }
    loaded.ok = FindAll(library, loaded.sdl);
    if (!loaded.ok)
        loaded.error = "libSDL2-2.0.so.0 lacks an audio function";
    return loaded;
}

}  // namespace

const SdlLibrary* LoadSdl(const char** error) {
    // Initialised once, on the first call; later calls get the same pointer or null and the same
    // error, and a failed load is not tried again.
    static const Loaded loaded = Load();
    if (error)
        *error = loaded.error;
    return loaded.ok ? &loaded.sdl : nullptr;
}

}  // namespace mascot
