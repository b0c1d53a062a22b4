// The script instructions that act outside the interpreter: shape, drawing, palette, text and
// font, sound, program launch and settings.
#include <string>

#include "app/MainFrame.h"
#include "app/MascotApp.h"
#include "ports/Platform.h"
#include "render/DrawDib.h"
#include "sound/SoundEffects.h"
#include "sound/SoundPlayer.h"

namespace mascot {

// The region slot table hands out the slot number, and the script later passes that number to
// SetShape; tracing only reports it.
uint16_t CMainFrame::MakeShape(uint8_t kind, uint16_t image) {
    const uint16_t slot = m_regionSlots.AllocRegionSlot(kind, image);
    if (Tracing())
        Trace(MascotEvent{"slot"}.Int("kind", kind).Int("image", image).Int("slot", slot));
    return slot;
}

void CMainFrame::SetShape(uint16_t slot) {
    if (Tracing())
        Trace(MascotEvent{"shape"}.Int("slot", slot));
    ApplyRegionSlot(slot);
}

// With no window nothing happens; when RegionToApply gives no region for the slot, the window
// keeps the shape it has.
void CMainFrame::ApplyRegionSlot(uint16_t slot) {
    if (!HasWindow())
        return;
    if (std::optional<Region> shape = m_regionSlots.RegionToApply(slot))
        m_pWnd->SetShape(std::move(*shape));
}

void CMainFrame::Draw(uint16_t frame) {
    if (Tracing())
        Trace(MascotEvent{"draw"}.Int("frame", frame));
    // The trace above is sent even when there is no back buffer, so every draw instruction is
    // recorded.
    if (!m_pBackBuffer)
        return;
    // An image missing from the data, or one ParseDib cannot read, leaves the back buffer
    // unchanged; a readable one goes at the position the image carries.
    const auto image = Data().Image(frame);
    if (!image)
        return;
    if (const auto dib = ParseDib(*image))
        DrawDibAt(*m_pBackBuffer, image->X(), image->Y(), *dib);
}

void CMainFrame::Palette(uint8_t kind, uint16_t image) {
    // Only kKindBuild rebuilds the palette from the image; any other kind changes nothing here and
    // is only traced.
    if (kind == RegionSlots::kKindBuild) {
        BuildPalette(ImageDib(image), m_pPalette);
    }
    if (Tracing()) {
        // The count is 0 while no palette has been built.
        const int64_t entries = m_pPalette ? static_cast<int64_t>(m_pPalette->entries.size()) : 0;
        Trace(MascotEvent{"palette"}.Int("kind", kind).Int("image", image).Int("entries", entries));
    }
}

void CMainFrame::Text(uint16_t x, uint16_t y, std::string_view text) {
    if (Tracing())
        Trace(MascotEvent{"text"}.Int("x", x).Int("y", y).Str("text", std::string(text)));
    // The script's current font is passed as it stands, as a null pointer when the script has
    // none.
    if (m_pBackBuffer)
        m_app.GetPlatform().text.DrawText(*m_pBackBuffer, m_script.m_pFont.get(), Point{x, y}, std::string(text));
}

std::unique_ptr<Font> CMainFrame::CreateScriptFont(uint16_t height, std::string_view face) {
    if (Tracing())
        Trace(MascotEvent{"font"}.Int("height", height).Str("face", std::string(face)));
    // The script supplies only the height and face; the weight and charset are fixed values set
    // here.
    FontSpec spec;
    spec.face = std::string(face);
    spec.pixelHeight = height;
    spec.weight = 700;
    spec.charset = 128;
    return m_app.GetPlatform().text.CreateFont(spec);
}

void CMainFrame::Launch(std::string_view commandLine) {
    if (Tracing())
        Trace(MascotEvent{"launch"}.Str("command", std::string(commandLine)));
    m_app.GetPlatform().launcher.Launch(std::string(commandLine));
}

uint16_t CMainFrame::ReadSetting(std::string_view key, uint16_t fallback) {
    // The stored integer is cast to 16 bits, so a stored 70000 comes back as 4464 and -1 as 65535.
    const auto value = static_cast<uint16_t>(m_app.Settings().ReadSettingInt(std::string(key), fallback));
    if (Tracing())
        Trace(MascotEvent{"setting"}.Str("key", std::string(key)).Int("value", value));
    return value;
}

void CMainFrame::WriteProfile(std::string_view key, uint16_t value) {
    if (Tracing())
        Trace(MascotEvent{"profile"}
                  .Str("section", m_app.m_strTitle)
                  .Str("key", std::string(key))
                  .Int("value", value));
    // The profile section is the application title, the same string the trace reports.
    m_app.WriteProfileInt(m_app.m_strTitle, std::string(key), value);
}

void CMainFrame::PlayFile(std::string_view name) {
    // Whether the file played only feeds the trace; the script is not told.
    const bool played = mascot::PlayFile(m_app.GetPlatform().audio, std::string(name));
    if (Tracing())
        Trace(MascotEvent{"playfile"}.Str("name", std::string(name)).Int("played", played ? 1 : 0));
}

void CMainFrame::PlaySound(uint16_t index) {
    const bool played = mascot::PlaySound(*m_pSoundPlayer, index);
    if (Tracing()) {
        // An index past the name table is traced with an empty name; the index still goes to
        // PlaySound, which decides what it does with it.
        const std::string name = index < kSoundNames.size() ? std::string(kSoundNames[index]) : std::string();
        Trace(MascotEvent{"sound"}.Str("name", name).Int("played", played ? 1 : 0).Int("index", index));
    }
}

}  // namespace mascot
