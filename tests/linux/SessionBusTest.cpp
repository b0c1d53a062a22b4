// The session bus client against a bus of the test's own (dbus-daemon, started per test and
// stopped by its process id): calls with their replies and errors, calls and signals that arrive,
// what the client refuses to send, the bounded hand-over of a flood, and a bus that goes away.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "backends/linux/dbus/SessionBus.h"

namespace mascot {
namespace {

// Each test gets a dbus-daemon of its own: SetUp forks and execs it and reads its address from a
// pipe, and TearDown stops it. m_daemon holds the child's process id, or -1 once no daemon is
// running.
class SessionBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        // The child gets the write end of the pipe as its stdout, so the daemon's
        // --print-address=1 line lands in the pipe.
        m_daemon = ::fork();
        ASSERT_GE(m_daemon, 0);
        // In the child, _exit(127) after a failed exec keeps it from going on to run the test in a
        // second process; at that exit the pipe's write end closes, so the parent's read sees end
        // of file.
        if (m_daemon == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            // It says on stderr that it may not raise its descriptor limit; nothing the test reads.
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 2);
            ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        // The daemon prints its address once it listens: read up to the line's end, with a bound.
        char c;
        // Each byte waits at most 20 s. The loop stops on a timeout, an error, end of file or the
        // newline, and the newline is not kept. So a daemon that never started leaves m_address
        // empty and trips the assertion below.
        pollfd p{out[0], POLLIN, 0};
        while (::poll(&p, 1, 20000) == 1 && ::read(out[0], &c, 1) == 1 && c != '\n')
            m_address += c;
        ::close(out[0]);
        ASSERT_FALSE(m_address.empty()) << "dbus-daemon printed no address";
    }

    // StopDaemon resets m_daemon to -1, so a test that already stopped the bus makes this call do
    // nothing.
    void TearDown() override { StopDaemon(); }

    // The waitpid reaps the daemon after SIGTERM, so no zombie is left and the bus is surely gone
    // when this returns. Tests call it directly to take the bus away mid-test.
    void StopDaemon() {
        if (m_daemon > 0) {
            ::kill(m_daemon, SIGTERM);
            ::waitpid(m_daemon, nullptr, 0);
            m_daemon = -1;
        }
    }

    // The check is EXPECT rather than ASSERT because gtest's ASSERT only works in functions that
    // return void. Callers ASSERT on the pointer themselves.
    std::unique_ptr<SessionBus> Connect() {
        std::string error;
        auto bus = SessionBus::ConnectTo(m_address, error);
        EXPECT_TRUE(bus) << error;
        return bus;
    }

    // Dispatches `bus` until `done` holds, waiting on its descriptor; whether it held in time.
    template <typename Done>
    static bool DispatchUntil(SessionBus& bus, const std::function<bool(const DBusIncoming&)>& handler, Done done) {
        // The 20 s bound is overall and not per round. `done` is checked again right after
        // Dispatch, so a message already queued ends the loop without the 100 ms poll.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < end) {
            bus.Dispatch(handler);
            if (done())
                break;
            // The poll's result is ignored: the next round dispatches whether data came or the
            // wait ran out.
            pollfd p{bus.Fd(), POLLIN, 0};
            ::poll(&p, 1, 100);
        }
        return done();
    }

    pid_t m_daemon = -1;
    std::string m_address;
};

TEST_F(SessionBusTest, CallsTheBusAndReadsReplyAndError) {
    auto bus = Connect();
    ASSERT_TRUE(bus);
    // rfind with position 0 is a prefix test: the unique name must start with ":1.".
    EXPECT_EQ(bus->UniqueName().rfind(":1.", 0), 0u) << bus->UniqueName();

    std::string error;
    const auto owner = bus->Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                 "GetNameOwner", {std::string("org.freedesktop.DBus")}, 5000, error);
    ASSERT_TRUE(owner) << error;
    ASSERT_EQ(owner->size(), 1u);
    EXPECT_EQ(std::get<std::string>((*owner)[0]), "org.freedesktop.DBus");

    // A container in a reply is not read, and stands at its place.
    const auto names = bus->Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                 "ListNames", {}, 5000, error);
    // ListNames answers with an array. The client keeps one slot for it but fills it with
    // monostate instead of reading it.
    ASSERT_TRUE(names) << error;
    ASSERT_EQ(names->size(), 1u);
    EXPECT_TRUE(std::holds_alternative<std::monostate>((*names)[0]));

    EXPECT_FALSE(bus->Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
                           {std::string("org.example.Nobody")}, 5000, error));
    EXPECT_NE(error.find("org.freedesktop.DBus.Error.NameHasNoOwner"), std::string::npos) << error;

    EXPECT_TRUE(bus->NameHasOwner("org.freedesktop.DBus"));
    EXPECT_FALSE(bus->NameHasOwner("org.example.Nobody"));
    // A malformed name is refused as not owned, the same as a valid name nobody holds.
    EXPECT_FALSE(bus->NameHasOwner("not a name"));
}

// Each case spoils exactly one part, and both Call and Send must refuse it. The error text must
// contain the case's word. The std::string("a\0b", 3) form keeps the embedded NUL, which a plain
// literal would cut off.
TEST_F(SessionBusTest, RefusesToSendWhatTheBusWouldReject) {
    auto bus = Connect();
    ASSERT_TRUE(bus);
    const struct {
        const char* destination;
        const char* path;
        const char* interface;
        const char* method;
        std::string arg;
        const char* error;
    } cases[] = {
        {"not a name", "/", "org.example.I", "M", "", "bus name"},
        {"org.example.X", "no/slash", "org.example.I", "M", "", "object path"},
        {"org.example.X", "/a//b", "org.example.I", "M", "", "object path"},
        {"org.example.X", "/", "org..I", "M", "", "interface"},
        {"org.example.X", "/", "org.example.I", "M-1", "", "method"},
        {"org.example.X", "/", "org.example.I", "M", "\xff\xfe", "UTF-8"},
        {"org.example.X", "/", "org.example.I", "M", std::string("a\0b", 3), "UTF-8"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(bus->Call(c.destination, c.path, c.interface, c.method, {c.arg}, 1000, error)) << c.error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_FALSE(bus->Send(c.destination, c.path, c.interface, c.method, {c.arg})) << c.error;
    }
    std::string error;
    EXPECT_FALSE(bus->AddMatch("type='signal',member='\xff'", error));
    // The first rule carries invalid UTF-8 and its error is not checked. This one is well formed
    // text that the bus itself rejects, so the error names MatchRuleInvalid.
    EXPECT_FALSE(bus->AddMatch("type='nonsense'", error));
    EXPECT_NE(error.find("MatchRuleInvalid"), std::string::npos) << error;
}

TEST_F(SessionBusTest, DeliversCallsAndSignalsAndAnswersCalls) {
    auto mascot = Connect();
    auto shell = Connect();
    ASSERT_TRUE(mascot && shell);
    std::string error;
    ASSERT_TRUE(mascot->AddMatch("type='signal',interface='org.example.Shell'", error)) << error;

    // The shell's side answers in a thread of its own, as another process would.
    std::atomic<bool> stop{false};
    std::vector<DBusIncoming> atShell;
    std::thread peer([&] {
        // Going by the expectations below, a handler result of true for a method call is answered
        // with an empty reply, and false with InvalidArgs. Anything that is not a call is let
        // through.
        const auto handler = [&](const DBusIncoming& in) {
            if (in.kind != DBusIncoming::Kind::MethodCall)
                return true;
            atShell.push_back(in);
            return in.member == "Report";
        };
        DispatchUntil(*shell, handler, [&] { return stop.load(); });
    });

    // An accepted call gets an empty reply; a refused one InvalidArgs.
    const auto accepted = mascot->Call(shell->UniqueName(), "/org/example/Mascot", "org.example.Mascot", "Report",
                                       {std::string("{\"version\":1}"), int32_t{-3}, uint32_t{7}, true}, 10000, error);
    ASSERT_TRUE(accepted) << error;
    EXPECT_TRUE(accepted->empty());
    EXPECT_FALSE(mascot->Call(shell->UniqueName(), "/org/example/Mascot", "org.example.Mascot", "Other", {}, 10000,
                              error));
    EXPECT_NE(error.find("InvalidArgs"), std::string::npos) << error;
    // The flag is only set after both calls have had their replies, so the peer has dispatched
    // both by then.
    stop = true;
    peer.join();
    ASSERT_EQ(atShell.size(), 2u);
    const DBusIncoming& report = atShell[0];
    EXPECT_EQ(report.kind, DBusIncoming::Kind::MethodCall);
    EXPECT_EQ(report.sender, mascot->UniqueName());
    EXPECT_EQ(report.path, "/org/example/Mascot");
    EXPECT_EQ(report.interface, "org.example.Mascot");
    ASSERT_EQ(report.args.size(), 4u);
    EXPECT_EQ(std::get<std::string>(report.args[0]), "{\"version\":1}");
    EXPECT_EQ(std::get<int64_t>(report.args[1]), -3);
    EXPECT_EQ(std::get<uint64_t>(report.args[2]), 7u);
    EXPECT_EQ(std::get<bool>(report.args[3]), true);

    // A call that wants no reply reaches the handler; so does a signal the mascot asked for (the
    // bus's own, when another client appears), and none it did not ask for.
    ASSERT_TRUE(mascot->AddMatch("type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged'", error))
        << error;
    std::vector<DBusIncoming> atMascot;
    const auto collect = [&](const DBusIncoming& in) {
        if (in.member == "Poke" || in.member == "NameOwnerChanged")
            atMascot.push_back(in);
        return true;
    };
    ASSERT_TRUE(shell->Send(mascot->UniqueName(), "/org/example/Mascot", "org.example.Mascot", "Poke", {}));
    // A new connection makes the bus emit NameOwnerChanged with three arguments. The first is the
    // newcomer's unique name, which newcomerSeen looks for.
    auto newcomer = Connect();
    ASSERT_TRUE(newcomer);
    const auto newcomerSeen = [&] {
        for (const DBusIncoming& in : atMascot)
            if (in.kind == DBusIncoming::Kind::Signal && in.args.size() == 3 &&
                std::get<std::string>(in.args[0]) == newcomer->UniqueName())
                return true;
        return false;
    };
    ASSERT_TRUE(DispatchUntil(*mascot, collect, newcomerSeen));
    // Poke was sent before the newcomer connected, so it must come first among the collected
    // messages.
    EXPECT_EQ(atMascot[0].member, "Poke");
    EXPECT_EQ(atMascot[0].kind, DBusIncoming::Kind::MethodCall);
}

TEST_F(SessionBusTest, AFloodIsHandedOverInBoundedPortions) {
    auto mascot = Connect();
    auto sender = Connect();
    ASSERT_TRUE(mascot && sender);
    // All 1000 messages are queued before the mascot dispatches once, so a single Dispatch could
    // see all of them at the same time.
    constexpr int kSent = 1000;
    for (int i = 0; i < kSent; ++i)
        ASSERT_TRUE(sender->Send(mascot->UniqueName(), "/p", "org.example.Flood", "Item", {int32_t{i}}));
    int received = 0;
    int last = -1;
    bool ordered = true;
    size_t largest = 0;
    const auto count = [&](const DBusIncoming& in) {
        if (in.interface == "org.example.Flood") {
            const int value = static_cast<int>(std::get<int64_t>(in.args.at(0)));
            // last starts at -1, so the values must run 0, 1, 2 and so on with no gap or
            // reordering.
            ordered = ordered && value == last + 1;
            last = value;
            ++received;
        }
        return true;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (received < kSent && std::chrono::steady_clock::now() < end) {
        const int before = received;
        bool more = false;
        // Judging by the bound checked at the end, the third argument caps how many messages one
        // call hands over. `more` reports that some were left, and in that case the loop
        // dispatches again at once without polling.
        ASSERT_TRUE(mascot->Dispatch(count, &more, 100));
        largest = std::max(largest, static_cast<size_t>(received - before));
        if (!more) {
            pollfd p{mascot->Fd(), POLLIN, 0};
            ::poll(&p, 1, 100);
        }
    }
    EXPECT_EQ(received, kSent);
    EXPECT_TRUE(ordered);
    EXPECT_LE(largest, 100u);
}

TEST_F(SessionBusTest, ABusThatGoesAwayEndsDispatchAndCalls) {
    auto bus = Connect();
    ASSERT_TRUE(bus);
    // The daemon dies right after the connection is made. Dispatch then must return false once it
    // notices, and the poll wakes on the hang-up.
    StopDaemon();
    bool alive = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (alive && std::chrono::steady_clock::now() < end) {
        pollfd p{bus->Fd(), POLLIN, 0};
        ::poll(&p, 1, 100);
        alive = bus->Dispatch([](const DBusIncoming&) { return true; });
    }
    EXPECT_FALSE(alive);
    std::string error;
    // A call after the connection is lost fails at once, with a message, instead of waiting for
    // its timeout.
    EXPECT_FALSE(bus->Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames", {},
                           1000, error));
    EXPECT_FALSE(error.empty());
}

// This test has no fixture and so no daemon. It checks that a missing socket and a malformed
// address each give back a null pointer rather than ending the process.
TEST(SessionBusConnectTest, NoBusIsAnErrorNotAnExit) {
    std::string error;
    EXPECT_FALSE(SessionBus::ConnectTo("unix:path=/nonexistent/bus", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(SessionBus::ConnectTo("not an address", error));
}

}  // namespace
}  // namespace mascot
