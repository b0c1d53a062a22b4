// The registry of running mascots on a Wayland session, as the other processes see it. Without an
// X server there is no window to send a message to: each mascot window listens on a socket of its
// own in $XDG_RUNTIME_DIR/zupo-mascot/ (a folder only its user can enter), named
// "<pid>-<n>.sock", and takes one line per connection: "track", "command ID", "close", "list"
// (answered with "shown|hidden X Y WIDTH HEIGHT") or "shape" (answered with one "X Y WIDTH HEIGHT"
// line per rectangle). Plain POSIX, shared by the mascots and mascotctl.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mascot {

struct RegistryEntry {
    std::string path;  // the socket
    int64_t pid = 0;
    uint32_t index = 0;  // the window's number in its process
};

// The folder; empty when XDG_RUNTIME_DIR is not an absolute path.
std::string RegistryFolder();
// The sockets in the folder, in name order (stale ones included: a send to one fails).
std::vector<RegistryEntry> RegistryEntries();
// Sends one line to a mascot and reads its answer (up to `maxReply` bytes, until it closes the
// connection or the timeout passes). Nothing when nobody answers at the path.
std::optional<std::string> RegistrySend(const std::string& path, const std::string& line,
                                        std::chrono::milliseconds timeout = std::chrono::milliseconds(1000),
                                        size_t maxReply = 65536);

}  // namespace mascot
