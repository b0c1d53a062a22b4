// Script text through Qt: the Japanese faces a script names reach a font that has Japanese
// glyphs, and the text lands in the back buffer black on white, in the buffer's own pixel format.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>

#include "LinuxTestSupport.h"
#include "backends/linux/QtText.h"
#include "backends/linux/QtTextRenderer.h"
#include "render/Surface.h"

namespace mascot {
namespace {

constexpr uint32_t kBackground = 0x00123456;

// The rectangle of pixels that differ from the background; empty when none do.
QRect Changed(const Surface& surface) {
    QRect box;
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            if (surface.Pixel(x, y) != kBackground)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Pixels darker than mid-grey: where the glyphs are.
QRect Ink(const Surface& surface) {
    QRect box;
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            if (surface.Pixel(x, y) != kBackground && (surface.Pixel(x, y) & 0xFF) < 0x80)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Written beside the test's output, so a person can look at what was drawn.
void SavePng(const Surface& surface, const QString& name) {
    QImage image(surface.Width(), surface.Height(), QImage::Format_RGB32);
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            image.setPixel(x, y, surface.Pixel(x, y) | 0xFF000000u);
    image.save(name);
}

class QtTextRendererTest : public testing::Test {
protected:
    QtTextRendererTest() { test::TestApp(); }

    std::unique_ptr<Font> MakeFont(const std::string& face, int32_t height) {
        FontSpec spec;
        spec.face = face;
        spec.pixelHeight = height;
        return m_renderer.CreateFont(spec);
    }
    Surface Draw(const Font* font, Point origin, const std::string& text, int width = 120, int height = 60) {
        Surface surface(width, height, kBackground);
        m_renderer.DrawText(surface, font, origin, text);
        return surface;
    }

    QtTextRenderer m_renderer;
};

TEST_F(QtTextRendererTest, WindowsJapaneseFacesBecomeInstalledJapaneseFonts) {
    struct Case {
        const char* face;  // UTF-8
        const char* family;
    };
    const Case cases[] = {
        {"MS Gothic", "IPAGothic"},        {"ＭＳ ゴシック", "IPAGothic"},
        {"ms gothic", "IPAGothic"},        {"MS PGothic", "IPAPGothic"},
        {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"MS UI Gothic", "IPAPGothic"},
        {"MS Mincho", "IPAMincho"},        {"ＭＳ 明朝", "IPAMincho"},
        {"MS PMincho", "IPAPMincho"},      {"ＭＳ Ｐ明朝", "IPAPMincho"},
        {"IPAMincho", "IPAMincho"},        {"Arial", "IPAPGothic"},
        {"DejaVu Sans", "IPAPGothic"},     {"", "IPAPGothic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        EXPECT_EQ(JapaneseFontFamily(QString::fromUtf8(c.face)).toStdString(), c.family);
    }
    // The face arrives as Shift-JIS bytes: "ＭＳ 明朝".
    const auto font = MakeFont("\x82l\x82r \x96\xBE\x92\xA9", 16);
    EXPECT_EQ(dynamic_cast<const QtFont&>(*font).Get().family().toStdString(), "IPAMincho");
}

TEST_F(QtTextRendererTest, DrawsBlackOnOpaqueWhiteInTheBufferFormat) {
    const auto font = MakeFont("\x82l\x82r \x82o\x83S\x83V\x83\x62\x83N", 16);  // "ＭＳ Ｐゴシック"
    const Surface surface = Draw(font.get(), {5, 3}, "A\x82\xA0\x8A\xBF");      // "Aあ漢"
    SavePng(surface, "linux-text-aa-kan.png");
    const QFontMetrics metrics(dynamic_cast<const QtFont&>(*font).Get());
    EXPECT_EQ(Changed(surface),
              QRect(5, 3, metrics.horizontalAdvance(QString::fromUtf8("Aあ漢")), metrics.height()));
    int black = 0, white = 0;
    for (uint32_t pixel : surface.Pixels()) {
        ASSERT_EQ(pixel >> 24, 0u) << "a pixel kept Qt's top byte";
        if (pixel == kBackground)
            continue;
        const uint32_t r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
        ASSERT_TRUE(r == g && g == b) << std::hex << pixel << " is not grey";
        black += b < 0x40;
        white += b == 0xFF;
    }
    EXPECT_GT(black, 40);
    EXPECT_GT(white, black);
}

TEST_F(QtTextRendererTest, JapaneseCharactersShowAsGlyphsNotBoxes) {
    const auto font = MakeFont("\x82l\x82r \x83S\x83V\x83\x62\x83N", 20);  // "ＭＳ ゴシック"
    // Two characters the font lacks would draw the same empty box; real glyphs differ.
    const char* characters[] = {"\x82\xA0", "\x82\xA2", "\x8A\xBF", "\x8E\x9A"};  // あ い 漢 字
    std::vector<Surface> drawn;
    for (const char* character : characters)
        drawn.push_back(Draw(font.get(), {0, 0}, character, 30, 30));
    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size(); ++j)
            EXPECT_NE(drawn[i], drawn[j]) << "characters " << i << " and " << j << " look alike";
}

TEST_F(QtTextRendererTest, TheHeightIsTheCharacterHeightInPixels) {
    const auto small = MakeFont("MS Gothic", 12);
    const auto large = MakeFont("MS Gothic", 36);
    // The em square, without the leading above it, is what the script's height asks for.
    EXPECT_EQ(QFontInfo(dynamic_cast<const QtFont&>(*small).Get()).pixelSize(), 12);
    EXPECT_EQ(QFontInfo(dynamic_cast<const QtFont&>(*large).Get()).pixelSize(), 36);
    const QRect smallInk = Ink(Draw(small.get(), {0, 0}, "\x81\xA1", 60, 60));  // "■"
    const QRect largeInk = Ink(Draw(large.get(), {0, 0}, "\x81\xA1", 60, 60));
    EXPECT_NEAR(largeInk.height(), 3 * smallInk.height(), 3);
    EXPECT_LE(largeInk.height(), 36);
    EXPECT_GE(largeInk.height(), 24);
}

TEST_F(QtTextRendererTest, ClipsToTheSurfaceAndStopsAtTheFirstZeroByte) {
    const auto font = MakeFont("MS Gothic", 16);
    EXPECT_EQ(Changed(Draw(font.get(), {200, 0}, "ABC")), QRect()) << "text right of the surface";
    EXPECT_EQ(Changed(Draw(font.get(), {0, 60}, "ABC")), QRect()) << "text below the surface";
    const Surface clipped = Draw(font.get(), {110, 50}, "ABCDEFG");
    EXPECT_EQ(Changed(clipped), QRect(110, 50, 10, 10));
    Surface empty;
    m_renderer.DrawText(empty, font.get(), {0, 0}, "A");

    EXPECT_EQ(Draw(font.get(), {0, 0}, std::string("AB\0CD", 5)), Draw(font.get(), {0, 0}, "AB"));
    // A lone lead byte is no character; it shows as a mark and the text after it still draws.
    EXPECT_FALSE(Ink(Draw(font.get(), {0, 0}, "\x81")).isEmpty());
    EXPECT_GT(Changed(Draw(font.get(), {0, 0},
                           "\x81"
                           "AB"))
                  .width(),
              Changed(Draw(font.get(), {0, 0}, "AB")).width());
}

TEST_F(QtTextRendererTest, DefaultAndAbsurdFontsStayUsable) {
    const Surface byDefault = Draw(nullptr, {0, 0}, "Ab");
    EXPECT_FALSE(Ink(byDefault).isEmpty());
    EXPECT_EQ(Draw(MakeFont("MS Gothic", 0).get(), {0, 0}, "Ab"),
              Draw(MakeFont("MS Gothic", 12).get(), {0, 0}, "Ab"));

    QElapsedTimer timer;
    timer.start();
    const auto huge = MakeFont("MS Gothic", 65535);
    const Surface drawn = Draw(huge.get(), {0, 0}, "\x8A\xBF\x8E\x9A");
    EXPECT_EQ(Changed(drawn), QRect(0, 0, 120, 60));
    EXPECT_LT(timer.elapsed(), 3000) << "a huge font took too long";
}

}  // namespace
}  // namespace mascot
