// The reader of the compositor's JSON: what it accepts, what it refuses and why, and that no
// input (cut short, nested without end, too big) makes it read outside the text or recurse deep.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "backends/ipc/Json.h"

namespace mascot {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(JsonReaderTest, ValuesOfEveryKindReadBack) {
    const auto result = json::Parse(
        R"( {"n": null, "t": true, "f": false, "i": -42, "big": 12345678901234567890, "x": 2.5e1,
             "s": "a\"b\\c\/\n\u00e9\ud83d\ude00", "utf8": "ゆ", "a": [1, [], {}], "dup": 1, "dup": 2} )");
    ASSERT_TRUE(result.value) << result.error;
    const json::Value& v = *result.value;
    EXPECT_TRUE(v.Find("n")->IsNull());
    EXPECT_EQ(v.Find("t")->Bool(), true);
    EXPECT_EQ(v.Find("f")->Bool(), false);
    EXPECT_EQ(v.Find("i")->Int(), -42);
    // Beyond 64 bits a number is still a number, but no integer.
    EXPECT_EQ(v.Find("big")->Int(), std::nullopt);
    EXPECT_DOUBLE_EQ(*v.Find("big")->Number(), 12345678901234567890.0);
    EXPECT_EQ(v.Find("x")->Int(), std::nullopt);
    EXPECT_DOUBLE_EQ(*v.Find("x")->Number(), 25.0);
    EXPECT_EQ(v.Find("s")->Text(), "a\"b\\c/\n\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(v.Find("utf8")->Text(), "ゆ");
    ASSERT_NE(v.Find("a")->Items(), nullptr);
    EXPECT_EQ(v.Find("a")->Items()->size(), 3u);
    // The first of two members with one name counts.
    EXPECT_EQ(v.Find("dup")->Int(), 1);
    // Asking a value for another kind gives nothing.
    EXPECT_EQ(v.Find("s")->Int(), std::nullopt);
    EXPECT_EQ(v.Find("i")->Text(), std::nullopt);
    EXPECT_EQ(v.Find("a")->Find("x"), nullptr);
    EXPECT_EQ(v.Find("missing"), nullptr);
}

TEST(JsonReaderTest, NumbersIgnoreTheCLocale) {
    // The program runs under the user's locale, where the decimal point may be a comma.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const auto result = json::Parse("[1.5, -0.25e2, 1e-400, 1e400]");
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_TRUE(result.value) << result.error;
    const auto& items = *result.value->Items();
    EXPECT_DOUBLE_EQ(*items[0].Number(), 1.5);
    EXPECT_DOUBLE_EQ(*items[1].Number(), -25.0);
    EXPECT_DOUBLE_EQ(*items[2].Number(), 0.0);
    EXPECT_TRUE(std::isinf(*items[3].Number()));
}

TEST(JsonReaderTest, BrokenTextIsRefusedWithItsReason) {
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"empty", "", "the text ends where a value should be"},
        {"only space", "  \n", "the text ends where a value should be"},
        {"not JSON", "<html>", "not a JSON value"},
        {"word cut", "tru", "not a JSON value"},
        {"open object", "{", "the text ends inside an object"},
        {"open array", "[1,", "the text ends where a value should be"},
        {"open string", "\"abc", "the text ends inside a string"},
        {"member without colon", R"({"a" 1})", "expected ':'"},
        {"member name not a string", "{a: 1}", "expected a member name"},
        {"trailing comma", "[1,]", "not a JSON value"},
        {"missing comma", "[1 2]", "expected ',' or ']'"},
        {"two values", "{} {}", "text after the value"},
        {"leading zero", "01", "text after the value"},
        {"bare point", "1.", "a number without digits after its point"},
        {"bare exponent", "1e", "a number without digits in its exponent"},
        {"plus sign", "+1", "not a JSON value"},
        {"NaN", "NaN", "not a JSON value"},
        {"unknown escape", R"("\x")", "an unknown escape"},
        {"short unicode escape", R"("\u12")", "a broken \\u escape"},
        {"lone high surrogate", R"("\ud800")", "a lone high surrogate"},
        {"lone low surrogate", R"("\udc00")", "a lone low surrogate"},
        {"high surrogate and a letter", R"("\ud800\u0041")", "a high surrogate without its low half"},
        {"raw control character", "\"a\x01\"", "a control character inside a string"},
        {"raw line break", "\"a\nb\"", "a control character inside a string"},
        {"zero byte", std::string("\"a\0\"", 4), "a control character inside a string"},
        {"Latin-1 byte", "\"caf\xE9\"", "a string that is not UTF-8"},
        {"overlong slash", "\"\xC0\xAF\"", "a string that is not UTF-8"},
        {"UTF-8 surrogate", "\"\xED\xA0\x80\"", "a string that is not UTF-8"},
        {"sequence cut at the end", "\"\xE3\x81", "a string that is not UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = json::Parse(c.text);
        EXPECT_FALSE(result.value);
        EXPECT_EQ(result.error, c.error);
        EXPECT_LE(result.offset, c.text.size());
    }
}

TEST(JsonReaderTest, EveryCutOfAValidReplyIsRefused) {
    // A reply cut anywhere (a peer that died mid-write) is refused, never half read.
    const std::string tree = ReadFile(MASCOT_TEST_DATA_DIR "/sway/tree-floating-and-tiled.json");
    ASSERT_TRUE(json::Parse(tree).value);
    // The text ends with a line break; cutting that off leaves a whole value.
    const size_t whole = tree.find_last_not_of(" \n") + 1;
    for (size_t length = 0; length < whole; ++length) {
        const auto result = json::Parse(std::string_view(tree).substr(0, length));
        ASSERT_FALSE(result.value) << "a cut at " << length << " was read as a whole value";
    }
}

TEST(JsonReaderTest, NestingAndSizeAreBounded) {
    json::Limits limits;
    limits.maxDepth = 8;
    const auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(json::Parse(nested(8), limits).value);
    EXPECT_EQ(json::Parse(nested(9), limits).error, "nested too deeply");
    // The default bound holds against nesting deep enough to overflow a recursive reader's stack.
    std::string deep;
    for (int i = 0; i < 200000; ++i)
        deep += R"({"a":)";
    EXPECT_EQ(json::Parse(deep).error, "nested too deeply");
    EXPECT_EQ(json::Parse(std::string(1 << 20, '[')).error, "nested too deeply");

    limits = json::Limits{};
    limits.maxValues = 4;
    EXPECT_TRUE(json::Parse("[1,2,3]", limits).value);
    EXPECT_EQ(json::Parse("[1,2,3,4]", limits).error, "too many values");

    limits = json::Limits{};
    limits.maxBytes = 10;
    EXPECT_TRUE(json::Parse("[1,2,3,44]", limits).value);
    EXPECT_EQ(json::Parse("[1,2,3,444]", limits).error, "the text is longer than 10 bytes");
}

}  // namespace
}  // namespace mascot
