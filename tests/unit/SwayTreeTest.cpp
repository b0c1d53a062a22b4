// sway's window tree read into a snapshot: real replies of a headless sway (floating and tiled
// windows, an empty workspace in focus, a fullscreen window), and replies with parts missing or
// wrong, which lose the broken node and keep the rest.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "backends/ipc/SwayTree.h"

namespace mascot {
namespace {

// Reads a whole fixture file from the test data folder. A missing file gives an empty string,
// which the parser refuses as not JSON.
std::string ReadTree(const char* name) {
    std::ifstream in(std::string(MASCOT_TEST_DATA_DIR "/sway/") + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Finds windows by title, so the tests do not depend on the order of the snapshot, except where
// they check it.
const SnapshotWindow* ByTitle(const DesktopSnapshot& snapshot, const std::string& title) {
    for (const SnapshotWindow& window : snapshot.windows)
        if (window.title == title)
            return &window;
    return nullptr;
}

TEST(SwayTreeTest, FloatingAndTiledWindowsWithTheirOuterFrames) {
    const SwayTreeResult result = ParseSwayTree(ReadTree("tree-floating-and-tiled.json"));
    ASSERT_TRUE(result.snapshot) << result.error;
    const DesktopSnapshot& s = *result.snapshot;
    // The scratchpad's pseudo output is left out; swaybar's 23 rows are not usable.
    ASSERT_EQ(s.outputs.size(), 1u);
    EXPECT_EQ(s.outputs[0].name, "HEADLESS-1");
    EXPECT_EQ(s.outputs[0].rect, (Rect{0, 0, 1280, 800}));
    // The output is 800 rows high, less 23 rows for the bar, which leaves a bottom of 777.
    EXPECT_EQ(s.outputs[0].usable, (Rect{0, 0, 1280, 777}));
    ASSERT_EQ(s.windows.size(), 3u);

    // The title bar (25 rows) is part of the frame; the split container is no window.
    const SnapshotWindow* editor = ByTitle(s, "Editor");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->frame, (Rect{100, 120, 600, 420}));
    EXPECT_TRUE(editor->floating);
    EXPECT_EQ(editor->appClass, "tgt1");
    EXPECT_GT(editor->pid, 0);
    const SnapshotWindow* t1 = ByTitle(s, "T1");
    ASSERT_NE(t1, nullptr);
    // The tiled window takes the left half of the usable area: 1280 / 2 = 640 columns, down to row
    // 777.
    EXPECT_EQ(t1->frame, (Rect{0, 0, 640, 777}));
    EXPECT_FALSE(t1->floating);
    EXPECT_TRUE(t1->visible);

    ASSERT_TRUE(s.focused);
    // `focused` is an index into `windows`, and the focused window is also first in that list.
    EXPECT_EQ(s.windows[*s.focused].title, "T2");
    // The focused window heads the order.
    EXPECT_EQ(s.windows.front().title, "T2");
}

TEST(SwayTreeTest, AnEmptyWorkspaceInFocusLeavesNoFocusedWindow) {
    const SwayTreeResult result = ParseSwayTree(ReadTree("tree-empty-workspace-focused.json"));
    ASSERT_TRUE(result.snapshot) << result.error;
    EXPECT_FALSE(result.snapshot->focused);
    // The windows of the workspace that is not shown are not visible.
    ASSERT_FALSE(result.snapshot->windows.empty());
    for (const SnapshotWindow& window : result.snapshot->windows)
        EXPECT_FALSE(window.visible) << window.title;
}

TEST(SwayTreeTest, AFullscreenWindowCoversItsOutput) {
    const SwayTreeResult result = ParseSwayTree(ReadTree("tree-fullscreen.json"));
    ASSERT_TRUE(result.snapshot) << result.error;
    ASSERT_TRUE(result.snapshot->focused);
    const SnapshotWindow& focused = result.snapshot->windows[*result.snapshot->focused];
    EXPECT_EQ(focused.title, "Editor");
    EXPECT_TRUE(focused.fullscreen);
    EXPECT_EQ(focused.frame, (Rect{0, 0, 1280, 800}));
}

// A tree of one output and one workspace around the given window node.
std::string TreeAround(const std::string& window) {
    return R"({"id":1,"type":"root","nodes":[{"id":2,"type":"output","name":"DP-1","current_workspace":"1",
        "rect":{"x":1280,"y":0,"width":1920,"height":1080},"nodes":[{"id":3,"type":"workspace","name":"1",
        "rect":{"x":1280,"y":30,"width":1920,"height":1050},"nodes":[],"floating_nodes":[)" +
           window + "]}]}]}";
}

TEST(SwayTreeTest, WindowsWithFieldsMissingOrWrong) {
    struct Case {
        const char* name;
        std::string window;
        size_t windows;  // how many windows the snapshot holds
        const char* title;
        const char* appClass;
        Rect frame;
    };
    const char* rect = R"("rect":{"x":1300,"y":100,"width":400,"height":300})";
    // A rect of {1300, 100, 400, 300} gives the frame {1300, 100, 1700, 400}. A title bar
    // (deco_rect) of height 20 raises the top to 80, and its own x and y do not move the frame.
    // The title falls back to "" when null, and the class falls back to the X11 class when app_id
    // is null. Nodes without a usable rect (strings, negative width, values beyond 32 bits),
    // without a nonzero id, a split without a view, a non-object and an unknown type are all
    // dropped.
    const Case cases[] = {
        {"complete", R"({"id":9,"type":"floating_con","name":"A","app_id":"a","pid":5,"visible":true,"focused":true,)" +
                         std::string(rect) + R"(,"deco_rect":{"x":0,"y":0,"width":400,"height":20}})",
         1, "A", "a", Rect{1300, 80, 1700, 400}},
        {"title null", R"({"id":9,"type":"floating_con","name":null,"app_id":"a","pid":5,)" + std::string(rect) + "}",
         1, "", "a", Rect{1300, 100, 1700, 400}},
        {"an X11 window's class", R"({"id":9,"type":"floating_con","name":"x","app_id":null,"window":4194307,
            "window_properties":{"class":"XTerm"},"pid":5,)" + std::string(rect) + "}",
         1, "x", "XTerm", Rect{1300, 100, 1700, 400}},
        {"no rect", R"({"id":9,"type":"floating_con","name":"A","pid":5})", 0, "", "", Rect{}},
        {"rect of strings", R"({"id":9,"type":"floating_con","pid":5,"rect":{"x":"1","y":0,"width":1,"height":1}})",
         0, "", "", Rect{}},
        {"negative width", R"({"id":9,"type":"floating_con","pid":5,"rect":{"x":1,"y":0,"width":-1,"height":1}})",
         0, "", "", Rect{}},
        {"huge coordinates", R"({"id":9,"type":"floating_con","pid":5,"rect":{"x":9e99,"y":0,"width":1,"height":1}})",
         0, "", "", Rect{}},
        {"beyond 32 bits", R"({"id":9,"type":"floating_con","pid":5,"rect":{"x":4294967296,"y":0,"width":1,"height":1}})",
         0, "", "", Rect{}},
        {"no id", R"({"type":"floating_con","name":"A","pid":5,)" + std::string(rect) + "}", 0, "", "", Rect{}},
        {"id 0", R"({"id":0,"type":"floating_con","name":"A","pid":5,)" + std::string(rect) + "}", 0, "", "", Rect{}},
        {"no view (a split)", R"({"id":9,"type":"con","name":null,)" + std::string(rect) + "}", 0, "", "", Rect{}},
        {"not an object", R"("window")", 0, "", "", Rect{}},
        {"unknown type", R"({"id":9,"type":"dockarea","pid":5,)" + std::string(rect) + "}", 0, "", "", Rect{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SwayTreeResult result = ParseSwayTree(TreeAround(c.window));
        ASSERT_TRUE(result.snapshot) << result.error;
        ASSERT_EQ(result.snapshot->outputs.size(), 1u);
        EXPECT_EQ(result.snapshot->outputs[0].usable, (Rect{1280, 30, 3200, 1080}));
        ASSERT_EQ(result.snapshot->windows.size(), c.windows);
        if (c.windows == 0)
            continue;
        const SnapshotWindow& w = result.snapshot->windows[0];
        EXPECT_EQ(w.title, c.title);
        EXPECT_EQ(w.appClass, c.appClass);
        EXPECT_EQ(w.frame, c.frame);
    }
}

// Refusals give the exact error text. The cut-short reply is 31 bytes long, so its byte offset
// points at the end of the text, just as the empty reply gives offset 0.
TEST(SwayTreeTest, RepliesThatAreNoTreeAreRefused) {
    struct Case {
        const char* name;
        std::string reply;
        const char* error;
    };
    const Case cases[] = {
        {"empty", "", "the window tree is not JSON (the text ends where a value should be at byte 0)"},
        {"cut short", R"({"id":1,"type":"root","nodes":[)", "the window tree is not JSON (the text ends where a value should be at byte 31)"},
        {"an error reply", R"({"success":false,"error":"x"})", "the window tree has no root node"},
        {"an array", "[]", "the window tree has no root node"},
        {"root without nodes", R"({"type":"root"})", "the window tree has no root node"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SwayTreeResult result = ParseSwayTree(c.reply);
        EXPECT_FALSE(result.snapshot);
        EXPECT_EQ(result.error, c.error);
    }
    // A root whose nodes are of the wrong kind is a tree with nothing in it.
    const SwayTreeResult odd = ParseSwayTree(R"({"type":"root","nodes":7,"focus":"x"})");
    ASSERT_TRUE(odd.snapshot);
    EXPECT_TRUE(odd.snapshot->outputs.empty());
}

// A reply counts as a success only when it is an object whose "success" is the boolean true, or a
// non-empty list in which every entry is such an object. The number 1, an empty list and text that
// is not JSON all count as failure.
TEST(SwayTreeTest, CommandRepliesSayWhetherTheyWorked) {
    EXPECT_TRUE(SwaySucceeded(R"({"success": true})"));
    EXPECT_TRUE(SwaySucceeded(R"([{"success": true}, {"success": true}])"));
    EXPECT_FALSE(SwaySucceeded(R"([{"success": true}, {"success": false, "error": "x"}])"));
    EXPECT_FALSE(SwaySucceeded(R"({"success": false})"));
    EXPECT_FALSE(SwaySucceeded(R"({"success": 1})"));
    EXPECT_FALSE(SwaySucceeded("[]"));
    EXPECT_FALSE(SwaySucceeded("not json"));
}

}  // namespace
}  // namespace mascot
