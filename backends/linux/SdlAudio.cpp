// Wave output through SDL2.
//
//  [X] PlayMemory: the wave the core checked (PCM 8/16-bit, mono or stereo, 1 kHz to 384 kHz);
//      SDL converts to what the device takes. The samples are copied, so the caller's bytes are
//      not read from the audio thread. A play stops the sound before it. Never a default sound.
//  [X] PlayFileNoStop: a relative name is taken from the program's folder; refused while a
//      sound plays; the file is checked by the core's wave reader like any content.
//  [X] Stop: at once; the device is closed before Stop returns.
//  [~] The device is opened by the first sound and closed shortly after a sound ends (the audio
//      thread tells the UI thread through a queued call), together with SDL's audio subsystem,
//      so an idle mascot keeps no device and no thread (the ALSA driver's device watch polls).
//      SDL itself is loaded by the first sound (SdlLibrary.h). Without an output, or without
//      SDL, the program stays silent and says so once on stderr.
#include "backends/linux/SdlAudio.h"

#include <dlfcn.h>

#include <QObject>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ports/FileSystem.h"
#include "backends/linux/SdlLibrary.h"
#include "data/Wave.h"

namespace mascot {

// What the audio thread plays; the UI thread changes it only under the device lock.
struct SdlAudio::Channel {
    std::vector<uint8_t> pcm;
    size_t pos = 0;
    bool loop = false;
    uint8_t silence = 0;
    // Callbacks of silence still to give after the samples ran out, so that the last samples
    // have left the device's buffers before it is closed.
    int tailLeft = 0;
    uint64_t generation = 0;
    std::atomic<bool> finished{true};
    QObject* notifier = nullptr;
    SdlAudio* owner = nullptr;
    SDL_AudioSpec spec{};
};

namespace {

constexpr int kTailCallbacks = 3;

// About 25 ms of frames a callback, a power of two as devices like it.
uint16_t BufferFrames(uint32_t rate) {
    uint32_t frames = 256;
    while (frames < 8192 && frames * 40 < rate)
        frames *= 2;
    return static_cast<uint16_t>(frames);
}

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// On a machine without a sound card alsa-lib prints eight lines of its own on stderr when SDL
// tries the default device; SDL hands the same failure back to us, and we say it in one line.
// alsa-lib is already loaded with SDL, so it is only looked up, never loaded here.
void SilenceAlsa() {
    void* library = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(library, "snd_lib_error_set_handler")))
        set(IgnoreAlsaError);
    ::dlclose(library);
}

void IgnoreSdlLog(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

// Runs on SDL's audio thread, with the device lock held.
void SdlAudio::Fill(void* userdata, uint8_t* stream, int length) {
    auto& channel = *static_cast<Channel*>(userdata);
    const size_t wanted = static_cast<size_t>(std::max(length, 0));
    size_t written = 0;
    while (written < wanted && channel.pos < channel.pcm.size()) {
        const size_t count = std::min(wanted - written, channel.pcm.size() - channel.pos);
        std::memcpy(stream + written, channel.pcm.data() + channel.pos, count);
        written += count;
        channel.pos += count;
        if (channel.loop && channel.pos == channel.pcm.size())
            channel.pos = 0;
    }
    std::memset(stream + written, channel.silence, wanted - written);
    if (written > 0 || channel.finished.load())
        return;
    if (--channel.tailLeft > 0)
        return;
    channel.finished.store(true);
    const uint64_t generation = channel.generation;
    SdlAudio* owner = channel.owner;
    QMetaObject::invokeMethod(
        channel.notifier, [owner, generation] { owner->OnFinished(generation); }, Qt::QueuedConnection);
}

SdlAudio::SdlAudio(FileSystem& files, std::string programDir)
    : m_files(files),
      m_programDir(std::move(programDir)),
      m_notifier(std::make_unique<QObject>()),
      m_channel(std::make_unique<Channel>()) {
    m_channel->notifier = m_notifier.get();
    m_channel->owner = this;
}

SdlAudio::~SdlAudio() {
    CloseDevice();
    if (m_subsystemUp)
        m_sdl->QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::IsPlaying() const {
    return m_device != 0 && !m_channel->finished.load();
}

bool SdlAudio::PlayMemory(const WavePcm& wave, bool loop) {
    Stop();
    return Start(wave, loop);
}

bool SdlAudio::PlayFileNoStop(const std::string& name) {
    if (IsPlaying() || name.empty())
        return false;
    const std::string path = name.front() == '/' ? name : m_programDir + name;
    const auto size = m_files.FileSize(path);
    if (!size || *size > kMaxFileBytes)
        return false;
    const auto bytes = m_files.ReadFile(path);
    if (!bytes)
        return false;
    const Result<WavePcm, WaveError> wave = ParseWave(*bytes);
    return wave && Start(*wave, false);
}

void SdlAudio::Stop() {
    CloseDevice();
}

bool SdlAudio::Start(const WavePcm& pcm, bool loop) {
    if (pcm.samples.empty())
        return true;  // a wave of no samples has nothing to play, and played it
    if (!OpenDevice(pcm))
        return false;
    Channel& channel = *m_channel;
    m_sdl->LockAudioDevice(m_device);
    channel.pcm.assign(pcm.samples.begin(), pcm.samples.end());
    channel.pos = 0;
    channel.loop = loop;
    channel.tailLeft = kTailCallbacks;
    channel.generation = ++m_generation;
    channel.finished.store(false);
    m_sdl->UnlockAudioDevice(m_device);
    m_sdl->PauseAudioDevice(m_device, 0);
    return true;
}

bool SdlAudio::OpenDevice(const WavePcm& pcm) {
    CloseDevice();
    if (!InitSubsystem())
        return false;
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(pcm.sampleRate);
    wanted.format = pcm.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    wanted.channels = static_cast<Uint8>(pcm.channels);
    wanted.samples = BufferFrames(pcm.sampleRate);
    wanted.callback = Fill;
    wanted.userdata = m_channel.get();
    m_channel->finished.store(true);
    m_channel->pcm.clear();
    // No changes allowed: SDL converts our format to whatever the device plays.
    m_device = m_sdl->OpenAudioDevice(nullptr, 0, &wanted, &m_channel->spec, 0);
    if (m_device == 0) {
        WarnOnce(m_sdl->GetError());
        return false;
    }
    m_channel->silence = m_channel->spec.silence;
    return true;
}

void SdlAudio::CloseDevice() {
    if (m_device == 0)
        return;
    // Waits for the audio thread, so nothing reads the channel after this.
    m_sdl->CloseAudioDevice(m_device);
    m_device = 0;
    m_channel->finished.store(true);
    m_channel->pcm.clear();
    ++m_generation;  // a queued end of the sound just stopped must not close the next one
    // SDL's ALSA driver keeps a thread that looks for new devices ten times a second while the
    // audio subsystem is up: a silent mascot keeps none of it. The next sound starts it again.
    m_sdl->QuitSubSystem(SDL_INIT_AUDIO);
    m_subsystemUp = false;
}

void SdlAudio::OnFinished(uint64_t generation) {
    if (m_device != 0 && generation == m_generation && m_channel->finished.load())
        CloseDevice();
}

bool SdlAudio::InitSubsystem() {
    if (m_subsystemUp)
        return true;
    if (m_subsystemFailed)
        return false;
    const char* error = nullptr;
    m_sdl = LoadSdl(&error);
    if (!m_sdl) {
        m_subsystemFailed = true;
        WarnOnce(error);
        return false;
    }
    // The program handles its own signals; SDL must not take SIGINT and SIGTERM away from it.
    m_sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL reports every failure through its return values; its log lines (the disk driver's
    // banner, for one) would only be noise on the program's stderr.
    m_sdl->LogSetOutputFunction(IgnoreSdlLog, nullptr);
    if (m_sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_subsystemFailed = true;
        WarnOnce(m_sdl->GetError());
        return false;
    }
    SilenceAlsa();
    m_subsystemUp = true;
    return true;
}

void SdlAudio::WarnOnce(const char* what) {
    if (m_warned)
        return;
    m_warned = true;
    std::fprintf(stderr, "%s: no sound output (%s); playing nothing\n", program_invocation_short_name,
                 what && what[0] ? what : "unknown reason");
}

}  // namespace mascot
