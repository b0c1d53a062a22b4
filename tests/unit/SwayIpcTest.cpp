// The IPC client against a fake compositor on a socket of the test's own: a good reply, and the
// ways another process can misbehave (a reply cut short, one that never comes, one far too large,
// one of another type, no magic). None may hang or crash; each is refused with its reason, and the
// next request connects again.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "backends/ipc/SwayIpc.h"

namespace mascot {
namespace {

using namespace std::chrono_literals;

// A listening socket in a fresh folder; each accepted connection is handed to `serve`.
class FakeCompositor {
public:
    // Each fake gets a unique folder from mkdtemp, so parallel tests never share a socket path.
    // The thread serves one connection at a time and closes it when `serve` returns; that close is
    // the end of the reply the client sees. A backlog of 4 lets the client connect again while an
    // earlier connection is still being served.
    explicit FakeCompositor(std::function<void(int)> serve) : m_serve(std::move(serve)) {
        char folder[] = "/tmp/mascot-ipc-XXXXXX";
        m_folder = ::mkdtemp(folder);
        m_path = m_folder + "/ipc.sock";
        m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, m_path.c_str());
        EXPECT_EQ(::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(::listen(m_listen, 4), 0);
        m_thread = std::thread([this] {
            for (;;) {
                const int fd = ::accept(m_listen, nullptr, nullptr);
                // accept fails once the destructor has shut down the listening socket, and that
                // failure is what ends the thread.
                if (fd < 0)
                    return;
                m_serve(fd);
                ::close(fd);
            }
        });
    }
    // The shutdown must come before the join: it wakes the blocked accept, and without it the join
    // would never return.
    ~FakeCompositor() {
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        m_thread.join();
        std::filesystem::remove_all(m_folder);
    }
    const std::string& Path() const { return m_path; }

private:
    std::function<void(int)> m_serve;
    std::string m_folder;
    std::string m_path;
    int m_listen = -1;
    std::thread m_thread;
};

// Reads one request's header and payload.
void ReadRequest(int fd) {
    char header[i3ipc::kHeaderSize];
    ASSERT_EQ(::recv(fd, header, sizeof(header), MSG_WAITALL), static_cast<ssize_t>(sizeof(header)));
    uint32_t length = 0;
    std::memcpy(&length, header + 6, 4);
    std::string payload(length, '\0');
    if (length > 0)
        ::recv(fd, payload.data(), length, MSG_WAITALL);
}

// MSG_NOSIGNAL makes a send to a client that has already closed return an error, instead of
// raising SIGPIPE and ending the test process.
void SendAll(int fd, const std::string& bytes) {
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

TEST(SwayIpcTest, ARequestGetsItsReply) {
    FakeCompositor sway([](int fd) {
        ReadRequest(fd);
        // Sent in two parts, as a busy compositor may.
        const std::string reply = i3ipc::Encode(i3ipc::kGetTree, R"({"type":"root"})");
        // The split at byte 9 falls inside the header's length field, so the client must gather
        // even the header across several reads.
        SendAll(fd, reply.substr(0, 9));
        std::this_thread::sleep_for(20ms);
        SendAll(fd, reply.substr(9));
        // Both requests are served on one accepted connection. If the client reconnected instead,
        // this read would wait on the old connection and the second request would get no reply.
        ReadRequest(fd);
        SendAll(fd, i3ipc::Encode(i3ipc::kGetVersion, "{}"));
    });
    SwayIpc ipc(sway.Path());
    EXPECT_EQ(ipc.Request(i3ipc::kGetTree), R"({"type":"root"})");
    // The connection is kept for the next request.
    EXPECT_EQ(ipc.Request(i3ipc::kGetVersion), "{}");
}

// Each case gets a fresh fake compositor and a client with a 300 ms reply limit and a 65536-byte
// size limit. Each request must fail, take less than 3 s, and give an error that starts with the
// expected reason.
TEST(SwayIpcTest, APeerThatMisbehavesIsRefusedInBoundedTime) {
    struct Case {
        const char* name;
        std::function<void(int)> serve;
        const char* error;  // the start of the reason
    };
    const Case cases[] = {
        {"cut short", [](int fd) {
             ReadRequest(fd);
             SendAll(fd, i3ipc::Encode(i3ipc::kGetTree, R"({"type":"root","nodes":[]})").substr(0, 20));
         },
         "the compositor closed the connection mid-reply"},
        {"never answers", [](int fd) {
             ReadRequest(fd);
             // Silence for 600 ms, twice the reply limit.
             std::this_thread::sleep_for(600ms);
         },
         "no whole reply within 300 ms"},
        {"trickles forever", [](int fd) {
             ReadRequest(fd);
             const std::string reply = i3ipc::Encode(i3ipc::kGetTree, std::string(100, ' '));
             // 40 single bytes, 20 ms apart, take about 800 ms. Every read gets data, so only a
             // limit on the whole reply, not on each read, can stop this.
             for (size_t i = 0; i < reply.size() && i < 40; ++i) {
                 SendAll(fd, reply.substr(i, 1));
                 std::this_thread::sleep_for(20ms);
             }
         },
         "no whole reply within 300 ms"},
        {"huge", [](int fd) {
             ReadRequest(fd);
             // A 70000-byte payload exceeds the 65536 allowed. The error names the size declared
             // in the header.
             SendAll(fd, i3ipc::Encode(i3ipc::kGetTree, std::string(70000, '[')));
         },
         "a message of 70000 bytes, more than the 65536 allowed"},
        {"another type", [](int fd) {
             ReadRequest(fd);
             // The reply carries an event's type instead of the GET_TREE type of the request, and
             // the reply's type must match the request's.
             SendAll(fd, i3ipc::Encode(i3ipc::kEventWindow, "{}"));
         },
         "a reply of type 2147483651 to a request of type 4"},
        {"no magic", [](int fd) {
             ReadRequest(fd);
             SendAll(fd, "HTTP/1.1 400 Bad Request\r\n\r\n");
         },
         "a message without the i3-ipc magic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCompositor sway(c.serve);
        SwayIpc ipc(sway.Path(), SwayIpcLimits{300ms, 65536});
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(ipc.Request(i3ipc::kGetTree));
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
        EXPECT_EQ(ipc.LastError().substr(0, std::strlen(c.error)), c.error);
    }
}

// The client reports the path it failed to connect to. Reachable also says no when the path is 200
// characters long, longer than a Unix socket address can hold.
TEST(SwayIpcTest, NoCompositorAtThePath) {
    SwayIpc ipc("/nonexistent/sway-ipc.sock");
    EXPECT_FALSE(ipc.Request(i3ipc::kGetTree));
    EXPECT_NE(ipc.LastError().find("cannot connect to /nonexistent/sway-ipc.sock"), std::string::npos);
    EXPECT_FALSE(SwayIpc::Reachable("/nonexistent/sway-ipc.sock", 100ms));
    EXPECT_FALSE(SwayIpc::Reachable(std::string(200, 'x'), 100ms));
}

TEST(SwayIpcTest, EventsAreCountedAndTheEndIsSeen) {
    int events = -1;
    // After the subscription reply, all three events arrive in one send. The connection then
    // closes when `serve` returns.
    FakeCompositor sway([&](int fd) {
        ReadRequest(fd);
        SendAll(fd, i3ipc::Encode(i3ipc::kSubscribe, R"({"success": true})"));
        SendAll(fd, i3ipc::Encode(i3ipc::kEventWindow, R"({"change":"focus"})") +
                        i3ipc::Encode(i3ipc::kEventWorkspace, R"({"change":"init"})") +
                        i3ipc::Encode(i3ipc::kEventShutdown, R"({"change":"exit"})"));
    });
    SwayIpc ipc(sway.Path());
    ASSERT_TRUE(ipc.Subscribe(R"(["window","workspace","shutdown"])"));
    ASSERT_GE(ipc.EventFd(), 0);
    bool shutdown = false;
    int total = 0;
    // The loop polls every 10 ms, at most 100 times, and stops as soon as the client has given up
    // its event socket.
    for (int i = 0; i < 100 && ipc.EventFd() >= 0; ++i) {
        total += ipc.ReadEvents(shutdown);
        std::this_thread::sleep_for(10ms);
    }
    events = total;
    EXPECT_TRUE(shutdown);
    // Three events, and the closed connection counts as a change too.
    EXPECT_EQ(events, 4);
    EXPECT_EQ(ipc.EventFd(), -1);
}

TEST(SwayIpcTest, ARefusedSubscriptionLeavesNoEventConnection) {
    FakeCompositor sway([](int fd) {
        ReadRequest(fd);
        SendAll(fd, i3ipc::Encode(i3ipc::kSubscribe, R"({"success": false})"));
    });
    SwayIpc ipc(sway.Path());
    // A reply of success false makes Subscribe fail, and no event socket is left open.
    EXPECT_FALSE(ipc.Subscribe(R"(["window","output"])"));
    EXPECT_EQ(ipc.EventFd(), -1);
}

}  // namespace
}  // namespace mascot
