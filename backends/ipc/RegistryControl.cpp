/*
 * Sends a mascotctl command to every registered mascot, or only to the one whose derived id
 * matches. It prints the replies to list and shape, and returns a status for the caller.
 */
#include "backends/ipc/RegistryControl.h"

#include <cinttypes>
#include <cstdio>

#include "backends/ipc/RegistryClient.h"

namespace mascot {

uint64_t RegistryWindowId(int64_t pid, uint32_t index) {
    // Bit 62 is set, the pid's low 32 bits sit at bits 8 to 39 and the index's low 8 bits at the
    // bottom. For example, pid 1234 with index 1 gives 0x400000000004d201.
    return (uint64_t{1} << 62) | ((static_cast<uint64_t>(pid) & 0xFFFFFFFFu) << 8) | (index & 0xFF);
}

std::optional<int> RegistryControl(std::optional<uint64_t> only, const std::string& command, uint32_t argument) {
    const auto entries = RegistryEntries();
    // With no registry entries at all there is no status; when sockets exist but none answer, the
    // status is 1 below.
    if (entries.empty())
        return std::nullopt;
    const std::string line = command == "command" ? "command " + std::to_string(argument) : command;
    int reached = 0;
    for (const RegistryEntry& entry : entries) {
        const uint64_t id = RegistryWindowId(entry.pid, entry.index);
        if (only && *only != id)
            continue;
        // "list" and "shape" wait for their answers; a socket nobody listens on is a mascot that
        // ended without cleaning up, and is skipped.
        const auto reply = RegistrySend(entry.path, line);
        if (!reply)
            continue;
        ++reached;
        if (command == "list")
            std::printf("0x%016" PRIx64 " %s", id, reply->c_str());
        else if (command == "shape")
            std::fputs(reply->c_str(), stdout);
        // shape prints only the first mascot that answers.
        if (command == "shape")
            break;
    }
    if (reached == 0) {
        std::fprintf(stderr, "mascotctl: no mascot window%s\n", only ? " with that id" : "");
        return 1;
    }
    return 0;
}

}  // namespace mascot
