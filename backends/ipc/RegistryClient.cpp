/*
 * Finds the mascot sockets in the registry folder and talks to one of them. RegistryEntries scans
 * the folder that RegistryFolder derives from the environment. RegistrySend opens a Unix stream
 * connection to a path, writes one newline-ended line and collects the reply until the peer
 * closes, a read times out or the size cap is reached.
 */
#include "backends/ipc/RegistryClient.h"

#include <dirent.h>
#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace mascot {

std::string RegistryFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An unset or relative value gives no folder, and with it no entries.
    if (!runtime || runtime[0] != '/')
        return {};
    return std::string(runtime) + "/zupo-mascot";
}

std::vector<RegistryEntry> RegistryEntries() {
    std::vector<RegistryEntry> entries;
    const std::string folder = RegistryFolder();
    DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
    if (!dir)
        return entries;
    while (const dirent* entry = ::readdir(dir)) {
        long long pid = 0;
        unsigned index = 0;
        char tail = 0;
        // "<pid>-<n>.sock" and nothing else.
        if (std::sscanf(entry->d_name, "%lld-%u.soc%c", &pid, &index, &tail) != 3 || tail != 'k' || pid <= 0 ||
            std::string(entry->d_name) != std::to_string(pid) + "-" + std::to_string(index) + ".sock")
            continue;
        entries.push_back(RegistryEntry{folder + "/" + entry->d_name, pid, index});
    }
    ::closedir(dir);
    // Paths are compared as strings, so "10-0.sock" sorts before "9-0.sock".
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    return entries;
}

std::optional<std::string> RegistrySend(const std::string& path, const std::string& line,
                                        std::chrono::milliseconds timeout, size_t maxReply) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path and its terminating NUL must both fit in sun_path.
    if (path.size() >= sizeof(address.sun_path))
        return std::nullopt;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    // A timeout of 1500 ms becomes 1 s and 500000 µs; each send or recv call waits at most that
    // long.
    timeval tv{static_cast<time_t>(timeout.count() / 1000), static_cast<suseconds_t>((timeout.count() % 1000) * 1000)};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
    const std::string message = line + "\n";
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::send(fd, message.data(), message.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(message.size())) {
        ::close(fd);
        return std::nullopt;
    }
    std::string reply;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        // Once the reply reaches maxReply, the next read that brings data ends the loop. A closed
        // peer or a timed-out read also ends it, returning what arrived, possibly empty.
        if (n > 0 && reply.size() < maxReply) {
            reply.append(buffer, std::min(static_cast<size_t>(n), maxReply - reply.size()));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    ::close(fd);
    return reply;
}

}  // namespace mascot
