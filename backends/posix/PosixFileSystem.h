// File access on POSIX systems, shared by the simulated and the Linux desktop.
#pragma once

#include <sys/types.h>

#include "ports/FileSystem.h"

namespace mascot {

// Only regular files are read, and only up to kMaxReadSize bytes: a FIFO, a device or a
// directory (or a larger file) counts as a file that cannot be read, and is found so without
// waiting and without reading a byte.
class PosixFileSystem final : public FileSystem {
public:
    // Far above any settings file, content file, archive index or data file a mascot uses.
    static constexpr uint64_t kMaxReadSize = 64ull << 20;

    std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) override;
    std::optional<std::vector<uint8_t>> ReadRange(const std::string& path, uint64_t offset,
                                                  uint32_t length) override;
    std::optional<uint64_t> FileSize(const std::string& path) override;
    // A symbolic link is written through (its target changes, the link stays). Where the
    // directory takes no new file (read-only, or the file is a mount point) but the file itself
    // is writable, the file is rewritten in place under the lock instead of replaced.
    bool UpdateFile(const std::string& path, const Edit& edit) override;

private:
    static bool Replace(const std::string& path, mode_t mode, int locked, const std::string& text);
};

}  // namespace mascot
