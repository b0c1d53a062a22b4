// Files on Windows. Paths are UTF-8 (see WideText.h).
#pragma once

#include "ports/FileSystem.h"

namespace mascot {

class Win32FileSystem final : public FileSystem {
public:
    std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) override;
    std::optional<std::vector<uint8_t>> ReadRange(const std::string& path, uint64_t offset,
                                                  uint32_t length) override;
    std::optional<uint64_t> FileSize(const std::string& path) override;
    // The file itself carries the lock (LockFileEx over its whole range, exclusive); the new
    // contents are written in place under it. Readers hold the same lock shared while they
    // read, so a reader sees either the old or the new contents, never a part.
    bool UpdateFile(const std::string& path, const Edit& edit) override;
};

}  // namespace mascot
