#include "backends/posix/PosixFileSystem.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace mascot {
namespace {

// Closes a descriptor on every path out.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    void Release() { m_fd = -1; }

private:
    int m_fd;
};

// Reads up to `length` bytes, retrying after signals; stops early only at the end of the file.
std::optional<std::vector<uint8_t>> ReadUpTo(int fd, size_t length) {
    std::vector<uint8_t> bytes(length);
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::read(fd, bytes.data() + done, length - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

bool WriteAll(int fd, const std::string& text, off_t at = -1) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n =
            at < 0 ? ::write(fd, text.data() + done, text.size() - done)
                   : ::pwrite(fd, text.data() + done, text.size() - done, at + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Opens `path` for reading when it names a regular file of at most kMaxReadSize bytes; -1
// otherwise. O_NONBLOCK keeps the open from waiting for a writer when a FIFO stands there; it
// changes nothing for the reads of a regular file.
int OpenRegular(const std::string& path, struct stat& info) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<uint64_t>(info.st_size) > PosixFileSystem::kMaxReadSize)
        return -1;
    const int taken = fd.get();
    fd.Release();
    return taken;
}

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a symbolic link at `path` leads to, so that an update writes through the link
// instead of replacing it; `path` itself when it is no link. A link whose target does not exist
// yet leads to where that target would be.
std::string ThroughLinks(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        std::string target(resolved);
        std::free(resolved);
        return target;
    }
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<size_t>(n) >= link.size())
        return path;
    link.resize(static_cast<size_t>(n));
    return link.front() == '/' ? link : DirectoryOf(path) + "/" + link;
}

// Whether a failed temporary file or rename means the directory cannot take a new entry (it is
// read-only, or the file is a mount point) while the file itself may still be writable.
bool DirectoryRefuses(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == EBUSY || error == EXDEV;
}

// Rewrites the locked file in place: not atomic for a reader that takes no lock, so only where
// the directory leaves no other way. The new text goes over the old and the file is cut to its
// length after, so the file is never empty on the way (a cut to zero first would leave nothing
// if the write then failed).
bool RewriteInPlace(int fd, const std::string& text) {
    return WriteAll(fd, text, 0) && ::ftruncate(fd, static_cast<off_t>(text.size())) == 0 && ::fsync(fd) == 0;
}

// Opens and locks the file that `path` names now. A writer that held the lock before us may
// have renamed a new file over the path, leaving us with a lock on the old, unlinked one; in
// that case the path no longer names our descriptor's file and we start again.
int OpenLocked(const std::string& path) {
    for (;;) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0)
            return -1;
        // Only a regular file of sane size is edited; a FIFO or a device is left alone.
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
            static_cast<uint64_t>(opened.st_size) > PosixFileSystem::kMaxReadSize) {
            ::close(fd);
            return -1;
        }
        while (::flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd);
                return -1;
            }
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino)
            return fd;
        ::close(fd);
    }
}

}  // namespace

std::optional<std::vector<uint8_t>> PosixFileSystem::ReadFile(const std::string& path) {
    struct stat info {};
    Fd fd(OpenRegular(path, info));
    if (!fd)
        return std::nullopt;
    // Up to the size it had when opened: a file that grows meanwhile cannot make this unbounded.
    return ReadUpTo(fd.get(), static_cast<size_t>(info.st_size));
}

std::optional<std::vector<uint8_t>> PosixFileSystem::ReadRange(const std::string& path, uint64_t offset,
                                                               uint32_t length) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    if (offset > static_cast<uint64_t>(LLONG_MAX) ||
        ::lseek(fd.get(), static_cast<off_t>(offset), SEEK_SET) < 0)
        return std::nullopt;
    return ReadUpTo(fd.get(), length);
}

std::optional<uint64_t> PosixFileSystem::FileSize(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return static_cast<uint64_t>(info.st_size);
}

bool PosixFileSystem::UpdateFile(const std::string& named, const Edit& edit) {
    const std::string path = ThroughLinks(named);
    struct stat before {};
    const bool existed = ::stat(path.c_str(), &before) == 0;
    Fd locked(OpenLocked(path));
    if (!locked)
        return false;

    // The lock may have created an empty file; to the edit that is still "no file".
    struct stat info {};
    if (::fstat(locked.get(), &info) != 0)
        return false;
    std::optional<std::string> current;
    if (existed || info.st_size > 0) {
        auto bytes = ReadUpTo(locked.get(), static_cast<size_t>(info.st_size));
        if (!bytes)
            return false;
        current.emplace(bytes->begin(), bytes->end());
    }

    const std::optional<std::string> next = edit(current);
    if (!next)
        return true;
    return Replace(path, existed ? before.st_mode : 0644, locked.get(), *next);
}

// A new file renamed over the old one, so that a reader sees either; in place under the lock
// when the directory takes no new file.
bool PosixFileSystem::Replace(const std::string& path, mode_t mode, int locked, const std::string& text) {
    std::string temp = path + ".XXXXXX";
    const int tempFd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (tempFd < 0)
        return DirectoryRefuses(errno) && RewriteInPlace(locked, text);
    Fd tempHolder(tempFd);
    if (::fchmod(tempFd, mode & 07777) != 0 || !WriteAll(tempFd, text) || ::fsync(tempFd) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return DirectoryRefuses(error) && RewriteInPlace(locked, text);
    }
    // Make the rename itself durable.
    Fd dir(::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir)
        ::fsync(dir.get());
    return true;
}

}  // namespace mascot
