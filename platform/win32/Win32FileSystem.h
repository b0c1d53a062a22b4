// Files on Windows. Paths are UTF-8 (see WideText.h).
#pragma once

#include "platform/FileSystem.h"

namespace mascot {

class Win32FileSystem final : public FileSystem {
public:
    std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) override;
    std::optional<std::vector<uint8_t>> ReadRange(const std::string& path, uint64_t offset, uint32_t length) override;
    std::optional<uint64_t> FileSize(const std::string& path) override;
    // The file itself carries the lock (LockFileEx over its whole range); the new contents go
    // to a temporary file beside it that then replaces it (MoveFileEx), so a reader never sees
    // part of a write.
    bool UpdateFile(const std::string& path, const Edit& edit) override;
};

}  // namespace mascot
