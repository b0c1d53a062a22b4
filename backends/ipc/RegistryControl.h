// mascotctl's commands on a Wayland session, through the registry of running mascots
// (RegistryClient.h). The window ids are those the mascots' desktop gives their windows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mascot {

// The id a mascot window of process `pid`, number `index`, goes by.
uint64_t RegistryWindowId(int64_t pid, uint32_t index);

// Runs `command` ("list", "track", "command", "close", "shape"; `argument` for "command") on every
// registered mascot that answers, or on `only`. Returns the exit status (0 done, 1 none answered),
// or nothing when the registry holds no mascot at all.
std::optional<int> RegistryControl(std::optional<uint64_t> only, const std::string& command, uint32_t argument);

}  // namespace mascot
