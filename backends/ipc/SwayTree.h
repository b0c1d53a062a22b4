// sway's GET_TREE reply read into a desktop snapshot. The reply is another process's bytes: a
// reply that is not JSON, or not a tree, is refused with its reason; a node that lacks a field
// the snapshot needs is left out, and the rest of the tree is still read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "backends/ipc/DesktopSnapshot.h"

namespace mascot {

// At most this many windows are taken from one tree; the rest are ignored.
inline constexpr size_t kMaxSnapshotWindows = 4096;

struct SwayTreeResult {
    std::optional<DesktopSnapshot> snapshot;
    std::string error;
};

SwayTreeResult ParseSwayTree(std::string_view json);

// Whether a reply to SUBSCRIBE (or RUN_COMMAND) says it worked: {"success": true}, or for
// RUN_COMMAND an array of such objects, all of them true.
bool SwaySucceeded(std::string_view json);

}  // namespace mascot
