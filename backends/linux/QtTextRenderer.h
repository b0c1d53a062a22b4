// Text drawn by scripts into the back buffer, through Qt.
#pragma once

#include <QFont>

#include "ports/TextRenderer.h"

namespace mascot {

class QtFont final : public Font {
public:
    explicit QtFont(QFont font) : m_font(std::move(font)) {}
    const QFont& Get() const { return m_font; }

private:
    QFont m_font;
};

// Needs a Qt application object for its fonts.
class QtTextRenderer final : public TextRenderer {
public:
    // The character height of the platform's default font (drawn bold) when no script font is
    // selected, and for a script font of height 0.
    static constexpr int32_t kDefaultPixelHeight = 12;
    // Taller characters than this are drawn at this height: the glyphs of a script's absurd
    // height would cost far more than any mascot window could show.
    static constexpr int32_t kMaxPixelHeight = 2048;

    std::unique_ptr<Font> CreateFont(const FontSpec& spec) override;
    void DrawText(Surface& surface, const Font* font, Point origin, const std::string& text) override;
};

}  // namespace mascot
