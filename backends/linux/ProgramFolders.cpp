#include "backends/linux/ProgramFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

#include "backends/linux/XdgFolders.h"

namespace mascot {
namespace {

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

}  // namespace

ProgramFolders ResolveProgramFolders(const std::string& executablePath,
                                     const std::string& installedDataRelative) {
    const size_t slash = executablePath.rfind('/');
    const std::string exeDir = slash == std::string::npos ? "./" : executablePath.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? executablePath : executablePath.substr(slash + 1);
    ProgramFolders own{exeDir + name, exeDir, ""};

    std::string shared;
    if (!installedDataRelative.empty()) {
        const std::filesystem::path data = std::filesystem::path(exeDir) / installedDataRelative;
        if (IsDirectory(data.string()))
            shared = WithSlash(data.lexically_normal().string());
    }
    if (shared.empty()) {
        if (::access(exeDir.c_str(), W_OK) == 0)
            return own;
        shared = exeDir;
    }
    const std::string base = XdgBaseFolder("XDG_DATA_HOME", ".local/share");
    if (base.empty() || !MakeDirectories(base + "/mascot"))
        return ProgramFolders{own.programPath, own.programDir, shared == exeDir ? "" : shared};
    const std::string userDir = base + "/mascot/";
    return ProgramFolders{userDir + name, userDir, shared == userDir ? "" : shared};
}

ProgramFileSystem::ProgramFileSystem(FileSystem& files, ProgramFolders folders)
    : m_files(files), m_folders(std::move(folders)) {}

std::string ProgramFileSystem::Resolve(const std::string& path) {
    if (m_folders.sharedDir.empty() || !path.starts_with(m_folders.programDir))
        return path;
    const std::string name = path.substr(m_folders.programDir.size());
    // Only the files directly in the folder: "../" or a subfolder never leads out of it.
    if (name.empty() || name.find('/') != std::string::npos || m_files.FileSize(path))
        return path;
    return m_folders.sharedDir + name;
}

std::optional<std::vector<uint8_t>> ProgramFileSystem::ReadFile(const std::string& path) {
    return m_files.ReadFile(Resolve(path));
}

std::optional<std::vector<uint8_t>> ProgramFileSystem::ReadRange(const std::string& path, uint64_t offset,
                                                                 uint32_t length) {
    return m_files.ReadRange(Resolve(path), offset, length);
}

std::optional<uint64_t> ProgramFileSystem::FileSize(const std::string& path) {
    return m_files.FileSize(Resolve(path));
}

bool ProgramFileSystem::UpdateFile(const std::string& path, const Edit& edit) {
    return m_files.UpdateFile(path, edit);
}

}  // namespace mascot
