// The xcb client's error policy against a private X server: a reply that fails, or never comes,
// is an error the caller holds, never a crash and never an event in the connection's queue; the
// three ways of sending a request without a reply do what they say.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/linux/xcb/XcbClient.h"

// The spawned Xvfb gets this process's environment unchanged.
extern char** environ;

namespace mascot {
namespace {

// No client can own this id: it lies outside every client's id range the server hands out.
constexpr xcb_window_t kNoWindow = 0x1fffff01;

// One Xvfb for the suite, on a display number it picks itself (-displayfd), stopped by its pid.
class PrivateX {
public:
    // Starts Xvfb with -displayfd pointing at a pipe's write end, then reads the display number it
    // writes, one character at a time, until a newline, end of file or 30 seconds. On any failure
    // m_display stays empty, and SetUp turns that into a skipped test. For example, the bytes
    // "1\n" give the display ":1".
    PrivateX() {
        int fds[2];
        // With no pipe, m_pid stays 0 and m_display stays empty: no server, and the destructor
        // kills nothing.
        if (pipe(fds) != 0)
            return;
        // The write end's descriptor number as text; pipe() sets no close-on-exec flag, so Xvfb
        // inherits the descriptor under the same number.
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb",       "-displayfd", fd,    "-screen", "0",
                                         "640x480x24", "-nolisten",  "tcp", "-noreset"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // A failed spawn resets m_pid to 0, so the read loop below never runs and the destructor
        // sends no signal.
        if (posix_spawnp(&m_pid, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0)
            m_pid = 0;
        // The parent must drop its copy of the write end: if Xvfb dies before writing, the read
        // then sees end of file instead of waiting out the whole deadline.
        close(fds[1]);
        // The server writes its display number once it accepts connections; a generous bound.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // poll returns 0 after each 100 ms without data, so the deadline is checked again; a
        // negative result ends the loop.
        while (m_pid && std::chrono::steady_clock::now() < end && poll(&p, 1, 100) >= 0) {
            char c = 0;
            // After a timeout revents is 0, so nothing is read; POLLHUP is let through so that end
            // of file reaches read.
            if ((p.revents & (POLLIN | POLLHUP)) == 0)
                continue;
            // read returns 0 at end of file when Xvfb exited without writing; whatever digits came
            // before are kept, possibly none.
            if (read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        if (!number.empty())
            m_display = ":" + number;
    }
    // SIGTERM, then waitpid, so the server has exited and been reaped before the suite ends;
    // nothing is done when the spawn failed.
    ~PrivateX() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& Display() const { return m_display; }

private:
    pid_t m_pid = 0;
    std::string m_display;
};

class XcbClientTest : public ::testing::Test {
protected:
    // One server serves the whole suite; each test opens its own connection to it in SetUp.
    static void SetUpTestSuite() { s_server = new PrivateX(); }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }

    // Skips when no server is running; otherwise connects, takes the root of the first screen, and
    // collects every line the client reports in m_lines so that tests can count them.
    void SetUp() override {
        if (s_server->Display().empty())
            GTEST_SKIP() << "no Xvfb could be started";
        int screen = 0;
        m_conn = xcb_connect(s_server->Display().c_str(), &screen);
        ASSERT_EQ(xcb_connection_has_error(m_conn), 0);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root;
        m_xcb = std::make_unique<XcbClient>(m_conn, m_root);
        m_xcb->SetErrorReporter([this](const std::string& line) { m_lines.push_back(line); });
    }
    // The client is destroyed before the connection it uses is closed.
    void TearDown() override {
        m_xcb.reset();
        if (m_conn)
            xcb_disconnect(m_conn);
    }

    // Waits until the server has answered everything sent so far; then the errors it sent as
    // events are in the queue. Returns them.
    std::vector<XcbError> QueuedErrors() {
        // A get-input-focus round trip. The server answers requests in order, so once this reply
        // is in, the errors for every earlier request have arrived too. The EXPECT also fails the
        // test when this round trip fails.
        EXPECT_TRUE(m_xcb->Ask(xcb_get_input_focus_reply, xcb_get_input_focus(m_conn)));
        std::vector<XcbError> errors;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_conn)) {
            // A response_type of 0 marks an error; any other event is dropped. Each one is freed
            // with free, since xcb hands out malloc'd events.
            if (event->response_type == 0)
                errors.push_back(XcbError::From(*reinterpret_cast<xcb_generic_error_t*>(event)));
            std::free(event);
        }
        return errors;
    }

    // Creates an unmapped 10×10 child of the root without waiting for the server; an error from
    // this request would show up only in QueuedErrors.
    xcb_window_t MakeWindow() {
        const xcb_window_t window = xcb_generate_id(m_conn);
        xcb_create_window(m_conn, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        return window;
    }

    static PrivateX* s_server;
    xcb_connection_t* m_conn = nullptr;
    xcb_window_t m_root = 0;
    std::unique_ptr<XcbClient> m_xcb;
    std::vector<std::string> m_lines;
};

PrivateX* XcbClientTest::s_server = nullptr;

// Each case asks for a reply about kNoWindow and expects the core-protocol opcode of its request.
// GetGeometry takes a drawable, so its error is BadDrawable rather than BadWindow, yet
// NoSuchWindow holds for both.
TEST_F(XcbClientTest, AReplyAboutAMissingWindowIsItsErrorWithCodeAndRequest) {
    struct Case {
        const char* name;
        std::function<XcbError()> ask;
        uint8_t code;
        uint8_t major;
    };
    xcb_connection_t* c = m_conn;
    XcbClient& x = *m_xcb;
    // Generic over every reply type that Ask returns: it checks that the reply is empty and hands
    // back the error it holds.
    const auto errorOf = [](const auto& reply) {
        EXPECT_FALSE(reply);
        return reply.Error();
    };
    const Case cases[] = {
        {"GetWindowAttributes",
         [&] {
             return errorOf(x.Ask(xcb_get_window_attributes_reply, xcb_get_window_attributes(c, kNoWindow)));
         },
         XCB_WINDOW, 3},
        {"GetGeometry",
         [&] { return errorOf(x.Ask(xcb_get_geometry_reply, xcb_get_geometry(c, kNoWindow))); }, XCB_DRAWABLE,
         14},
        {"QueryTree", [&] { return errorOf(x.Ask(xcb_query_tree_reply, xcb_query_tree(c, kNoWindow))); },
         XCB_WINDOW, 15},
        {"GetProperty",
         [&] {
             return errorOf(x.Ask(xcb_get_property_reply,
                                  xcb_get_property(c, 0, kNoWindow, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 16)));
         },
         XCB_WINDOW, 20},
        {"TranslateCoordinates",
         [&] {
             return errorOf(x.Ask(xcb_translate_coordinates_reply,
                                  xcb_translate_coordinates(c, kNoWindow, m_root, 0, 0)));
         },
         XCB_WINDOW, 40},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const XcbError error = test.ask();
        EXPECT_EQ(error.code, test.code) << error.Describe();
        EXPECT_EQ(error.majorOpcode, test.major) << error.Describe();
        // The server echoes the id it could not find as the error's resource.
        EXPECT_EQ(error.resource, kNoWindow) << error.Describe();
        EXPECT_TRUE(error.NoSuchWindow());
        EXPECT_FALSE(error.NoAnswer());
    }
    // None of them left an error for the event queue, where a toolkit would print it.
    EXPECT_TRUE(QueuedErrors().empty());
}

// Each reader returns an empty result for a window that does not exist. Nothing reaches the event
// queue and nothing reaches the reporter, so m_lines stays empty.
TEST_F(XcbClientTest, TheReadersSayAbsentForAMissingWindowAndLeaveNothingInTheQueue) {
    EXPECT_FALSE(m_xcb->ClientRect(kNoWindow));
    EXPECT_FALSE(m_xcb->MapState(kNoWindow));
    EXPECT_FALSE(m_xcb->QueryTree(kNoWindow));
    EXPECT_FALSE(m_xcb->GetText(kNoWindow, XCB_ATOM_WM_NAME, 64));
    EXPECT_FALSE(m_xcb->WmClass(kNoWindow));
    EXPECT_FALSE(m_xcb->RootChildOf(kNoWindow));
    // WM_DELETE_WINDOW is interned on a live connection, so only the missing window can make
    // HasProtocol false.
    EXPECT_FALSE(m_xcb->HasProtocol(kNoWindow, m_xcb->Atom("WM_DELETE_WINDOW")));
    EXPECT_TRUE(QueuedErrors().empty());
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(XcbClientTest, AReplyThatNeverComesIsAnErrorNotACrash) {
    const xcb_window_t window = MakeWindow();
    // This round trip proves the window exists while the connection still works, so later failures
    // come only from the shutdown.
    ASSERT_TRUE(m_xcb->MapState(window));
    // The server goes away under the client: no reply and no error come any more.
    shutdown(xcb_get_file_descriptor(m_conn), SHUT_RD);
    const auto reply = m_xcb->Ask(xcb_get_geometry_reply, xcb_get_geometry(m_conn, window));
    EXPECT_FALSE(reply);
    // NoAnswer tells this case apart from an error the server actually sent.
    EXPECT_TRUE(reply.Error().NoAnswer());
    EXPECT_FALSE(m_xcb->MapState(window));
    EXPECT_FALSE(m_xcb->ClientRect(window));
    EXPECT_TRUE(m_xcb->TopLevelsTopDown().empty());
    // On the dead connection Atom cannot intern a name and falls back to XCB_ATOM_NONE.
    EXPECT_EQ(m_xcb->Atom("_A_NEW_ATOM_NAME"), xcb_atom_t{XCB_ATOM_NONE});
    // Checking a request without a reply on the dead connection gives an error marked NoAnswer,
    // not the empty optional that means success.
    const auto sent = m_xcb->Check(
        m_xcb->SendClientMessage(window, window, m_xcb->Atom("WM_PROTOCOLS"), {0, 0, 0, 0, 0}, 0));
    ASSERT_TRUE(sent);
    EXPECT_TRUE(sent->NoAnswer());
}

// Three client messages, the middle one to a missing window, each checked in turn. The RoundTrips
// difference of 1 shows that the first check's wait covers the two later cookies as well.
TEST_F(XcbClientTest, ACheckedBatchSaysWhichFailedForOneRoundTrip) {
    const xcb_window_t window = MakeWindow();
    const xcb_atom_t type = m_xcb->Atom("WM_PROTOCOLS");
    const uint64_t before = m_xcb->RoundTrips();
    const std::vector<xcb_window_t> targets = {window, kNoWindow, window};
    std::vector<xcb_void_cookie_t> sent;
    for (xcb_window_t target : targets)
        sent.push_back(m_xcb->SendClientMessage(target, target, type, {1, 2, 3, 4, 5}, 0));
    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        const auto error = m_xcb->Check(sent[i]);
        // Only the message sent to kNoWindow may carry an error, and that error is BadWindow.
        EXPECT_EQ(error.has_value(), targets[i] == kNoWindow);
        if (error) {
            EXPECT_EQ(error->code, XCB_WINDOW) << error->Describe();
        }
    }
    EXPECT_EQ(m_xcb->RoundTrips() - before, 1u);
    EXPECT_TRUE(QueuedErrors().empty());
}

// IgnoreError adds no round trip, and the error it drops neither reaches the event queue nor
// produces a reported line.
TEST_F(XcbClientTest, AnIgnoredErrorIsNeitherWaitedForNorQueued) {
    const xcb_atom_t type = m_xcb->Atom("WM_PROTOCOLS");
    const uint64_t before = m_xcb->RoundTrips();
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // The checked form of the request, so its error is held for the cookie rather than sent as an
    // event.
    m_xcb->IgnoreError(xcb_change_window_attributes_checked(m_conn, kNoWindow, XCB_CW_EVENT_MASK, &mask));
    m_xcb->IgnoreError(m_xcb->SendClientMessage(kNoWindow, kNoWindow, type, {0, 0, 0, 0, 0}, 0));
    EXPECT_EQ(m_xcb->RoundTrips(), before);
    EXPECT_TRUE(QueuedErrors().empty());
    EXPECT_TRUE(m_lines.empty());
}

// ReportError takes unchecked requests whose errors arrive as events. TakeError claims only the
// errors of requests given to it and reports one line per description, so the two property errors
// give a single line. The map succeeds, and the third property error was never given to the
// client, so TakeError leaves it.
TEST_F(XcbClientTest, AReportedErrorIsTakenFromTheQueueAndSaidOncePerRequestKind) {
    const xcb_window_t window = MakeWindow();
    const uint32_t value = 1;
    // A property of type "none" is refused (BadAtom): a fault of the program, as the errors
    // of requests about its own windows are.
    const auto badProperty = [&] {
        return xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_NONE, XCB_ATOM_CARDINAL,
                                   32, 1, &value);
    };
    m_xcb->ReportError(badProperty(), "set a test property");
    m_xcb->ReportError(badProperty(), "set a test property");
    m_xcb->ReportError(xcb_map_window(m_conn, window), "map the test window");
    // The same fault, not given to the client: someone else's error.
    badProperty();
    const std::vector<XcbError> errors = QueuedErrors();
    ASSERT_EQ(errors.size(), 3u);
    std::vector<bool> taken;
    for (const XcbError& error : errors) {
        EXPECT_EQ(error.code, XCB_ATOM) << error.Describe();
        // The queued events are already freed, so a raw error is rebuilt from the decoded fields;
        // full_sequence carries the sequence number that ties it to its request.
        xcb_generic_error_t raw{};
        raw.response_type = 0;
        raw.error_code = error.code;
        raw.major_code = error.majorOpcode;
        raw.resource_id = error.resource;
        raw.full_sequence = error.sequence;
        taken.push_back(m_xcb->TakeError(raw));
    }
    // Errors arrive in the order the requests were sent: the two reported ones first, then the one
    // nobody reported.
    EXPECT_EQ(taken, (std::vector<bool>{true, true, false}));
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_NE(m_lines[0].find("set a test property"), std::string::npos) << m_lines[0];
    // The line names the error, its code, and the major.minor request numbers; ChangeProperty is
    // request 18.
    EXPECT_NE(m_lines[0].find("BadAtom (error 5, request 18.0"), std::string::npos) << m_lines[0];
}

// What lies above an override-redirect window decides whether it must raise itself: only a
// window a window manager would handle (not override-redirect), mapped and drawing, covers it.
TEST_F(XcbClientTest, OnlyAMappedManagedWindowThatDrawsCoversAWindow) {
    // For each case, a fresh mapped override-redirect window `own` and a second window `other`.
    // `other` is set to override-redirect or not, mapped or not, input-only or not, and stacked
    // above or below all its siblings.
    struct Case {
        const char* what;
        bool overrideRedirect;
        bool mapped;
        bool inputOnly;
        bool above;
        bool covers;
    };
    const Case cases[] = {
        {"an unmapped window below", false, false, false, false, false},
        {"a mapped window above", false, true, false, true, true},
        {"a mapped window below", false, true, false, false, false},
        {"an unmapped window above", false, false, false, true, false},
        {"an override-redirect window above (a menu, another mascot)", true, true, false, true, false},
        {"an input-only window above", false, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const xcb_window_t own = MakeWindow();
        const uint32_t yes = 1;
        xcb_change_window_attributes(m_conn, own, XCB_CW_OVERRIDE_REDIRECT, &yes);
        xcb_map_window(m_conn, own);
        const xcb_window_t other = xcb_generate_id(m_conn);
        // An input-only window must be created with depth 0. The temporary std::array lives until
        // the end of the full expression, so the pointer to its 0 stays valid for the call.
        xcb_create_window(m_conn, c.inputOnly ? 0 : XCB_COPY_FROM_PARENT, other, m_root, 0, 0, 10, 10, 0,
                          c.inputOnly ? XCB_WINDOW_CLASS_INPUT_ONLY : XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                          c.overrideRedirect ? &yes : std::array<uint32_t, 1>{0}.data());
        if (c.mapped)
            xcb_map_window(m_conn, other);
        const uint32_t mode = c.above ? XCB_STACK_MODE_ABOVE : XCB_STACK_MODE_BELOW;
        xcb_configure_window(m_conn, other, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
        // Whatever the stacking, ManagedWindowAbove costs at most two round trips.
        const uint64_t before = m_xcb->RoundTrips();
        EXPECT_EQ(m_xcb->ManagedWindowAbove(own), c.covers);
        EXPECT_LE(m_xcb->RoundTrips() - before, 2u);
        // Both windows go, so the next case starts with an empty stack; QueuedErrors then proves
        // none of this case's requests failed.
        xcb_destroy_window(m_conn, other);
        xcb_destroy_window(m_conn, own);
        EXPECT_TRUE(QueuedErrors().empty());
    }
}

// A window that is not a child of the root (gone, or never one) is not said to be covered.
TEST_F(XcbClientTest, AWindowThatIsNotAChildOfTheRootIsNotCovered) {
    // A missing window and a grandchild of the root are both answered false, and neither leaves an
    // error in the queue.
    EXPECT_FALSE(m_xcb->ManagedWindowAbove(kNoWindow));
    const xcb_window_t parent = MakeWindow();
    const xcb_window_t child = xcb_generate_id(m_conn);
    xcb_create_window(m_conn, XCB_COPY_FROM_PARENT, child, parent, 0, 0, 5, 5, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    EXPECT_FALSE(m_xcb->ManagedWindowAbove(child));
    // Destroying the parent destroys the child with it.
    xcb_destroy_window(m_conn, parent);
    EXPECT_TRUE(QueuedErrors().empty());
}

}  // namespace
}  // namespace mascot
