// Script text: GDI draws it into a DIB section that holds a copy of the back buffer, and the
// pixels go back into the surface.
#pragma once

#include "ports/TextRenderer.h"

namespace mascot {

class Win32TextRenderer final : public TextRenderer {
public:
    std::unique_ptr<Font> CreateFont(const FontSpec& spec) override;
    void DrawText(Surface& surface, const Font* font, Point origin, const std::string& text) override;
};

}  // namespace mascot
