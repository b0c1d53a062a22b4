/*
 * Picks the program directory, the path the program is known by and a shared folder from the
 * executable's path and the platform's answers, then serves reads of the program directory from
 * the shared folder. ChooseProgramFolders asks installedData first, writable only when that is
 * empty, and userFolder only when the own folder is not kept. ProgramFileSystem redirects only
 * reads of files directly in the program directory; writes never move.
 */
#include "backends/common/ProgramFolders.h"

#include <utility>

namespace mascot {

ProgramFolders ChooseProgramFolders(const std::string& executablePath, std::string_view separators,
                                    const FolderQuestions& ask) {
    const size_t end = executablePath.find_last_of(separators);
    // With no separator in the path, the folder is "." plus the first separator: "mascot" with "/"
    // gives "./" and the name "mascot".
    const std::string exeDir = end == std::string::npos ? "." + std::string(separators.substr(0, 1))
                                                        : executablePath.substr(0, end + 1);
    const std::string name = end == std::string::npos ? executablePath : executablePath.substr(end + 1);
    const ProgramFolders own{exeDir + name, exeDir, ""};

    std::string shared = ask.installedData(exeDir);
    // Not installed: a writable own folder is kept as it is, and an unwritable one becomes the
    // shared folder that the per-user folder reads from.
    if (shared.empty()) {
        if (ask.writable(exeDir))
            return own;
        shared = exeDir;
    }
    const std::string userDir = ask.userFolder();
    // Without a per-user folder the executable's folder stays the program directory, and a shared
    // folder equal to it is dropped, as it would only send reads back to the same place.
    if (userDir.empty())
        return ProgramFolders{own.programPath, own.programDir, shared == exeDir ? "" : shared};
    return ProgramFolders{userDir + name, userDir, shared == userDir ? "" : shared};
}

ProgramFileSystem::ProgramFileSystem(FileSystem& files, ProgramFolders folders, std::string separators)
    : m_files(files), m_folders(std::move(folders)), m_separators(std::move(separators)) {}

std::string ProgramFileSystem::Resolve(const std::string& path) {
    if (m_folders.sharedDir.empty() || !path.starts_with(m_folders.programDir))
        return path;
    const std::string name = path.substr(m_folders.programDir.size());
    // Only the files directly in the folder: "../" or a subfolder never leads out of it.
    if (name.empty() || name.find_first_of(m_separators) != std::string::npos || m_files.FileSize(path))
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
    // The path is passed unresolved, so settings are always written in the program directory.
    return m_files.UpdateFile(path, edit);
}

}  // namespace mascot
