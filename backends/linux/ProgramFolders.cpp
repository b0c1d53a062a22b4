/*
 * Supplies the Linux answers to the shared folder-choosing rule: whether an installed data folder
 * exists beside the executable, whether the executable's folder is writable, and the per-user data
 * folder, created when asked for.
 */
#include "backends/linux/ProgramFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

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
    FolderQuestions ask;
    // An empty relative path means no installed layout; otherwise the folder must exist, and comes
    // back normalised with a trailing slash, as /opt/m/bin with ../share/mascot gives
    // /opt/m/share/mascot/.
    ask.installedData = [&](const std::string& exeDir) -> std::string {
        if (installedDataRelative.empty())
            return "";
        const std::filesystem::path data = std::filesystem::path(exeDir) / installedDataRelative;
        return IsDirectory(data.string()) ? WithSlash(data.lexically_normal().string()) : "";
    };
    ask.writable = [](const std::string& exeDir) { return ::access(exeDir.c_str(), W_OK) == 0; };
    ask.userFolder = []() -> std::string {
        const std::string base = XdgBaseFolder("XDG_DATA_HOME", ".local/share");
        if (base.empty() || !MakeDirectories(base + "/mascot"))
            return "";
        return base + "/mascot/";
    };
    return ChooseProgramFolders(executablePath, "/", ask);
}

}  // namespace mascot
