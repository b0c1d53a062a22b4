#include "backends/win32/Win32Text.h"

#include <algorithm>
#include <cstring>

#include "backends/win32/WideText.h"
#include "backends/win32/Win32Api.h"
#include "render/Surface.h"

namespace mascot {
namespace {

class Win32Font final : public Font {
public:
    explicit Win32Font(HFONT handle) : m_handle(handle) {}
    ~Win32Font() override {
        if (m_handle)
            ::DeleteObject(m_handle);
    }
    Win32Font(const Win32Font&) = delete;
    Win32Font& operator=(const Win32Font&) = delete;
    HFONT Handle() const { return m_handle; }

private:
    HFONT m_handle;
};

// A memory context with a 32-bit top-down DIB section of the surface's size selected.
class DibContext {
public:
    DibContext(int32_t width, int32_t height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        m_dc = ::CreateCompatibleDC(nullptr);
        m_bitmap = ::CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
        if (m_dc && m_bitmap)
            m_previous = ::SelectObject(m_dc, m_bitmap);
    }
    ~DibContext() {
        if (m_previous)
            ::SelectObject(m_dc, m_previous);
        if (m_bitmap)
            ::DeleteObject(m_bitmap);
        if (m_dc)
            ::DeleteDC(m_dc);
    }
    DibContext(const DibContext&) = delete;
    DibContext& operator=(const DibContext&) = delete;

    bool Ok() const { return m_previous && m_bits; }
    HDC Dc() const { return m_dc; }
    uint32_t* Bits() const { return static_cast<uint32_t*>(m_bits); }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    void* m_bits = nullptr;
};

}  // namespace

std::unique_ptr<Font> Win32TextRenderer::CreateFont(const FontSpec& spec) {
    const std::wstring face = win32::SjisToWide(spec.face).substr(0, LF_FACESIZE - 1);
    HFONT handle = ::CreateFontW(-spec.pixelHeight, 0, 0, 0, spec.weight, spec.italic, FALSE, FALSE,
                                 spec.charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                 DEFAULT_PITCH | FF_DONTCARE, face.c_str());
    // Never null for the core: a font the system refused draws with the context's own font.
    return std::make_unique<Win32Font>(handle);
}

// The context keeps its defaults, as a fresh one has them: black text on an opaque white
// background, and the system font when the script chose none.
void Win32TextRenderer::DrawText(Surface& surface, const Font* font, Point origin, const std::string& text) {
    const std::string_view shown(text.data(), std::min(text.size(), std::strlen(text.c_str())));
    const std::wstring wide = win32::SjisToWide(shown);
    if (wide.empty() || surface.Width() <= 0 || surface.Height() <= 0)
        return;
    DibContext dib(surface.Width(), surface.Height());
    if (!dib.Ok())
        return;
    const size_t count = surface.Pixels().size();
    std::memcpy(dib.Bits(), surface.Pixels().data(), count * sizeof(uint32_t));
    HFONT handle = font ? static_cast<const Win32Font*>(font)->Handle() : nullptr;
    HGDIOBJ previous = handle ? ::SelectObject(dib.Dc(), handle) : nullptr;
    ::TextOutW(dib.Dc(), origin.x, origin.y, wide.c_str(), static_cast<int>(wide.size()));
    ::GdiFlush();
    if (previous)
        ::SelectObject(dib.Dc(), previous);
    // GDI leaves the top byte of what it drew undefined; the surface keeps it 0.
    for (int32_t y = 0; y < surface.Height(); ++y) {
        const uint32_t* from = dib.Bits() + static_cast<size_t>(y) * static_cast<size_t>(surface.Width());
        uint32_t* to = surface.Row(y);
        for (int32_t x = 0; x < surface.Width(); ++x)
            to[x] = from[x] & 0x00FFFFFFu;
    }
}

}  // namespace mascot
