#include "backends/linux/QtText.h"

#include <QFontDatabase>
#include <QStringList>
#include <algorithm>
#include <array>
#include <utility>

#include "backends/posix/Sjis.h"

namespace mascot {
namespace {

// Face names compared as a person reads them: full-width letters as ASCII, half-width katakana
// as full-width, without case or blanks, and the Japanese words for the two styles in ASCII.
QString FoldedFace(const QString& face) {
    QString folded = face.normalized(QString::NormalizationForm_KC).toLower();
    folded.remove(QChar(' '));
    folded.replace(QString::fromUtf8("ゴシック"), QStringLiteral("gothic"));
    folded.replace(QString::fromUtf8("明朝"), QStringLiteral("mincho"));
    return folded;
}

// The Windows Japanese faces and the IPA family drawn like each.
constexpr std::array<std::pair<const char*, const char*>, 5> kFaceMap = {{
    {"msgothic", "IPAGothic"},
    {"mspgothic", "IPAPGothic"},
    {"msuigothic", "IPAPGothic"},
    {"msmincho", "IPAMincho"},
    {"mspmincho", "IPAPMincho"},
}};

bool Installed(const QString& family) {
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

bool CoversJapanese(const QString& family) {
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese);
}

QString AnyJapaneseFamily() {
    for (const char* preferred : {"IPAPGothic", "IPAGothic"})
        if (Installed(preferred))
            return preferred;
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    return japanese.isEmpty() ? QString() : japanese.front();
}

}  // namespace

QString SjisToQt(const std::string& sjis) {
    return QString::fromStdString(SjisToUtf8Shown(sjis));
}

std::string QtToSjis(const QString& text) {
    return Utf8ToSjisBestFit(text.toStdString());
}

QString JapaneseFontFamily(const QString& face) {
    if (!face.isEmpty() && Installed(face) && CoversJapanese(face))
        return face;
    const QString folded = FoldedFace(face);
    for (const auto& [name, family] : kFaceMap)
        if (folded == QLatin1String(name) && Installed(family))
            return family;
    const QString fallback = AnyJapaneseFamily();
    return fallback.isEmpty() ? face : fallback;
}

QFont JapaneseFont(const QString& face, int pixelHeight, int weight, bool italic) {
    QFont font(JapaneseFontFamily(face));
    font.setPixelSize(std::max(1, pixelHeight));
    // The platform's weights run from 1 to 1000 with 400 normal and 700 bold, as Qt's do; 0 asks
    // for the default.
    font.setWeight(static_cast<QFont::Weight>(weight <= 0 ? 400 : std::min(weight, 1000)));
    font.setItalic(italic);
    // Grey edges only: coloured sub-pixel fringes would show on the mascot's pictures.
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    return font;
}

}  // namespace mascot
