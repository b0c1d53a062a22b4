// What the fuzz target of the compositor's IPC does with one input. Like FuzzTargets.h, shared by
// the libFuzzer entry point and the unit test that replays the regression inputs; it returns the
// first broken invariant, or "".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "backends/ipc/I3Ipc.h"
#include "backends/ipc/Json.h"
#include "backends/ipc/ShellReport.h"
#include "backends/ipc/SwayTree.h"

namespace mascot::fuzz {

inline std::string SwaySnapshotInvariants(const DesktopSnapshot& snapshot) {
    if (snapshot.windows.size() > kMaxSnapshotWindows)
        return "more windows than the bound";
    if (snapshot.focused && *snapshot.focused >= snapshot.windows.size())
        return "the focused window is not in the list";
    for (const SnapshotWindow& window : snapshot.windows)
        if (window.id == 0 || window.frame.right < window.frame.left || window.frame.bottom < window.frame.top)
            return "a window without an id or with an inverted frame";
    return {};
}

// The input is the stream a compositor could send on its IPC socket. Byte 0 picks the size of the
// chunks it arrives in (a read returns whatever is there); every whole message's payload is read as
// a window tree and as a command reply. The whole input is also read as JSON on its own.
inline std::string SwayReply(std::span<const uint8_t> input) {
    const std::string_view all(reinterpret_cast<const char*>(input.data()), input.size());
    (void)json::Parse(all);
    // The desktop shells' plug-ins send the same kind of text over D-Bus.
    if (const ShellReportResult report = ParseShellReport(all); report.snapshot)
        if (std::string broken = SwaySnapshotInvariants(*report.snapshot); !broken.empty())
            return "shell report: " + broken;
    if (const SwayTreeResult direct = ParseSwayTree(all); direct.snapshot)
        if (std::string broken = SwaySnapshotInvariants(*direct.snapshot); !broken.empty())
            return broken;
    if (input.empty())
        return {};
    const size_t chunk = 1 + input[0] % 64;
    i3ipc::Decoder decoder(1 << 16);
    for (size_t at = 1; at < all.size(); at += chunk) {
        decoder.Feed(all.substr(at, chunk));
        while (auto message = decoder.Next()) {
            i3ipc::Decoder again(1 << 16);
            again.Feed(i3ipc::Encode(message->type, message->payload));
            const auto back = again.Next();
            if (!back || back->type != message->type || back->payload != message->payload)
                return "an encoded message does not decode to itself";
            (void)SwaySucceeded(message->payload);
            const SwayTreeResult tree = ParseSwayTree(message->payload);
            if (tree.snapshot)
                if (std::string broken = SwaySnapshotInvariants(*tree.snapshot); !broken.empty())
                    return broken;
        }
        if (decoder.Pending() > (1 << 16) + i3ipc::kHeaderSize + chunk)
            return "the decoder holds more than one message";
    }
    return {};
}

}  // namespace mascot::fuzz
