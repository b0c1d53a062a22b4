// What the mascot does with the KWin script: the copies it writes (the script as built into the
// program, behind three lines that name where to call back and what to do, which must never let
// a name or number out of its quotes), and the reports it takes: the newest wins, an unusable or
// oversized one leaves the last usable desktop in place, and each kind of fault is said once.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "backends/ipc/KWinScript.h"
#include "backends/ipc/ShellReportInbox.h"

namespace mascot {
namespace {

std::string Report(int frameX, const std::string& windowsExtra = "") {
    return R"({"version": 1, "outputs": [{"name": "screen-0", "rect": [0, 0, 1280, 800], "usable": [0, 0, 1280, 800]}],
               "panels": [], "windows": [{"id": 7, "title": "Editor", "class": "editor", "frame": [)" +
           std::to_string(frameX) + R"(, 300, 400, 300], "pid": 42, "visible": true, "fullscreen": false,
               "maximized": false})" + windowsExtra + R"(], "focused": 7})";
}

TEST(KWinScriptTest, TheCopyIsTheBuiltInScriptBehindThreeLines) {
    std::ifstream in(MASCOT_TEST_DATA_DIR "/../../backends/wayland/kwin/mascot-kwin.js", std::ios::binary);
    const std::string source{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(source.empty());
    EXPECT_EQ(KWinScriptText(), source);

    const auto copy = KWinScriptCopy(":1.42", "mascot-kwin-7-1_42", std::nullopt);
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, "var mascotBus = \":1.42\";\nvar mascotScript = \"mascot-kwin-7-1_42\";\n"
                     "var mascotRequest = null;\n" + source);
}

TEST(KWinScriptTest, RequestsAreWrittenAsDataTheScriptReads) {
    struct Case {
        const char* name;
        KWinRequest request;
        const char* line;
    };
    const Case cases[] = {
        {"focus", {KWinRequest::Action::Focus, 17, 5, 6}, R"(var mascotRequest = {"action": "focus", "id": 17};)"},
        {"close", {KWinRequest::Action::Close, 9007199254740991u, 0, 0},
         R"(var mascotRequest = {"action": "close", "id": 9007199254740991};)"},
        {"move to the left of and above the first output",
         {KWinRequest::Action::Move, 3, -2147483647 - 1, -20},
         R"(var mascotRequest = {"action": "move", "id": 3, "x": -2147483648, "y": -20};)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto copy = KWinScriptCopy(":1.5", "mascot-kwin-1-1_5-r1", c.request);
        ASSERT_TRUE(copy);
        EXPECT_NE(copy->find(std::string(c.line) + "\n"), std::string::npos) << copy->substr(0, 200);
    }
    // The script numbers windows with 52 bits: a larger number is no window of its reports.
    EXPECT_FALSE(KWinScriptCopy(":1.5", "s", KWinRequest{KWinRequest::Action::Focus, uint64_t{1} << 53, 0, 0}));
}

TEST(KWinScriptTest, NamesThatCouldLeaveTheirQuotesAreRefused) {
    struct Case {
        std::string bus;
        std::string script;
        bool accepted;
    };
    const Case cases[] = {
        {":1.42", "mascot-kwin-1-1_42", true},
        {":1.42.7", "a_b-C9", true},
        {":1.42\"; workspace.activeClient.closeWindow(); \"", "mascot", false},
        {":1.42\\", "mascot", false},
        {":1.42\n", "mascot", false},
        {"org.kde.KWin", "mascot", false},  // a well-known name, not the mascot's own
        {":142", "mascot", false},
        {":1..42", "mascot", false},
        {":.1", "mascot", false},
        {"", "mascot", false},
        {":1.42", "", false},
        {":1.42", "mascot\"", false},
        {":1.42", "../mascot", false},
        {":1.42", std::string(129, 'a'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bus + " / " + c.script);
        EXPECT_EQ(KWinScriptCopy(c.bus, c.script, std::nullopt).has_value(), c.accepted);
    }
}

TEST(ShellReportInboxTest, TheNewestReportWinsAndIsReadWhenAskedFor) {
    ShellReportInbox inbox("KWin's script");
    EXPECT_EQ(inbox.Current(), nullptr);
    EXPECT_FALSE(inbox.Heard());
    for (int x = 0; x < 1000; ++x)
        inbox.Receive(Report(x));
    EXPECT_TRUE(inbox.Heard());
    const DesktopSnapshot* desktop = inbox.Current();
    ASSERT_NE(desktop, nullptr);
    ASSERT_EQ(desktop->windows.size(), 1u);
    EXPECT_EQ(desktop->windows[0].frame, (Rect{999, 300, 1399, 600}));
    EXPECT_TRUE(inbox.TakeFaults().empty());
}

TEST(ShellReportInboxTest, WhatCannotBeUsedLeavesTheLastDesktopAndIsSaidOnce) {
    ShellReportInbox inbox("KWin's script");
    inbox.Receive(Report(100));
    ASSERT_NE(inbox.Current(), nullptr);
    struct Case {
        const char* name;
        std::string text;
    };
    const Case unusable[] = {
        {"not JSON", "{\"version\": 1, \"windows\": ["},
        {"not an object", "[1, 2, 3]"},
        {"another version", R"({"version": 2, "outputs": [], "windows": []})"},
        {"empty", ""},
        {"oversized", std::string(ShellReportInbox::kMaxReportBytes + 1, ' ')},
    };
    for (const Case& c : unusable) {
        SCOPED_TRACE(c.name);
        inbox.Receive(c.text);
        const DesktopSnapshot* desktop = inbox.Current();
        ASSERT_NE(desktop, nullptr);
        ASSERT_EQ(desktop->windows.size(), 1u);
        EXPECT_EQ(desktop->windows[0].frame.left, 100);
    }
    // Said once per kind: a second broken report of a kind already said adds nothing.
    const auto first = inbox.TakeFaults();
    EXPECT_GE(first.size(), 3u);
    for (const std::string& line : first) {
        EXPECT_EQ(line.rfind("KWin's script: ", 0), 0u) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
    for (const Case& c : unusable) {
        inbox.Receive(c.text);
        inbox.Current();
    }
    EXPECT_TRUE(inbox.TakeFaults().empty());
}

TEST(ShellReportInboxTest, APartlyUsableReportIsUsedForWhatItHolds) {
    ShellReportInbox inbox("KWin's script");
    // A second window with an absurd frame is left out; the first one stays.
    inbox.Receive(Report(50, R"(, {"id": 8, "title": "Huge", "frame": [0, 0, 99999999, 10]})"));
    const DesktopSnapshot* desktop = inbox.Current();
    ASSERT_NE(desktop, nullptr);
    ASSERT_EQ(desktop->windows.size(), 1u);
    EXPECT_EQ(desktop->windows[0].id, 7u);
    const auto faults = inbox.TakeFaults();
    ASSERT_EQ(faults.size(), 1u);
    // The same fault at another place in the list is the same kind.
    inbox.Receive(Report(60, R"(, {"id": 9, "title": "Fine", "frame": [0, 0, 10, 10]}, {"id": 8, "frame": "wide"})"));
    ASSERT_NE(inbox.Current(), nullptr);
    ASSERT_EQ(inbox.Current()->windows.size(), 2u);
    EXPECT_EQ(inbox.Current()->windows[0].frame.left, 60);
    EXPECT_TRUE(inbox.TakeFaults().empty());
}

}  // namespace
}  // namespace mascot
