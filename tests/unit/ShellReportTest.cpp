// The reports of our desktop shell plug-ins read into a snapshot: a whole report, reports that are
// refused as a whole, and entries that are left out while the rest of the report is kept.
#include <gtest/gtest.h>

#include <string>

#include "backends/ipc/ShellReport.h"

namespace mascot {
namespace {

// A report that uses every member once and adds members the reader does not know ("future",
// "later"), which must be ignored. Rectangles arrive as [x, y, width, height] and come out as
// Rect{left, top, right, bottom}. The second window's id is 2^53, the largest id the reader keeps;
// 2^53 + 1 is refused below.
constexpr const char* kReport = R"({
  "version": 1,
  "outputs": [{"name": "Virtual-1", "rect": [0, 0, 1280, 800], "usable": [0, 32, 1280, 768]},
              {"name": "Virtual-2", "rect": [-1024, 0, 1024, 768]}],
  "panels": [[0, 0, 1280, 32]],
  "windows": [{"id": 17, "title": "Editor", "class": "org.example.Editor", "frame": [100, 120, 600, 420],
               "pid": 1234, "visible": true, "fullscreen": false, "maximized": false, "future": {"x": 1}},
              {"id": 9007199254740992, "title": "Big", "frame": [0, 32, 1280, 768], "maximized": true,
               "visible": false}],
  "focused": 17,
  "later": [1, 2, 3]
})";

TEST(ShellReportTest, AWholeReport) {
    // The result carries an optional snapshot and an error text. The error stays empty only when
    // nothing in the report was dropped or corrected.
    const ShellReportResult result = ParseShellReport(kReport);
    ASSERT_TRUE(result.snapshot) << result.error;
    EXPECT_EQ(result.error, "");
    const DesktopSnapshot& s = *result.snapshot;
    ASSERT_EQ(s.outputs.size(), 2u);
    EXPECT_EQ(s.outputs[0].rect, (Rect{0, 0, 1280, 800}));
    // The work area [0, 32, 1280, 768] becomes right 0 + 1280 = 1280 and bottom 32 + 768 = 800.
    EXPECT_EQ(s.outputs[0].usable, (Rect{0, 32, 1280, 800}));
    // Without a work area the whole output is usable; outputs left of the first are fine.
    EXPECT_EQ(s.outputs[1].usable, (Rect{-1024, 0, 0, 768}));
    ASSERT_EQ(s.panels.size(), 1u);
    EXPECT_EQ(s.panels[0], (Rect{0, 0, 1280, 32}));

    ASSERT_EQ(s.windows.size(), 2u);
    const SnapshotWindow& editor = s.windows[0];
    EXPECT_EQ(editor.id, 17u);
    EXPECT_EQ(editor.title, "Editor");
    EXPECT_EQ(editor.appClass, "org.example.Editor");
    // The frame [100, 120, 600, 420] becomes right 100 + 600 = 700 and bottom 120 + 420 = 540.
    EXPECT_EQ(editor.frame, (Rect{100, 120, 700, 540}));
    EXPECT_EQ(editor.pid, 1234);
    EXPECT_TRUE(editor.visible);
    EXPECT_FALSE(editor.maximized);
    EXPECT_TRUE(s.windows[1].maximized);
    EXPECT_FALSE(s.windows[1].visible);
    EXPECT_EQ(s.windows[1].id, uint64_t{1} << 53);
    ASSERT_TRUE(s.focused);
    // "focused" names window id 17, but the snapshot holds its position in the windows list, which
    // is 0.
    EXPECT_EQ(*s.focused, 0u);
}

// Each of these texts loses the whole snapshot, and the error contains the given words. A missing
// version, version 2 and the string "1" all fail on the same "version 1" check. The last case
// nests 40 lists, deeper than the reader allows.
TEST(ShellReportTest, RefusedReports) {
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"", "not JSON"},
        {"[1, 2]", "not an object"},
        {R"({"outputs": []})", "version 1"},
        {R"({"version": 2, "windows": []})", "version 1"},
        {R"({"version": "1"})", "version 1"},
        {R"({"version": 1, "windows": [)", "not JSON"},
        // Deeper than any report nests: the reader stops before it recurses far.
        {std::string(R"({"version": 1, "windows": )") + std::string(40, '[') + std::string(40, ']') + "}", "not JSON"},
    };
    for (const auto& c : cases) {
        const ShellReportResult result = ParseShellReport(c.text);
        EXPECT_FALSE(result.snapshot) << c.text;
        EXPECT_NE(result.error.find(c.error), std::string::npos) << c.text << " -> " << result.error;
    }
}

// Each case puts its text under "windows" in an otherwise valid report, so the snapshot always
// survives. Bad entries are dropped and counted in `kept`, and the error names the first dropped
// entry by its position, not its id. A frame is refused when it has three numbers, a negative
// width, a height of 65537, a left edge of 2147483647, a top of -1048577 or a string. A "windows"
// that is an object drops the whole list.
TEST(ShellReportTest, UnusableEntriesAreLeftOutAndTheFirstIsNamed) {
    const struct {
        const char* windows;
        size_t kept;
        const char* error;
    } cases[] = {
        {R"([{"id": 0, "frame": [0, 0, 10, 10]}, {"id": 2, "frame": [0, 0, 10, 10]}])", 1, "window 0"},
        {R"([{"id": -5, "frame": [0, 0, 10, 10]}])", 0, "window 0"},
        {R"([{"id": 9007199254740993, "frame": [0, 0, 10, 10]}])", 0, "window 0"},
        {R"([{"id": 1.5, "frame": [0, 0, 10, 10]}])", 0, "window 0"},
        {R"([{"id": "3", "frame": [0, 0, 10, 10]}])", 0, "window 0"},
        {R"([{"id": 3}])", 0, "window 0"},
        {R"([{"id": 3, "frame": [0, 0, 10]}])", 0, "window 0"},
        {R"([{"id": 3, "frame": [0, 0, -1, 10]}])", 0, "window 0"},
        {R"([{"id": 3, "frame": [0, 0, 10, 65537]}])", 0, "window 0"},
        {R"([{"id": 3, "frame": [2147483647, 0, 10, 10]}])", 0, "window 0"},
        {R"([{"id": 3, "frame": [0, -1048577, 10, 10]}])", 0, "window 0"},
        {R"([{"id": 3, "frame": ["0", 0, 10, 10]}])", 0, "window 0"},
        {R"([7, {"id": 3, "frame": [0, 0, 10, 10]}])", 1, "window 0"},
        {R"({"id": 3})", 0, "\"windows\" is not a list"},
        // Wrong types in the optional members cost only those members.
        {R"([{"id": 3, "frame": [1, 2, 3, 4], "title": 5, "class": [], "pid": "x", "visible": 1}])", 1, ""},
    };
    for (const auto& c : cases) {
        const std::string text = std::string(R"({"version": 1, "windows": )") + c.windows + "}";
        const ShellReportResult result = ParseShellReport(text);
        ASSERT_TRUE(result.snapshot) << c.windows << ": " << result.error;
        EXPECT_EQ(result.snapshot->windows.size(), c.kept) << c.windows;
        // An empty expected error means the report must come through with an empty error text.
        if (*c.error)
            EXPECT_NE(result.error.find(c.error), std::string::npos) << c.windows << " -> " << result.error;
        else
            EXPECT_EQ(result.error, "") << c.windows;
    }
    // Optional members of the wrong type fall back quietly: a number as title gives "", a negative
    // pid gives 0, and the number 1 as "visible" leaves the window visible.
    const ShellReportResult typed = ParseShellReport(
        R"({"version": 1, "windows": [{"id": 3, "frame": [1, 2, 3, 4], "title": 5, "pid": -7, "visible": 1}]})");
    ASSERT_TRUE(typed.snapshot);
    const SnapshotWindow& window = typed.snapshot->windows.at(0);
    EXPECT_EQ(window.title, "");
    EXPECT_EQ(window.pid, 0);
    EXPECT_TRUE(window.visible);
}

// The same rules apply to outputs, panels and "focused". A work area that reaches outside its
// output keeps the output but is replaced by the whole output, as checked at the end. An output
// without a rect is dropped. Panels are dropped one by one, and the error names the first one
// dropped. A focus on an id that isn't listed, or on an id given as a string, leaves no focus and
// an error. A null focus leaves no focus and no error.
TEST(ShellReportTest, OutputsPanelsAndTheFocus) {
    const struct {
        const char* members;
        size_t outputs;
        size_t panels;
        bool focused;
        const char* error;
    } cases[] = {
        {R"("outputs": [{"rect": [0, 0, 800, 600], "usable": [0, 0, 900, 600]}])", 1, 0, false, "work area outside"},
        {R"("outputs": [{"name": "A"}, {"rect": [0, 0, 8, 6]}])", 1, 0, false, "output 0"},
        {R"("panels": [[0, 0, 10, 10], "top", [0, 0, 10]])", 0, 1, false, "panel 1"},
        {R"("windows": [{"id": 4, "frame": [0, 0, 1, 1]}], "focused": 5)", 0, 0, false, "focused window is not"},
        {R"("windows": [{"id": 4, "frame": [0, 0, 1, 1]}], "focused": null)", 0, 0, false, ""},
        {R"("windows": [{"id": 4, "frame": [0, 0, 1, 1]}], "focused": "4")", 0, 0, false, "focused window is not"},
        {R"("windows": [{"id": 4, "frame": [0, 0, 1, 1]}], "focused": 4)", 0, 0, true, ""},
    };
    for (const auto& c : cases) {
        const std::string text = std::string(R"({"version": 1, )") + c.members + "}";
        const ShellReportResult result = ParseShellReport(text);
        ASSERT_TRUE(result.snapshot) << c.members << ": " << result.error;
        EXPECT_EQ(result.snapshot->outputs.size(), c.outputs) << c.members;
        EXPECT_EQ(result.snapshot->panels.size(), c.panels) << c.members;
        EXPECT_EQ(result.snapshot->focused.has_value(), c.focused) << c.members;
        if (*c.error)
            EXPECT_NE(result.error.find(c.error), std::string::npos) << c.members << " -> " << result.error;
        else
            EXPECT_EQ(result.error, "") << c.members;
    }
    const ShellReportResult outside = ParseShellReport(
        R"({"version": 1, "outputs": [{"rect": [0, 0, 800, 600], "usable": [0, 0, 900, 600]}]})");
    // The refused work area [0, 0, 900, 600] is replaced by the output's own rect.
    EXPECT_EQ(outside.snapshot->outputs.at(0).usable, (Rect{0, 0, 800, 600}));
}

TEST(ShellReportTest, LongTitlesAreCutBetweenCharacters) {
    // 2000 three-byte characters: 6000 bytes, cut to at most 4096 without splitting one.
    std::string title;
    // 2000 characters of three bytes each make 6000 bytes. A cut that keeps whole characters
    // within 4096 bytes leaves a multiple of 3, so at most 1365 characters, or 4095 bytes.
    for (int i = 0; i < 2000; ++i)
        title += "\xe3\x81\x82";
    const ShellReportResult result = ParseShellReport(
        R"({"version": 1, "windows": [{"id": 1, "frame": [0, 0, 1, 1], "title": ")" + title + "\"}]}");
    ASSERT_TRUE(result.snapshot) << result.error;
    const std::string& kept = result.snapshot->windows.at(0).title;
    EXPECT_LE(kept.size(), 4096u);
    EXPECT_EQ(kept.size() % 3, 0u);
    // The kept title is a prefix of the original: the cut only removes bytes from the end.
    EXPECT_EQ(kept, title.substr(0, kept.size()));
}

}  // namespace
}  // namespace mascot
