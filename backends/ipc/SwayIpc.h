// A client of sway's IPC socket ($SWAYSOCK), bounded and never blocking for long: requests wait
// at most a timeout for their reply, a reply is at most a bound in size, and the event connection
// is read only when the event loop says it is readable. Whatever goes wrong closes the
// connection; the next request connects again.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "backends/ipc/I3Ipc.h"

namespace mascot {

struct SwayIpcLimits {
    std::chrono::milliseconds timeout{1000};
    size_t maxReply = 8u << 20;
};

class SwayIpc {
public:
    explicit SwayIpc(std::string socketPath, SwayIpcLimits limits = {});
    ~SwayIpc();
    SwayIpc(const SwayIpc&) = delete;
    SwayIpc& operator=(const SwayIpc&) = delete;

    // Sends a request and waits for its reply's payload; nothing on failure, with LastError() set.
    std::optional<std::string> Request(uint32_t type, std::string_view payload = {});
    const std::string& LastError() const { return m_error; }

    // The event connection: subscribes to `events` (a JSON array of event names) on a connection of
    // its own; true when sway agreed. EventFd() is then the descriptor to watch.
    bool Subscribe(std::string_view events);
    int EventFd() const { return m_eventFd; }
    // Reads what the event connection has without blocking. Returns how many events arrived; sets
    // `shutdown` when sway said it is exiting, and closes the connection when it broke (EventFd()
    // is then -1).
    int ReadEvents(bool& shutdown);

    // Whether a sway answers on `socketPath` (connects, asks for the version, disconnects).
    static bool Reachable(const std::string& socketPath, std::chrono::milliseconds timeout);

private:
    int Connect();
    // Sends a request on `fd` and reads its reply through `decoder` (which keeps what follows it).
    std::optional<std::string> Exchange(int fd, uint32_t type, std::string_view payload,
                                        i3ipc::Decoder& decoder);
    void Close(int& fd);

    std::string m_path;
    SwayIpcLimits m_limits;
    int m_requestFd = -1;
    int m_eventFd = -1;
    i3ipc::Decoder m_events;
    bool m_pendingEvents = false;  // the subscription's reply may have brought events along
    std::string m_error;
};

}  // namespace mascot
