// The choice of desktop backend: which one each kind of session gets, what --help says about it,
// the one line a Wayland session served through XWayland gets, and the --backend option.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/ipc/BackendChoice.h"

namespace mascot {
namespace {

// Each row gives ChooseBackend one session and checks the backend, the window list, whether a
// notice came, and the start of the reason and error. Going by the rows, a session without
// WAYLAND_DISPLAY gets X11. A sway that answers gets Wayland with the Sway list, and a KWin that
// answers gets the KWin list. A Wayland session where neither answers, or a build without Wayland,
// falls back to X11 through XWayland with a notice. --backend overrides detection, and a forced
// wayland that cannot work still names Wayland but carries an error.
TEST(BackendChoiceTest, EachSessionGetsItsBackend) {
    // KwinUnknown leaves SessionFacts::kwinAnswers unset, so its row shows what ChooseBackend does
    // when it has no way to ask KWin: X11 through XWayland with a notice.
    enum Kwin { NoKwin, KwinThere, KwinUnknown };
    struct Case {
        const char* name;
        const char* requested;
        const char* waylandDisplay;
        const char* swaySocket;
        bool swayAnswers;
        Kwin kwin;
        bool built;
        BackendKind backend;
        WindowListKind list;
        const char* reason;  // the start of it
        bool notice;
        const char* error;  // the start of it, "" for none
    };
    using L = WindowListKind;
    const Case cases[] = {
        {"X11 session", "", "", "", false, KwinThere, true, BackendKind::X11, L::None, "X11: no Wayland session", false,
         ""},
        {"sway", "", "wayland-1", "/run/sway.sock", true, NoKwin, true, BackendKind::Wayland, L::Sway,
         "Wayland: WAYLAND_DISPLAY=wayland-1 and sway answers at /run/sway.sock", false, ""},
        {"KWin", "", "wayland-0", "", false, KwinThere, true, BackendKind::Wayland, L::KWin,
         "Wayland: WAYLAND_DISPLAY=wayland-0 and KWin answers on the session bus", false, ""},
        {"KWin, not asked where the program cannot tell", "", "wayland-0", "", false, KwinUnknown, true,
         BackendKind::X11, L::None, "X11 through XWayland", true, ""},
        {"KWin on an X11 session", "", "", "", false, KwinThere, true, BackendKind::X11, L::None, "X11: no Wayland",
         false, ""},
        {"KWin, built without Wayland", "", "wayland-0", "", false, KwinThere, false, BackendKind::X11, L::None,
         "X11 through XWayland: this program was built without", true, ""},
        {"another compositor", "", "wayland-0", "", false, NoKwin, true, BackendKind::X11, L::None,
         "X11 through XWayland", true, ""},
        {"a stale SWAYSOCK", "", "wayland-0", "/run/gone.sock", false, NoKwin, true, BackendKind::X11, L::None,
         "X11 through XWayland", true, ""},
        {"a stale SWAYSOCK on KWin", "", "wayland-0", "/run/gone.sock", false, KwinThere, true, BackendKind::Wayland,
         L::KWin, "Wayland: WAYLAND_DISPLAY=wayland-0 and KWin", false, ""},
        {"sway, built without Wayland", "", "wayland-1", "/run/sway.sock", true, NoKwin, false, BackendKind::X11,
         L::None, "X11 through XWayland: this program was built without", true, ""},
        {"x11 asked on sway", "x11", "wayland-1", "/run/sway.sock", true, NoKwin, true, BackendKind::X11, L::None,
         "X11, as --backend x11 asks", false, ""},
        {"x11 asked on KWin", "x11", "wayland-0", "", false, KwinThere, true, BackendKind::X11, L::None,
         "X11, as --backend x11 asks", false, ""},
        {"wayland asked on sway", "wayland", "wayland-1", "/run/sway.sock", true, NoKwin, true, BackendKind::Wayland,
         L::Sway, "Wayland, as --backend wayland asks", false, ""},
        {"wayland asked on KWin", "wayland", "wayland-0", "", false, KwinThere, true, BackendKind::Wayland, L::KWin,
         "Wayland, as --backend wayland asks", false, ""},
        {"wayland asked without a session", "wayland", "", "", false, NoKwin, true, BackendKind::Wayland, L::None,
         "Wayland", false, "--backend wayland needs a Wayland session"},
        {"wayland asked without sway or KWin", "wayland", "wayland-0", "", false, NoKwin, true, BackendKind::Wayland,
         L::None, "Wayland", false, "--backend wayland needs a compositor whose window list it can read"},
        {"wayland asked, not built", "wayland", "wayland-1", "/run/sway.sock", true, NoKwin, false,
         BackendKind::Wayland, L::Sway, "Wayland", false, "this program was built without its Wayland backend"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> asked;
        int kwinAsked = 0;
        SessionFacts session{c.waylandDisplay, c.swaySocket, c.built,
                             [&](const std::string& path) {
                                 asked.push_back(path);
                                 return c.swayAnswers;
                             },
                             {}};
        if (c.kwin != KwinUnknown)
            session.kwinAnswers = [&] {
                ++kwinAsked;
                return c.kwin == KwinThere;
            };
        const BackendChoice choice = ChooseBackend(c.requested, session);
        EXPECT_EQ(choice.backend, c.backend);
        EXPECT_EQ(choice.windowList, c.list);
        // Only the first strlen(c.reason) characters are compared, so a row like "X11 through
        // XWayland" matches whatever explanation ChooseBackend adds after it.
        EXPECT_EQ(choice.reason.substr(0, std::string(c.reason).size()), c.reason) << choice.reason;
        // The notice is checked here only for being there or not; its exact wording is pinned in
        // TheNoticeSaysWhatWillNotBeFollowed.
        EXPECT_EQ(!choice.notice.empty(), c.notice) << choice.notice;
        EXPECT_EQ(choice.error.substr(0, std::string(c.error).size()), c.error) << choice.error;
        // The socket is tried only on a Wayland session that names one; KWin is asked only on a
        // Wayland session where sway does not answer.
        if (std::string(c.waylandDisplay).empty() || std::string(c.swaySocket).empty()) {
            EXPECT_TRUE(asked.empty());
        }
        if (std::string(c.waylandDisplay).empty() || c.swayAnswers) {
            EXPECT_EQ(kwinAsked, 0);
        }
    }
}

// A Wayland session with no sway socket and a KWin that answers false takes the fallback, and the
// test pins the full notice and checks it holds no newline.
TEST(BackendChoiceTest, TheNoticeSaysWhatWillNotBeFollowed) {
    const BackendChoice choice = ChooseBackend(
        "", SessionFacts{"wayland-0", "", true, [](const std::string&) { return false; }, [] { return false; }});
    EXPECT_EQ(choice.notice,
              "this Wayland compositor's windows cannot be followed (only sway's and KWin's window lists are known): "
              "the mascot runs through XWayland and follows only X11 windows");
    EXPECT_EQ(choice.notice.find('\n'), std::string::npos);
}

// TakeBackendOption removes "--backend NAME" or "--backend=NAME" from argv in place, lowers argc
// to match, and returns the name, keeping the other arguments in order. In rows with an error,
// only the message is checked.
TEST(BackendChoiceTest, TheBackendOptionIsTakenOutOfTheArguments) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::optional<std::string> backend;
        std::vector<std::string> rest;
        const char* error;
    };
    // The "twice" row fails even though both occurrences name x11, so a repeat is refused whatever
    // its value.
    const Case cases[] = {
        {"none", {"mascot"}, std::nullopt, {"mascot"}, ""},
        {"separate", {"mascot", "--backend", "wayland"}, "wayland", {"mascot"}, ""},
        {"joined", {"mascot", "--backend=x11", "--help"}, "x11", {"mascot", "--help"}, ""},
        {"after another option", {"mascot", "--help", "--backend", "x11"}, "x11", {"mascot", "--help"}, ""},
        {"other options stay", {"mascot", "--autostart", "on"}, std::nullopt, {"mascot", "--autostart", "on"}, ""},
        {"no name", {"mascot", "--backend"}, std::nullopt, {}, "--backend takes x11 or wayland"},
        {"unknown name", {"mascot", "--backend=gnome"}, std::nullopt, {}, "--backend takes x11 or wayland, not 'gnome'"},
        {"twice", {"mascot", "--backend", "x11", "--backend=x11"}, std::nullopt, {}, "--backend is given twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // argv needs mutable char* that outlive the call, so storage owns copies of the strings
        // and argv points into their buffers. storage must not change size after this, or those
        // pointers would dangle.
        std::vector<std::string> storage = c.args;
        std::vector<char*> argv;
        for (std::string& arg : storage)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(storage.size());
        std::string error;
        const auto backend = TakeBackendOption(argc, argv.data(), error);
        EXPECT_EQ(error, c.error);
        if (!error.empty())
            continue;
        EXPECT_EQ(backend, c.backend);
        // This is an ASSERT so that the loop below never reads c.rest past its size when the
        // counts differ.
        ASSERT_EQ(argc, static_cast<int>(c.rest.size()));
        for (int i = 0; i < argc; ++i)
            EXPECT_EQ(argv[i], c.rest[i]);
        EXPECT_EQ(argv[argc], nullptr);
    }
}

}  // namespace
}  // namespace mascot
