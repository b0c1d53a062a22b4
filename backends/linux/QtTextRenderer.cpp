// Script text through Qt.
//
//  [X] CreateFont: the face converted from Shift-JIS and mapped to an installed Japanese font
//      (QtText.h); character height in pixels, weight, italic.
//  [X] DrawText: black on an opaque white cell as wide as the text's advance and as tall as the
//      font's ascent plus descent, its top left at the origin, clipped to the surface.
//  [~] A byte that starts no Shift-JIS character draws as "・"; glyph parts that reach beyond
//      the cell (some italics) are cut at its edge.
#include "backends/linux/QtTextRenderer.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "backends/linux/QtText.h"
#include "backends/posix/Sjis.h"
#include "render/Surface.h"

namespace mascot {
namespace {

int32_t PixelHeight(int32_t requested) {
    return requested <= 0 ? QtTextRenderer::kDefaultPixelHeight
                          : std::min(requested, QtTextRenderer::kMaxPixelHeight);
}

QFont DefaultFont() {
    return JapaneseFont(QString(), QtTextRenderer::kDefaultPixelHeight, 700, false);
}

}  // namespace

std::unique_ptr<Font> QtTextRenderer::CreateFont(const FontSpec& spec) {
    const QString face = QString::fromStdString(TrySjisToUtf8(spec.face).value_or(std::string()));
    return std::make_unique<QtFont>(
        JapaneseFont(face, PixelHeight(spec.pixelHeight), spec.weight, spec.italic));
}

void QtTextRenderer::DrawText(Surface& surface, const Font* font, Point origin, const std::string& text) {
    const auto* qtFont = dynamic_cast<const QtFont*>(font);
    const QFont chosen = qtFont ? qtFont->Get() : DefaultFont();
    // The text ends at its first zero byte, as the platform's strings do.
    const QString shown = SjisToQt(text.substr(0, text.find('\0')));
    const QFontMetrics metrics(chosen);
    const QRect cell(origin.x, origin.y, metrics.horizontalAdvance(shown), metrics.height());
    const QRect visible = cell.intersected(QRect(0, 0, surface.Width(), surface.Height()));
    if (visible.isEmpty())
        return;

    // The cell is painted whole, so nothing of the back buffer shows through: draw it on an image
    // of its own and copy it in. Qt keeps 0xFF in the top byte of every 32-bit pixel it paints,
    // which the back buffer's pixels must not have.
    QImage image(visible.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(chosen);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(cell.left() - visible.left(), cell.top() - visible.top() + metrics.ascent()),
                         shown);
    }
    for (int y = 0; y < visible.height(); ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        uint32_t* to = surface.Row(visible.top() + y) + visible.left();
        for (int x = 0; x < visible.width(); ++x)
            to[x] = from[x] & 0x00FFFFFFu;
    }
}

}  // namespace mascot
