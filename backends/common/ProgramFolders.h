// Where a desktop program keeps its program directory: the folder its run-time files are read
// from and its savedata.dat is written to. The rule is the same on every platform; each backend
// only answers the questions it asks of the file system (see backends/linux/ProgramFolders.h and
// backends/win32/Win32ProgramFolders.h).
//
// Run from a folder of its own (a build, an unpacked copy) the program directory is the
// executable's folder. Installed, that folder is not the user's to keep settings in (shared, or
// removed with the program), so the program directory becomes a per-user folder, and the
// run-time files the user does not have there are read from the installed ones instead. A
// program counts as installed when its platform's install layout is there, or when its own
// folder is not writable.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ports/FileSystem.h"
#include "ports/ProgramInfo.h"

namespace mascot {

struct ProgramFolders {
    // The path the program is known by: the program directory plus the executable's name.
    std::string programPath;
    // The program directory, with its trailing separator.
    std::string programDir;
    // Where the run-time files missing from the program directory are read, with its trailing
    // separator; empty when the program directory holds them all.
    std::string sharedDir;
};

// What the rule asks of the platform, each asked only when the answer matters.
struct FolderQuestions {
    // The folder of the installed run-time files (with its trailing separator) when the program
    // is installed; empty when it is not.
    std::function<std::string(const std::string& exeDir)> installedData;
    std::function<bool(const std::string& exeDir)> writable;
    // Makes the per-user folder and returns it with its trailing separator; empty when there is
    // no place for it.
    std::function<std::string()> userFolder;
};

// `separators` are the bytes that end a directory in `executablePath` (see ProgramInfo). When
// the per-user folder cannot be had, the program directory stays the executable's folder.
ProgramFolders ChooseProgramFolders(const std::string& executablePath, std::string_view separators,
                                    const FolderQuestions& ask);

// The program's path as the folders say.
class FolderProgramInfo final : public ProgramInfo {
public:
    FolderProgramInfo(std::string programPath, std::string separators)
        : m_path(std::move(programPath)), m_separators(std::move(separators)) {}
    std::string ExecutablePath() override { return m_path; }
    std::string PathSeparators() override { return m_separators; }

private:
    std::string m_path;
    std::string m_separators;
};

// Reads a file directly in the program directory from the shared folder when the program
// directory does not have it, so that a file the user puts there wins. Writes and everything
// outside the program directory go to `files` unchanged. `separators` are every byte that can
// lead into another folder on the platform, so that a name with one never leaves the folder.
class ProgramFileSystem final : public FileSystem {
public:
    ProgramFileSystem(FileSystem& files, ProgramFolders folders, std::string separators);

    std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) override;
    std::optional<std::vector<uint8_t>> ReadRange(const std::string& path, uint64_t offset,
                                                  uint32_t length) override;
    std::optional<uint64_t> FileSize(const std::string& path) override;
    bool UpdateFile(const std::string& path, const Edit& edit) override;

private:
    std::string Resolve(const std::string& path);

    FileSystem& m_files;
    ProgramFolders m_folders;
    std::string m_separators;
};

}  // namespace mascot
