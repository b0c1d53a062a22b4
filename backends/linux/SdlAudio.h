// Wave output through SDL2.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "ports/Audio.h"

class QObject;

namespace mascot {

class FileSystem;
struct SdlLibrary;
struct WavePcm;

class SdlAudio final : public Audio {
public:
    // `programDir` (with its trailing separator) resolves the relative names PlayFileNoStop gets;
    // the files are read through `files`. Nothing is opened until the first sound. Needs a Qt
    // application object: the end of a sound reaches the UI thread through its event loop.
    SdlAudio(FileSystem& files, std::string programDir);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool PlayMemory(const WavePcm& wave, bool loop) override;
    bool PlayFileNoStop(const std::string& name) override;
    void Stop() override;

    // A sound started and has not finished (a looping one plays until stopped).
    bool IsPlaying() const;
    // The output device is open: from a sound's start until shortly after its end.
    bool DeviceOpen() const { return m_device != 0; }

    // Files larger than this are not read to be played.
    static constexpr uint64_t kMaxFileBytes = 64u << 20;

private:
    struct Channel;

    bool Start(const WavePcm& pcm, bool loop);
    bool OpenDevice(const WavePcm& pcm);
    void CloseDevice();
    void OnFinished(uint64_t generation);
    static void Fill(void* userdata, uint8_t* stream, int length);
    bool InitSubsystem();
    void WarnOnce(const char* what);

    FileSystem& m_files;
    std::string m_programDir;
    std::unique_ptr<QObject> m_notifier;  // lives on the UI thread; the audio thread posts to it
    std::unique_ptr<Channel> m_channel;   // read by the audio thread under the device lock
    const SdlLibrary* m_sdl = nullptr;    // loaded by the first sound
    uint32_t m_device = 0;
    uint64_t m_generation = 0;
    bool m_subsystemUp = false;
    bool m_subsystemFailed = false;
    bool m_warned = false;
};

}  // namespace mascot
