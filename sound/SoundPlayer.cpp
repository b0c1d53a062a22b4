#include "sound/SoundPlayer.h"

#include "data/Wave.h"
#include "ports/Audio.h"

namespace mascot {

CSoundPlayer::~CSoundPlayer() {
    Free();
}

bool CSoundPlayer::Load(std::string_view name) {
    Free();
    m_pImage = LoadContent(m_content, name);
    if (!m_pImage)
        return false;
    m_bLoaded = 1;
    return true;
}

bool CSoundPlayer::Play() {
    if (!m_bLoaded || m_bMuted)
        return false;
    Stop();
    // After a failed load there is nothing to hand over: the stop above is all that happens.
    if (!m_pImage)
        return false;
    // The content is untrusted: only a wave the core has checked reaches the output.
    const Result<WavePcm, WaveError> wave = ParseWave(m_pImage->Bytes());
    if (!wave)
        return false;
    return m_audio.PlayMemory(*wave, false);
}

void CSoundPlayer::Stop() {
    m_audio.Stop();
}

void CSoundPlayer::Free() {
    Stop();
    m_pImage.reset();
}

}  // namespace mascot
