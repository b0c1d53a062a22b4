#include "tools/common/BinaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace mascot {
namespace {

// Closes a descriptor on every way out.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

std::string Why(const std::string& path, const std::string& reason) {
    return path + ": " + reason;
}

// What kind of thing stands at a path that is not a regular file.
std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

}  // namespace

ToolResult<std::vector<uint8_t>> ReadBinaryFile(const std::string& path, uint64_t maxSize) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0)
        return Why(path, std::strerror(errno));
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        return Why(path, std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        return Why(path, KindOf(info.st_mode) + ", not a regular file");
    if (static_cast<uint64_t>(info.st_size) > maxSize)
        return Why(path, std::to_string(info.st_size) + " bytes is larger than the " +
                             std::to_string(maxSize) + " this tool reads");
    std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
    size_t done = 0;
    // A file that grows meanwhile is read up to the size it had; one that shrinks, to its end.
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Why(path, std::strerror(errno));
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

ToolResult<Done> WriteBinaryFile(const std::string& path, std::span<const uint8_t> bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return Why(path, std::strerror(errno));
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int writeErrno = errno;
    if (std::fclose(file) != 0 || !written)
        return Why(path, std::strerror(written ? errno : writeErrno));
    return Done{};
}

}  // namespace mascot
