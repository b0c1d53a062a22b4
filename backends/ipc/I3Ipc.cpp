/*
 * Builds i3 IPC frames for requests and cuts the peer's byte stream back into frames. Encode lays
 * out the magic, the length, the type and the payload. A Decoder is fed with Feed as bytes arrive
 * and drained by calling Next until it returns nothing; its buffer and read offset carry a partial
 * frame from one call to the next.
 */
#include "backends/ipc/I3Ipc.h"

#include <cstring>

namespace mascot::i3ipc {

std::string Encode(uint32_t type, std::string_view payload) {
    std::string message(kMagic, kMagicSize);
    const auto length = static_cast<uint32_t>(payload.size());
    // Length and type are copied as raw bytes, so they go out in this machine's byte order.
    message.append(reinterpret_cast<const char*>(&length), 4);
    message.append(reinterpret_cast<const char*>(&type), 4);
    message.append(payload);
    return message;
}

void Decoder::Feed(std::string_view bytes) {
    if (!m_error.empty())
        return;
    // What was handed out already is dropped before the buffer grows, so it never holds more than
    // one message and the bytes of the next.
    if (m_start > 0) {
        m_buffer.erase(0, m_start);
        m_start = 0;
    }
    m_buffer.append(bytes);
}

std::optional<Message> Decoder::Next() {
    if (!m_error.empty() || Pending() < kHeaderSize)
        return std::nullopt;
    const char* header = m_buffer.data() + m_start;
    if (std::memcmp(header, kMagic, kMagicSize) != 0) {
        m_error = "a message without the i3-ipc magic";
        return std::nullopt;
    }
    uint32_t length = 0;
    uint32_t type = 0;
    std::memcpy(&length, header + kMagicSize, 4);
    std::memcpy(&type, header + kMagicSize + 4, 4);
    // This is checked before the payload arrives. With a bound of 1000, a header announcing 5000
    // breaks the stream at once rather than waiting to buffer it.
    if (length > m_maxPayload) {
        m_error = "a message of " + std::to_string(length) + " bytes, more than the " +
                  std::to_string(m_maxPayload) + " allowed";
        return std::nullopt;
    }
    if (Pending() - kHeaderSize < length)
        return std::nullopt;
    Message message;
    message.type = type;
    message.payload.assign(header + kHeaderSize, length);
    // Only the offset moves here; the consumed bytes stay until the next Feed erases them.
    m_start += kHeaderSize + length;
    return message;
}

}  // namespace mascot::i3ipc
