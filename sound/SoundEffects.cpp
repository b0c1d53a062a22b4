/*
 * Maps a script's sound number onto the fixed wave names and passes named files straight to the
 * audio port.
 */
#include "sound/SoundEffects.h"

#include "ports/Audio.h"
#include "sound/SoundPlayer.h"

namespace mascot {

bool PlaySound(CSoundPlayer& player, uint32_t index) {
    if (index >= kSoundNames.size())
        return false;
    player.Load(kSoundNames[index]);
    return player.Play();
}

bool PlayFile(Audio& audio, const std::string& name) {
    return audio.PlayFileNoStop(name);
}

}  // namespace mascot
