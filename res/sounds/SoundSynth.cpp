// Synthesises the characters' five sounds as wave files, so that no recording is kept in the
// repository: the sparrow's chirp and song, the cat's meow and purr, and the clock's chime.
//
//     mascot_sound_synth DIR
//
// writes DIR/sa0014_.wav to DIR/sa0018_.wav (22050 Hz, 16-bit mono). The same build always
// writes the same bytes: the only noise comes from a fixed linear congruential generator.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kTau = 2.0 * std::numbers::pi;

using Samples = std::vector<double>;  // -1 to 1

// A sine whose frequency follows `hz` (a function of the time in seconds), so that glides have
// no clicks: the phase is integrated rather than computed from the time.
class Oscillator {
public:
    double Next(double hz) {
        m_phase += kTau * hz / kRate;
        if (m_phase > kTau)
            m_phase -= kTau;
        return std::sin(m_phase);
    }

private:
    double m_phase = 0.0;
};

// A short attack and a release at both ends keep every sound free of clicks.
double Edges(double t, double length, double attack = 0.005, double release = 0.02) {
    return std::min({1.0, t / attack, (length - t) / release});
}

double Lerp(double a, double b, double f) {
    return a + (b - a) * f;
}

void Mix(Samples& into, const Samples& sound, double at) {
    const auto start = static_cast<size_t>(at * kRate);
    if (into.size() < start + sound.size())
        into.resize(start + sound.size(), 0.0);
    for (size_t i = 0; i < sound.size(); ++i)
        into[start + i] += sound[i];
}

Samples Render(double seconds, const std::function<double(double t)>& sample) {
    Samples out(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = sample(static_cast<double>(i) / kRate);
    return out;
}

// One chirp of a small bird: a fast upward sweep that falls back at the end.
Samples Chirp(double seconds, double low, double high, double volume) {
    Oscillator osc;
    return Render(seconds, [&](double t) {
        const double f = t / seconds;
        const double hz = f < 0.7 ? Lerp(low, high, f / 0.7) : Lerp(high, low * 1.1, (f - 0.7) / 0.3);
        return volume * Edges(t, seconds, 0.004, 0.015) * std::sin(std::numbers::pi * f) * osc.Next(hz);
    });
}

Samples SparrowChirp() {
    Samples out;
    Mix(out, Chirp(0.07, 3000.0, 4600.0, 0.55), 0.0);
    Mix(out, Chirp(0.09, 3200.0, 5000.0, 0.6), 0.12);
    return out;
}

Samples SparrowSong() {
    Samples out;
    // A trill of quick notes that rises, then two longer falling whistles.
    for (int i = 0; i < 7; ++i)
        Mix(out, Chirp(0.05, 2800.0 + 120.0 * i, 3600.0 + 160.0 * i, 0.45), 0.065 * i);
    Oscillator osc;
    const Samples whistle = Render(0.22, [&](double t) {
        const double hz = Lerp(4200.0, 2600.0, t / 0.22) + 80.0 * std::sin(kTau * 28.0 * t);
        return 0.5 * Edges(t, 0.22, 0.01, 0.05) * osc.Next(hz);
    });
    Mix(out, whistle, 0.5);
    Mix(out, whistle, 0.78);
    return out;
}

// A meow: a voice whose pitch rises and falls while its brightness opens and closes, as the
// mouth does ("m", "ee", "ow").
Samples Meow() {
    constexpr double kLength = 0.62;
    Oscillator harmonics[6];
    return Render(kLength, [&](double t) {
        const double f = t / kLength;
        const double pitch = f < 0.35 ? Lerp(520.0, 780.0, f / 0.35) : Lerp(780.0, 430.0, (f - 0.35) / 0.65);
        const double open = std::sin(std::numbers::pi * std::min(1.0, f * 1.3));
        double sum = 0.0;
        for (int h = 0; h < 6; ++h) {
            const double weight = h == 0 ? 1.0 : open * 0.7 / h;
            sum += weight * harmonics[h].Next(pitch * (h + 1));
        }
        return 0.28 * Edges(t, kLength, 0.03, 0.12) * std::pow(std::sin(std::numbers::pi * f), 0.5) * sum;
    });
}

// A purr: soft low noise, pulsed about 26 times a second, swelling as the cat breathes in and
// out.
Samples Purr() {
    constexpr double kLength = 1.4;
    uint32_t state = 12345;
    double smooth = 0.0;
    double smoother = 0.0;
    Oscillator pulse;
    return Render(kLength, [&](double t) {
        state = state * 1103515245u + 12345u;
        const double noise = static_cast<double>((state >> 16) & 0x7FFF) / 16384.0 - 1.0;
        // Two one-pole low-passes in a row: the rumble, not the hiss.
        smooth += 0.06 * (noise - smooth);
        smoother += 0.06 * (smooth - smoother);
        const double beat = 0.5 + 0.5 * pulse.Next(26.0);
        const double breath = 0.55 + 0.45 * std::sin(kTau * t / kLength * 2.0 - std::numbers::pi / 2.0);
        return 4.0 * Edges(t, kLength, 0.08, 0.2) * breath * beat * beat * smoother;
    });
}

// A two-note chime with the uneven overtones of a small bell.
Samples Bell(double hz, double seconds) {
    Oscillator partials[3];
    constexpr double kRatios[3] = {1.0, 2.76, 5.4};
    constexpr double kWeights[3] = {0.45, 0.18, 0.09};  // two bells overlap without clipping
    constexpr double kDecay[3] = {3.0, 5.5, 9.0};
    return Render(seconds, [&](double t) {
        double sum = 0.0;
        for (int p = 0; p < 3; ++p)
            sum += kWeights[p] * std::exp(-kDecay[p] * t) * partials[p].Next(hz * kRatios[p]);
        return Edges(t, seconds, 0.002, 0.05) * sum;
    });
}

Samples Chime() {
    Samples out;
    Mix(out, Bell(1318.5, 0.9), 0.0);
    Mix(out, Bell(1046.5, 1.1), 0.35);
    return out;
}

void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string WaveFile(const Samples& samples) {
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    PutLe(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);         // the format chunk's size
    PutLe(out, 1, 2);          // PCM
    PutLe(out, 1, 2);          // mono
    PutLe(out, kRate, 4);      // samples a second
    PutLe(out, kRate * 2, 4);  // bytes a second
    PutLe(out, 2, 2);          // bytes a sample
    PutLe(out, 16, 2);         // bits a sample
    out += "data";
    PutLe(out, dataBytes, 4);
    for (const double sample : samples) {
        const double clamped = std::max(-1.0, std::min(1.0, sample));
        PutLe(out, static_cast<uint32_t>(static_cast<int16_t>(std::lround(clamped * 32767.0))), 2);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mascot_sound_synth DIR\n");
        return 64;
    }
    const struct {
        const char* name;
        Samples samples;
    } sounds[] = {
        {"sa0014_.wav", SparrowChirp()}, {"sa0015_.wav", SparrowSong()}, {"sa0016_.wav", Meow()},
        {"sa0017_.wav", Purr()},         {"sa0018_.wav", Chime()},
    };
    for (const auto& sound : sounds) {
        const std::string path = std::string(argv[1]) + "/" + sound.name;
        std::ofstream file(path, std::ios::binary);
        const std::string bytes = WaveFile(sound.samples);
        if (!file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
            std::fprintf(stderr, "mascot_sound_synth: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
