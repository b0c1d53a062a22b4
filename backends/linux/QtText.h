// Text between the core's Shift-JIS bytes and Qt, and the fonts Japanese texts are shown in.
#pragma once

#include <QFont>
#include <QString>
#include <string>

namespace mascot {

// Shift-JIS bytes for showing: a byte that starts no character shows as "・".
QString SjisToQt(const std::string& sjis);
// What a person typed, back as Shift-JIS: a character without a Shift-JIS form becomes "?".
std::string QtToSjis(const QString& text);

// The installed family to use for a face name a script or a dialog template asks for (a Windows
// face, as UTF-8). Fontconfig resolves the usual Windows Japanese faces to a Latin font, which
// shows Japanese as boxes, so they are mapped here: a face that is installed and covers Japanese
// is used as it is; the Gothic and Mincho faces, fixed and proportional, in their ASCII and
// Japanese spellings, become the IPA fonts; anything else becomes an installed Japanese font
// (the IPA proportional Gothic first). Only when no Japanese font is installed at all does the
// face go to Qt unchanged.
QString JapaneseFontFamily(const QString& face);

// A font of that family. `pixelHeight` is the height of the characters without their leading, as
// the platform's font request takes it; Qt's pixel size is the same measure.
QFont JapaneseFont(const QString& face, int pixelHeight, int weight, bool italic);

}  // namespace mascot
