// The framing of the i3 IPC protocol, which sway speaks on $SWAYSOCK: every message is the magic
// "i3-ipc", the payload's length and the message type (both 32-bit, in the host's byte order),
// then the payload (JSON). Events carry the type with its top bit set. Pure code, no sockets: the
// decoder is fed whatever bytes the peer sent and hands out whole messages, so that it can be
// tested and fuzzed on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mascot::i3ipc {

inline constexpr char kMagic[] = "i3-ipc";
inline constexpr size_t kMagicSize = 6;
inline constexpr size_t kHeaderSize = kMagicSize + 8;

// Message types (requests and their replies).
inline constexpr uint32_t kRunCommand = 0;
inline constexpr uint32_t kGetWorkspaces = 1;
inline constexpr uint32_t kSubscribe = 2;
inline constexpr uint32_t kGetOutputs = 3;
inline constexpr uint32_t kGetTree = 4;
inline constexpr uint32_t kGetVersion = 7;
// Events: the top bit, then the event's number.
inline constexpr uint32_t kEventBit = 0x80000000u;
inline constexpr uint32_t kEventWorkspace = kEventBit | 0;
inline constexpr uint32_t kEventWindow = kEventBit | 3;
inline constexpr uint32_t kEventShutdown = kEventBit | 6;

std::string Encode(uint32_t type, std::string_view payload);

struct Message {
    uint32_t type = 0;
    std::string payload;
};

// Collects the bytes of a stream into messages. A payload longer than the bound, or a header
// without the magic, breaks the stream for good: the peer is not speaking this protocol (or lies
// about its sizes), and nothing after that can be trusted to line up.
class Decoder {
public:
    explicit Decoder(size_t maxPayload) : m_maxPayload(maxPayload) {}

    void Feed(std::string_view bytes);
    // The next whole message, or nothing while one is still incomplete (or the stream broke).
    std::optional<Message> Next();
    // Why the stream broke; empty while it has not.
    const std::string& Error() const { return m_error; }
    // Bytes held for a message not yet complete.
    size_t Pending() const { return m_buffer.size() - m_start; }

private:
    size_t m_maxPayload;
    std::string m_buffer;
    size_t m_start = 0;
    std::string m_error;
};

}  // namespace mascot::i3ipc
