// The simulated wave output.
//
//  [X] PlayMemory: the wave the core checked plays. A play stops the sound before it.
//  [X] PlayFileNoStop: refused while a sound plays; otherwise the file is read through the
//      FileSystem and checked by the core's wave reader: what it refuses does not play (never a
//      default sound). Sounds the platform knows by name do not exist here.
//  [X] Stop: at once.
//  [~] Playing time: the samples' length at their rate, or a fixed duration the test sets; the
//      samples themselves are never looked at.
#include "backends/sim/SimAudio.h"

#include "data/Wave.h"
#include "ports/FileSystem.h"
#include "backends/sim/SimClock.h"

namespace mascot {

bool SimAudio::Start(Event event, std::optional<uint64_t> length) {
    event.accepted = length.has_value();
    event.at = m_clock.Elapsed();
    m_events.push_back(std::move(event));
    if (!length)
        return false;
    m_current = m_events.back();
    m_playing = true;
    if (m_current.loop)
        m_endsAt.reset();
    else
        m_endsAt = m_current.at + (m_duration ? *m_duration : *length);
    return true;
}

bool SimAudio::PlayMemory(const WavePcm& wave, bool loop) {
    m_playing = false;
    Event event;
    event.kind = EventKind::PlayMemory;
    event.image.assign(wave.image.begin(), wave.image.end());
    event.loop = loop;
    return Start(std::move(event), WaveDurationMs(wave));
}

bool SimAudio::PlayFileNoStop(const std::string& name) {
    Event event;
    event.kind = EventKind::PlayFile;
    event.name = name;
    if (IsPlaying()) {
        event.at = m_clock.Elapsed();
        m_events.push_back(std::move(event));
        return false;
    }
    const auto bytes = m_files.ReadFile(name);
    std::optional<uint64_t> length;
    if (bytes) {
        if (const Result<WavePcm, WaveError> wave = ParseWave(*bytes))
            length = WaveDurationMs(*wave);
    }
    return Start(std::move(event), length);
}

void SimAudio::Stop() {
    m_playing = false;
    Event event;
    event.kind = EventKind::Stop;
    event.accepted = true;
    event.at = m_clock.Elapsed();
    m_events.push_back(std::move(event));
}

std::vector<SimAudio::Event> SimAudio::Plays() const {
    std::vector<Event> plays;
    for (const Event& event : m_events) {
        if (event.kind != EventKind::Stop && event.accepted)
            plays.push_back(event);
    }
    return plays;
}

bool SimAudio::IsPlaying() const {
    return m_playing && (!m_endsAt || m_clock.Elapsed() < *m_endsAt);
}

const SimAudio::Event* SimAudio::Playing() const {
    return IsPlaying() ? &m_current : nullptr;
}

}  // namespace mascot
