/*
 * Carries out the script interpreter's requests on the mascot. It reads the data container, the
 * cursor, the clock, settings and random numbers, and performs the shape, drawing, palette, text,
 * font, timer, position, height, launch, profile and sound instructions. Drawing goes to a back
 * buffer at frame size. When the tracker's scale factor is above 1, a screen buffer at the
 * enlarged size follows it: each drawn rectangle is scaled into it, and shapes and text are scaled
 * the same way. Rescale rebuilds that screen side after the factor changes.
 */
#include "app/ScriptEffects.h"

#include <algorithm>

#include "app/AppSettings.h"
#include "app/MascotInput.h"
#include "app/MascotTracker.h"
#include "app/MascotWindow.h"
#include "app/SettingsStore.h"
#include "data/MascotData.h"
#include "ports/Platform.h"
#include "render/Dib.h"
#include "render/DrawDib.h"
#include "render/Scale.h"
#include "sound/SoundEffects.h"
#include "sound/SoundPlayer.h"

namespace mascot {
namespace {

// Frame image n as a bitmap, or nothing when there is none or it cannot be read.
std::optional<Dib> ImageDib(const MascotData& data, uint16_t n) {
    const auto image = data.Image(n);
    if (!image)
        return std::nullopt;
    // ToOptional drops the parse error, so callers see only whether a bitmap is there.
    return ParseDib(*image).ToOptional();
}

Rect FrameRect(const MascotData& data) {
    // A missing frame width or height gives 0, so this rectangle, and the back buffer built from
    // it, can be empty.
    return Rect{0, 0, data.FrameWidth().value_or(0), data.FrameHeight().value_or(0)};
}

}  // namespace

ScriptEffects::ScriptEffects(Platform& platform, Window& window, const MascotData& data, ScriptState& script,
                             MascotTracker& tracker, const MascotInput& input, ScriptServices services,
                             const MascotObserver& trace)
    : m_platform(platform),
      m_window(window),
      m_data(data),
      m_script(script),
      m_tracker(tracker),
      m_input(input),
      m_services(services),
      m_trace(trace),
      m_regionSlots([&data](uint16_t n) { return ImageDib(data, n); }, [&data] { return FrameRect(data); }) {}

void ScriptEffects::BuildInitialPalette() {
    // The first palette is built from image 0 by the same BuildPalette call the palette
    // instruction uses.
    BuildPalette(ImageDib(m_data, 0), m_pPalette);
}

void ScriptEffects::CreateBackBuffer() {
    const Rect frame = FrameRect(m_data);
    m_pBackBuffer = std::make_unique<Surface>(frame.Width(), frame.Height());
    // A screen buffer is made only for a factor above 1: a 64x48 frame at factor 3 gets a 192x144
    // one, and at factor 1 m_pScreenBuffer stays null.
    if (const int32_t factor = Scale(); factor > 1)
        m_pScreenBuffer = std::make_unique<Surface>(frame.Width() * factor, frame.Height() * factor);
}

void ScriptEffects::Rescale() {
    // Before CreateBackBuffer there is nothing to rescale.
    if (!m_pBackBuffer)
        return;
    const int32_t factor = Scale();
    // Both screen-side objects are dropped first, so a return to factor 1 leaves neither behind.
    m_pScreenBuffer.reset();
    m_pScreenFont.reset();
    if (factor > 1) {
        m_pScreenBuffer =
            std::make_unique<Surface>(m_pBackBuffer->Width() * factor, m_pBackBuffer->Height() * factor);
        // The whole back buffer is scaled at once, so the enlarged picture matches everything
        // drawn before the factor changed.
        ScaleBlit(*m_pBackBuffer, Rect{0, 0, m_pBackBuffer->Width(), m_pBackBuffer->Height()}, *m_pScreenBuffer,
                  factor);
        // The enlarged font is rebuilt only while the script's current font is the one
        // CreateScriptFont made last; otherwise text on the screen buffer gets a null font.
        if (m_script.m_pFont && m_script.m_pFont.get() == m_pScreenFontFor) {
            FontSpec spec = m_scriptFontSpec;
            // For example, a 12 pixel script font at factor 2 asks for 24 pixels.
            spec.pixelHeight *= factor;
            m_pScreenFont = m_platform.text.CreateFont(spec);
        }
    }
    // The shape is reapplied from the unscaled copy in m_appliedShape, so repeated rescales never
    // compound the scaling.
    if (m_appliedShape && !m_window.IsDestroyed())
        m_window.SetShape(factor > 1 ? ScaleRegion(*m_appliedShape, factor) : *m_appliedShape);
}

int32_t ScriptEffects::Scale() const {
    // The factor lives in the tracker, so placement and these buffers always use the same number.
    return m_tracker.Scale();
}

// --- The container, the world, the timer ---------------------------------------------------

uint16_t ScriptEffects::Version() const {
    // Values missing from the data read as 0, here and in PatternCount.
    return m_data.Version().value_or(0);
}

uint16_t ScriptEffects::PatternCount() const {
    return m_data.PatternCount().value_or(0);
}

std::optional<std::span<const uint8_t>> ScriptEffects::PatternCode(uint16_t index) const {
    return m_data.PatternCode(index);
}

Point ScriptEffects::CursorInClient() {
    const Point screen = m_platform.desktop.CursorPos();
    // With no window the screen point comes back unconverted.
    if (m_window.IsDestroyed())
        return screen;
    // The script measures in frame pixels: a point of the enlarged window is the frame pixel under
    // it (rounded down, also left of and above the window).
    const Point client = m_window.ScreenToClient(screen);
    // C++ division truncates toward zero, so negatives are rounded down by hand: at factor 2, x =
    // 5 gives 2, -1 gives -1 and -3 gives -2.
    const auto frame = [factor = Scale()](int32_t v) { return v >= 0 ? v / factor : -((-v + factor - 1) / factor); };
    return Point{frame(client.x), frame(client.y)};
}

LocalTime ScriptEffects::LocalNow() {
    return m_platform.clock.Now();
}

bool ScriptEffects::AutoAnimation() const {
    return m_services.settings.User().m_bAutoAnimation != 0;
}

int32_t ScriptEffects::Position() const {
    return m_tracker.Position();
}

Random& ScriptEffects::Generator() const {
    return m_services.random;
}

void ScriptEffects::SetTimer(uint32_t id, uint32_t ms) {
    ArmTimer(m_window, id, ms);
    // Only the script timer is traced, as a wait with the requested ms, which may be below the
    // minimum that ArmTimer applies.
    if (id == kTimerScript && Tracing())
        Trace(MascotEvent{"wait"}.Int("ms", ms));
}

void ScriptEffects::KillTimer(uint32_t id) {
    if (!m_window.IsDestroyed())
        m_window.KillTimer(id);
}

void ScriptEffects::FreeRegionSlots() {
    m_regionSlots.FreeRegionSlots();
}

void ScriptEffects::PatternSelected(int32_t index, int32_t choice) {
    if (Tracing())
        Trace(MascotEvent{"pattern"}.Int("index", index).Int("choice", choice));
}

// --- The instruction effects -----------------------------------------------------------------

uint16_t ScriptEffects::MakeShape(uint8_t kind, uint16_t image) {
    const uint16_t slot = m_regionSlots.AllocRegionSlot(kind, image);
    if (Tracing())
        Trace(MascotEvent{"slot"}.Int("kind", kind).Int("image", image).Int("slot", slot));
    return slot;
}

void ScriptEffects::SetShape(uint16_t slot) {
    if (Tracing())
        Trace(MascotEvent{"shape"}.Int("slot", slot));
    ApplyRegionSlot(slot);
}

void ScriptEffects::ApplyRegionSlot(uint16_t slot) {
    if (m_window.IsDestroyed())
        return;
    if (std::optional<Region> shape = m_regionSlots.RegionToApply(slot)) {
        // The window gets the shape scaled to the screen, while m_appliedShape keeps the
        // frame-sized one that Rescale starts from.
        m_window.SetShape(Scale() > 1 ? ScaleRegion(*shape, Scale()) : *shape);
        m_appliedShape = std::move(shape);
    }
}

void ScriptEffects::Draw(uint16_t frame) {
    if (Tracing())
        Trace(MascotEvent{"draw"}.Int("frame", frame));
    if (!m_pBackBuffer)
        return;
    const auto image = m_data.Image(frame);
    if (!image)
        return;
    // An image that cannot be read or drawn leaves the picture as it was.
    const auto dib = ParseDib(*image);
    // When DrawDibAt reports failure, the screen buffer is left untouched as well.
    if (!dib || !DrawDibAt(*m_pBackBuffer, image->X(), image->Y(), *dib))
        return;
    if (m_pScreenBuffer) {
        // Only what landed on the back buffer is copied (the image may stick out of it).
        const auto end = [](int32_t from, int32_t size, int32_t limit) {
            // The sum is done in 64 bits before clamping to the buffer edge: an image at x 50 that
            // is 30 wide, on a 64 wide buffer, ends at 64.
            return static_cast<int32_t>(std::min<int64_t>(int64_t{from} + size, limit));
        };
        const Rect drawn{image->X(), image->Y(), end(image->X(), dib->width, m_pBackBuffer->Width()),
                         end(image->Y(), dib->height, m_pBackBuffer->Height())};
        // Only this rectangle is copied, enlarged by the factor, into the screen buffer.
        ScaleBlit(*m_pBackBuffer, drawn, *m_pScreenBuffer, Scale());
    }
}

void ScriptEffects::Palette(uint8_t kind, uint16_t image) {
    // Only kKindBuild rebuilds the palette; other kinds are only traced.
    if (kind == RegionSlots::kKindBuild)
        BuildPalette(ImageDib(m_data, image), m_pPalette);
    if (Tracing()) {
        const int64_t entries = m_pPalette ? static_cast<int64_t>(m_pPalette->entries.size()) : 0;
        Trace(MascotEvent{"palette"}.Int("kind", kind).Int("image", image).Int("entries", entries));
    }
}

void ScriptEffects::Text(uint16_t x, uint16_t y, std::string_view text) {
    if (Tracing())
        Trace(MascotEvent{"text"}.Int("x", x).Int("y", y).Str("text", std::string(text)));
    if (!m_pBackBuffer)
        return;
    m_platform.text.DrawText(*m_pBackBuffer, m_script.m_pFont.get(), Point{x, y}, std::string(text));
    if (m_pScreenBuffer) {
        // The enlarged font is used only when it was made for the script's current font; otherwise
        // null goes in.
        const Font* font = m_script.m_pFont.get() == m_pScreenFontFor ? m_pScreenFont.get() : nullptr;
        // Coordinates are multiplied by the factor: text at (10, 4) at factor 3 lands at (30, 12).
        m_platform.text.DrawText(*m_pScreenBuffer, font, Point{x * Scale(), y * Scale()}, std::string(text));
    }
}

std::unique_ptr<Font> ScriptEffects::CreateScriptFont(uint16_t height, std::string_view face) {
    if (Tracing())
        Trace(MascotEvent{"font"}.Int("height", height).Str("face", std::string(face)));
    FontSpec spec;
    spec.face = std::string(face);
    spec.pixelHeight = height;
    spec.weight = 700;
    spec.charset = 128;
    std::unique_ptr<Font> font = m_platform.text.CreateFont(spec);
    // The spec and the font's address are kept so Rescale can make an enlarged copy later; the
    // address only identifies the font, which the caller owns after the return.
    m_scriptFontSpec = spec;
    m_pScreenFontFor = font.get();
    m_pScreenFont.reset();
    if (m_pScreenBuffer) {
        // With a screen buffer present, the enlarged font is made at once: height 16 at factor 2
        // asks for 32 pixels.
        spec.pixelHeight = height * Scale();
        m_pScreenFont = m_platform.text.CreateFont(spec);
    }
    return font;
}

void ScriptEffects::SetPosition(uint16_t percent) {
    // Values above 100 become 100, then a pass runs at once, so the move shows without waiting for
    // the tracking timer.
    m_tracker.SetPositionPercent(percent > 100 ? 100 : percent);
    if (Tracing())
        Trace(MascotEvent{"position"}.Int("value", m_tracker.Position()));
    m_tracker.Track();
}

void ScriptEffects::SetHeight(uint16_t height) {
    if (Tracing())
        Trace(MascotEvent{"height"}.Int("value", height));
    // While a left press is armed, the height change does not hide the mascot.
    m_tracker.SetHeight(height, m_input.DragArmed());
}

void ScriptEffects::Launch(std::string_view commandLine) {
    if (Tracing())
        Trace(MascotEvent{"launch"}.Str("command", std::string(commandLine)));
    m_platform.launcher.Launch(std::string(commandLine));
}

uint16_t ScriptEffects::ReadSetting(std::string_view key, uint16_t fallback) {
    // Read from the settings store and cast to 16 bits, so out-of-range values wrap.
    const auto value = static_cast<uint16_t>(m_services.store.ReadSettingInt(std::string(key), fallback));
    if (Tracing())
        Trace(MascotEvent{"setting"}.Str("key", std::string(key)).Int("value", value));
    return value;
}

void ScriptEffects::WriteProfile(std::string_view key, uint16_t value) {
    if (Tracing())
        Trace(MascotEvent{"profile"}
                  .Str("section", m_services.profileSection)
                  .Str("key", std::string(key))
                  .Int("value", value));
    // This goes through the platform's profile port under m_services.profileSection, not through
    // the settings store that ReadSetting reads.
    m_platform.profile.WriteInt(m_services.profileSection, std::string(key), value);
}

void ScriptEffects::PlayFile(std::string_view name) {
    // Whether the file played reaches only the trace.
    const bool played = mascot::PlayFile(m_platform.audio, std::string(name));
    if (Tracing())
        Trace(MascotEvent{"playfile"}.Str("name", std::string(name)).Int("played", played ? 1 : 0));
}

void ScriptEffects::PlaySound(uint16_t index) {
    const bool played = mascot::PlaySound(m_services.sound, index);
    if (Tracing()) {
        // An index past the name table is traced with an empty name.
        const std::string name = index < kSoundNames.size() ? std::string(kSoundNames[index]) : std::string();
        Trace(MascotEvent{"sound"}.Str("name", name).Int("played", played ? 1 : 0).Int("index", index));
    }
}

}  // namespace mascot
