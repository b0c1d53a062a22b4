// Whole-file reads and writes for the tools, with the reason when they fail.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/common/ToolResult.h"

namespace mascot {

// What the tools read whole: containers, pictures, patterns, manifests, content files and
// archive indexes are all far smaller. A larger file is refused rather than read until memory
// runs out.
inline constexpr uint64_t kMaxInputFileSize = 64ull << 20;

// The bytes of a regular file of at most `maxSize` bytes. A directory, a FIFO, a device or a
// larger file is refused before anything is read from it; the message names the path.
ToolResult<std::vector<uint8_t>> ReadBinaryFile(const std::string& path,
                                                uint64_t maxSize = kMaxInputFileSize);
// Replaces the file with `bytes`; the message names the path.
ToolResult<Done> WriteBinaryFile(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace mascot
