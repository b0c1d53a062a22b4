// The script's effects: what the instructions that act outside the interpreter do to the rest
// of the mascot. This is the interpreter's ScriptHost. It owns the picture the scripts draw (the
// back buffer, the palette, the region slots) and acts on the world through what it is handed:
// the window (shape, script timer, cursor), the tracker (position and height), the platform's
// services (text, sound, launch, time, the profile) and the application's settings. Every
// effect is told to the trace observer as it happens.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/MascotTrace.h"
#include "ports/TextRenderer.h"
#include "render/Palette.h"
#include "render/RegionSlots.h"
#include "render/Surface.h"
#include "script/ScriptHost.h"
#include "script/ScriptState.h"

namespace mascot {

class AppSettings;
class CSoundPlayer;
class MascotData;
class MascotInput;
class MascotTracker;
class Random;
class SettingsStore;
class Window;
struct Platform;

// What the effects use of the application; all of it outlives them.
struct ScriptServices {
    // ReadSetting reads any key of the build's section of the settings file.
    SettingsStore& store;
    // "AutoAnimation".
    const AppSettings& settings;
    // The generator of this mascot: WaitRandom, the random operand and a random pattern choice.
    Random& random;
    CSoundPlayer& sound;
    // The section WriteProfile writes under: the application's copy of the pattern table's title.
    const std::string& profileSection;
};

class ScriptEffects final : public ScriptHost {
public:
    // `input` says whether the user holds the mouse button on the mascot (a height change then
    // does not hide it); `trace` is read at every effect, so it may be set later.
    ScriptEffects(Platform& platform, Window& window, const MascotData& data, ScriptState& script,
                  MascotTracker& tracker, const MascotInput& input, ScriptServices services,
                  const MascotObserver& trace);

    // --- The picture, made once the data is loaded ---
    // The palette from frame image 0; none for an image of more than 8 bits per pixel.
    void BuildInitialPalette();
    // The back buffer, of frame size, created once; scripts draw into it from then on. At a scale
    // factor above 1 (the tracker's) a screen buffer that many times as large goes with it: each
    // frame image drawn is copied there enlarged, and text is drawn there again at the larger
    // size, so that letters are not enlarged pixels.
    void CreateBackBuffer();
    const Surface* BackBuffer() const { return m_pBackBuffer.get(); }
    // What the window shows: the screen buffer, or the back buffer itself at factor 1.
    const Surface* ScreenBuffer() const { return m_pScreenBuffer ? m_pScreenBuffer.get() : m_pBackBuffer.get(); }
    // The scale factor changed (the tracker's): the screen buffer is made again from the back
    // buffer, the shape applied last is given to the window again at the new size, and the
    // script's font is made again at it. Text already drawn stays as its pixels enlarged until
    // the script draws again.
    void Rescale();
    const PalettePtr& CurrentPalette() const { return m_pPalette; }
    const RegionSlots& Slots() const { return m_regionSlots; }
    // Makes region slot `slot`'s region the window's shape (a slot number of 16 or more leaves
    // the shape as it is).
    void ApplyRegionSlot(uint16_t slot);

    // --- ScriptHost: the container, the world, the timer ---
    uint16_t Version() const override;
    uint16_t PatternCount() const override;
    std::optional<std::span<const uint8_t>> PatternCode(uint16_t index) const override;
    Point CursorInClient() override;
    LocalTime LocalNow() override;
    bool AutoAnimation() const override;
    int32_t Position() const override;
    Random& Generator() const override;
    void SetTimer(uint32_t id, uint32_t ms) override;
    void KillTimer(uint32_t id) override;
    void FreeRegionSlots() override;

    // --- ScriptHost: the instruction effects ---
    uint16_t MakeShape(uint8_t kind, uint16_t image) override;
    void SetShape(uint16_t slot) override;
    void Draw(uint16_t frame) override;
    void PlayFile(std::string_view name) override;
    void PlaySound(uint16_t index) override;
    void SetPosition(uint16_t percent) override;
    void SetHeight(uint16_t height) override;
    void Launch(std::string_view commandLine) override;
    void Text(uint16_t x, uint16_t y, std::string_view text) override;
    std::unique_ptr<Font> CreateScriptFont(uint16_t height, std::string_view face) override;
    uint16_t ReadSetting(std::string_view key, uint16_t fallback) override;
    void WriteProfile(std::string_view key, uint16_t value) override;
    void Palette(uint8_t kind, uint16_t image) override;
    void PatternSelected(int32_t index, int32_t choice) override;

private:
    bool Tracing() const { return static_cast<bool>(m_trace); }
    void Trace(const MascotEvent& event) const {
        if (m_trace)
            m_trace(event);
    }

    Platform& m_platform;
    Window& m_window;
    const MascotData& m_data;
    ScriptState& m_script;
    MascotTracker& m_tracker;
    const MascotInput& m_input;
    ScriptServices m_services;
    const MascotObserver& m_trace;

    int32_t Scale() const;

    PalettePtr m_pPalette;
    std::unique_ptr<Surface> m_pBackBuffer;
    std::unique_ptr<Surface> m_pScreenBuffer;
    // The script's font at the screen's size, the script font it was made for and how that was
    // asked for.
    std::unique_ptr<Font> m_pScreenFont;
    const Font* m_pScreenFontFor = nullptr;
    FontSpec m_scriptFontSpec;
    // The shape the script applied last, in frame pixels.
    std::optional<Region> m_appliedShape;
    RegionSlots m_regionSlots;
};

}  // namespace mascot
