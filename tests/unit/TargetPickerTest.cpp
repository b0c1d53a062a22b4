/*
 * Checks the three choices the placement code makes, each as a table of named cases run under
 * SCOPED_TRACE. CandidateWindow picks which window to follow from a mode number read through
 * TrackModeOf, the foreground window, the taskbar and the mascot's own window. PickTarget turns
 * the facts about that window into a hide, stay or place decision. ReferenceEdge picks the
 * rectangle to measure against.
 */
#include <gtest/gtest.h>

#include "placement/TargetPicker.h"

namespace mascot {
namespace {

using Kind = TrackDecision::Kind;

TEST(TargetPickerTest, TheModeNamesTheCandidateWindow) {
    const WindowId foreground{10};
    const WindowId taskbar{20};
    const WindowId self{30};
    struct Case {
        const char* name;
        int32_t fixed;
        WindowId foreground;
        WindowId expected;
    };
    // Mode 1 follows the taskbar even with nothing in front, and mode 2 falls back to its own
    // window when the taskbar is in front; modes outside 0 to 2, such as 7 or -1, act as mode 0.
    const Case cases[] = {
        {"every window: the foreground", 0, foreground, foreground},
        {"every window: the taskbar in front", 0, taskbar, taskbar},
        {"every window: nothing in front", 0, WindowId{}, WindowId{}},
        {"taskbar only, whatever is in front", 1, foreground, taskbar},
        {"taskbar only, nothing in front", 1, WindowId{}, taskbar},
        {"all but the taskbar: the foreground", 2, foreground, foreground},
        {"all but the taskbar: the taskbar in front stays on itself", 2, taskbar, self},
        {"all but the taskbar: nothing in front", 2, WindowId{}, WindowId{}},
        {"an unknown mode rides on every window", 7, taskbar, taskbar},
        {"a negative mode rides on every window", -1, foreground, foreground},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CandidateWindow(TrackModeOf(c.fixed), c.foreground, taskbar, self), c.expected);
    }
}

TEST(TargetPickerTest, ADecisionForEveryKindOfTarget) {
    const Rect editor{100, 300, 512, 800};
    TargetFacts usable;
    usable.rect = editor;
    usable.visible = true;
    struct Case {
        const char* name;
        TargetFacts facts;
        Kind kind;
    };
    // Copies the usable facts and applies one change, so each case differs from an ordinary
    // visible window in one fact only.
    auto with = [&](auto change) {
        TargetFacts facts = usable;
        change(facts);
        return facts;
    };
    // The top rule is inclusive: with the rect's top at 300, a work area top of 300 hides and one
    // of 299 places. The last case shows that hiding is decided before any stay rule.
    const Case cases[] = {
        {"an ordinary window carries it", usable, Kind::Place},
        {"no window: hide", TargetFacts{}, Kind::Hide},
        {"a vanished window: hide", with([](TargetFacts& f) { f.rect.reset(); }), Kind::Hide},
        {"top at the work area's top: hide", with([](TargetFacts& f) { f.workAreaTop = 300; }), Kind::Hide},
        {"top above the work area: hide", with([](TargetFacts& f) { f.rect->top = -5; }), Kind::Hide},
        {"one pixel below the work area's top", with([](TargetFacts& f) { f.workAreaTop = 299; }),
         Kind::Place},
        {"the companion: stay", with([](TargetFacts& f) { f.isCompanion = true; }), Kind::Stay},
        {"itself: stay", with([](TargetFacts& f) { f.isSelf = true; }), Kind::Stay},
        {"another mascot: stay", with([](TargetFacts& f) { f.isMascot = true; }), Kind::Stay},
        {"an invisible window: stay", with([](TargetFacts& f) { f.visible = false; }), Kind::Stay},
        {"hiding wins over staying at the top", with([](TargetFacts& f) {
             f.isSelf = true;
             f.rect->top = 0;
         }),
         Kind::Hide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TrackDecision decision = PickTarget(c.facts);
        EXPECT_EQ(decision.kind, c.kind);
        // Only a Place decision carries an edge, and it must be the target's own rectangle.
        if (c.kind == Kind::Place) {
            EXPECT_EQ(decision.edge, *c.facts.rect);
        }
    }
}

TEST(TargetPickerTest, TheReferenceEdgeFallsBackToTheLastTargetOnlyWithoutAForegroundWindow) {
    const Rect last{40, 500, 700, 0};
    const Rect foregroundRect{100, 300, 512, 800};
    EXPECT_EQ(ReferenceEdge(WindowId{5}, foregroundRect, last), foregroundRect);
    // Only an empty WindowId falls back to the last target; a non-empty one uses its own frame,
    // even when that frame is absent.
    EXPECT_EQ(ReferenceEdge(WindowId{}, foregroundRect, last), last);
    EXPECT_EQ(ReferenceEdge(WindowId{}, std::nullopt, last), last);
    // A foreground window that vanished before its frame was read measures as an empty frame.
    EXPECT_EQ(ReferenceEdge(WindowId{5}, std::nullopt, last), Rect{});
}

}  // namespace
}  // namespace mascot
