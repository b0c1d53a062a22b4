/*
 * Checks that each fixed text constant, stored as Shift-JIS bytes, converts through the test
 * helper SjisToUtf8 to exactly the expected UTF-8 string.
 */
#include <gtest/gtest.h>

#include "support/Sjis.h"
#include "ui/Texts.h"

namespace mascot {
namespace {

// The fixed texts are kept as Shift-JIS bytes; their UTF-8 reading must be exactly the system's.
TEST(TextsTest, ShiftJisBytesReadAsTheSystemTexts) {
    // Pairs each constant's raw bytes with the UTF-8 text it must read as.
    struct Case {
        std::string_view sjis;
        const char* utf8;
    };
    const Case cases[] = {
        {texts::kMsgCannotRead, "データファイルが読み込めません。"},
        {texts::kMsgCorrupted, "データが破損しています。"},
        {texts::kMsgOldVersion, "旧バージョンのデータです。ROZIVAで変換して下さい。"},
        {texts::kMsgProgramTooOld, "プログラムのバージョンが低いため、実行できません。"},
        {texts::kMsgMayBeCorrupted, "データが破損している可能性があります。\n続けますか？"},
        {texts::kMsgEnterInteger, "整数を入力してください。"},
        {texts::kFileDialogTitle, "データファイルの変更"},
        {texts::kFileDialogFilter, "KQ Files (*.kq) | *.kq ||"},
        {texts::kFileDialogInitialName, "*.kq"},
        {texts::kFileDialogDefaultExt, "kq"},
        {texts::kMenuRandom, "ランダム選択"},
        {texts::kMenuSettings, "設定(&S)..."},
        {texts::kMenuPatterns, "パターン選択"},
        {texts::kMenuAbout, "このソフトについて(&A)..."},
        {texts::kMenuExit, "終了(&X)\tAlt+F4"},
        {texts::kMenuColumnBreak, "－－－－－"},
    };
    for (const Case& c : cases) {
        // Traced by the expected text, so a failing case names the string it was checking.
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(test::SjisToUtf8(std::string(c.sjis)), c.utf8);
    }
}

}  // namespace
}  // namespace mascot
