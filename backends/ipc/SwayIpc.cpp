/*
 * Talks to sway over two Unix-socket connections. The request connection is opened lazily by
 * Request and reused until a failure closes it. The event connection is opened by Subscribe and
 * drained by ReadEvents. Both pass through Exchange, which sends an encoded message and feeds
 * received bytes into an i3ipc::Decoder until a whole reply comes out, all under one deadline. The
 * sockets are non-blocking, so every wait goes through poll with the time that remains.
 */
#include "backends/ipc/SwayIpc.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "backends/ipc/SwayTree.h"

namespace mascot {
namespace {

using Clock = std::chrono::steady_clock;

// Returns zero once the deadline has passed, which makes poll return at once instead of blocking.
int MillisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until `fd` is ready for `events` or the deadline passes.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        // An interrupted poll is retried with the time left recomputed, so signals never stretch
        // the wait past the deadline.
        const int n = ::poll(&p, 1, MillisecondsLeft(deadline));
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

}  // namespace

SwayIpc::SwayIpc(std::string socketPath, SwayIpcLimits limits)
    : m_path(std::move(socketPath)), m_limits(limits), m_events(limits.maxReply) {}

SwayIpc::~SwayIpc() {
    Close(m_requestFd);
    Close(m_eventFd);
}

void SwayIpc::Close(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

int SwayIpc::Connect() {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path and its terminating NUL must fit in sun_path; memcpy copies size + 1 bytes to
    // include that NUL.
    if (m_path.empty() || m_path.size() >= sizeof(address.sun_path)) {
        m_error = "no usable socket path";
        return -1;
    }
    std::memcpy(address.sun_path, m_path.c_str(), m_path.size() + 1);
    // CLOEXEC keeps the descriptor out of child processes. NONBLOCK lets Exchange bound every send
    // and recv through poll.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        m_error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        m_error = "cannot connect to " + m_path + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

std::optional<std::string> SwayIpc::Request(uint32_t type, std::string_view payload) {
    if (m_requestFd < 0 && (m_requestFd = Connect()) < 0)
        return std::nullopt;
    // Each request gets a fresh decoder, so bytes left over from an earlier reply cannot be taken
    // for this one.
    i3ipc::Decoder decoder(m_limits.maxReply);
    auto reply = Exchange(m_requestFd, type, payload, decoder);
    if (!reply)
        Close(m_requestFd);
    return reply;
}

std::optional<std::string> SwayIpc::Exchange(int fd, uint32_t type, std::string_view payload,
                                             i3ipc::Decoder& decoder) {
    // One deadline covers both sending and reading, so the whole exchange waits at most
    // m_limits.timeout.
    const Clock::time_point deadline = Clock::now() + m_limits.timeout;
    const std::string message = i3ipc::Encode(type, payload);
    const auto fail = [&](std::string why) -> std::optional<std::string> {
        m_error = std::move(why);
        return std::nullopt;
    };
    for (size_t sent = 0; sent < message.size();) {
        // MSG_NOSIGNAL makes a closed peer show up as an error from send instead of a SIGPIPE that
        // would end the process.
        const ssize_t n = ::send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            if (!WaitFor(fd, POLLOUT, deadline))
                return fail("the compositor did not take the request in time");
        } else {
            return fail(std::string("the request could not be sent: ") + std::strerror(errno));
        }
    }
    char buffer[16384];
    for (;;) {
        // The decoder is asked before any recv, so a reply already buffered is returned without
        // reading from the socket.
        if (auto reply = decoder.Next()) {
            // A reply must carry the request's type; anything else decoded in its place fails the
            // exchange.
            if (reply->type != type)
                return fail("a reply of type " + std::to_string(reply->type) + " to a request of type " +
                            std::to_string(type));
            m_error.clear();
            return std::move(reply->payload);
        }
        if (!decoder.Error().empty())
            return fail(decoder.Error());
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n > 0) {
            decoder.Feed(std::string_view(buffer, static_cast<size_t>(n)));
        } else if (n == 0) {
            return fail("the compositor closed the connection mid-reply");
        } else if (errno == EAGAIN) {
            if (!WaitFor(fd, POLLIN, deadline))
                return fail("no whole reply within " + std::to_string(m_limits.timeout.count()) + " ms");
        } else if (errno != EINTR) {
            return fail(std::string("the reply could not be read: ") + std::strerror(errno));
        }
    }
}

bool SwayIpc::Subscribe(std::string_view events) {
    Close(m_eventFd);
    // Uses a connection separate from m_requestFd, so event bytes never mix with request replies.
    int fd = Connect();
    if (fd < 0)
        return false;
    // Events may follow the reply in the same read: they stay in the event decoder.
    m_events = i3ipc::Decoder(m_limits.maxReply);
    // Exchange leaves any bytes that follow the reply inside m_events.
    const auto reply = Exchange(fd, i3ipc::kSubscribe, events, m_events);
    if (!reply || !SwaySucceeded(*reply)) {
        if (reply)
            m_error = "the compositor refused the subscription: " + reply->substr(0, 200);
        Close(fd);
        return false;
    }
    m_eventFd = fd;
    // Tells ReadEvents to decode those buffered bytes before its first recv.
    m_pendingEvents = true;
    return true;
}

int SwayIpc::ReadEvents(bool& shutdown) {
    if (m_eventFd < 0)
        return 0;
    int count = 0;
    char buffer[16384];
    for (;;) {
        ssize_t n = 0;
        if (m_pendingEvents) {
            // What came with the subscription's reply is taken first.
            m_pendingEvents = false;
            // Setting n = 1 only routes control into the decoding branch below; no bytes were
            // actually read.
            n = 1;
        } else {
            n = ::recv(m_eventFd, buffer, sizeof(buffer), 0);
            if (n > 0)
                m_events.Feed(std::string_view(buffer, static_cast<size_t>(n)));
        }
        if (n > 0) {
            // Every complete event is counted. A shutdown event sets the flag, but decoding goes
            // on.
            while (auto event = m_events.Next()) {
                ++count;
                if (event->type == i3ipc::kEventShutdown)
                    shutdown = true;
            }
            if (!m_events.Error().empty()) {
                m_error = m_events.Error();
                Close(m_eventFd);
                // The extra one gives the caller a nonzero count even when nothing was decoded
                // before the connection closed.
                return count + 1;
            }
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN means the socket is drained: the count so far is returned and the connection
        // stays open.
        if (n < 0 && errno == EAGAIN)
            return count;
        // The compositor went away (or the stream broke): whatever was cached may be stale.
        m_error = n == 0 ? "the compositor closed the event connection" : std::strerror(errno);
        Close(m_eventFd);
        return count + 1;
    }
}

bool SwayIpc::Reachable(const std::string& socketPath, std::chrono::milliseconds timeout) {
    // A throwaway client with a 64 KiB reply cap. Its destructor closes the connection when the
    // call returns.
    SwayIpc ipc(socketPath, SwayIpcLimits{timeout, 1u << 16});
    return ipc.Request(i3ipc::kGetVersion).has_value();
}

}  // namespace mascot
