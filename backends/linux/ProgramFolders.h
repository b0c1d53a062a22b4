// Where an X11 desktop program keeps its program directory: the folder its run-time files are
// read from and its savedata.dat is written to.
//
// Run from a folder of its own (a build, an unpacked copy) the program directory is the
// executable's folder. Installed, that folder is shared and belongs to the system, so the
// program directory becomes a per-user folder, "$XDG_DATA_HOME/mascot/" (by default
// "~/.local/share/mascot/"), and the run-time files the user does not have there are read from
// the installed data folder instead. A program counts as installed when the data folder lies at
// its install location relative to the executable (so any install prefix works), or when its
// own folder is not writable.
#pragma once

#include <string>

#include "ports/FileSystem.h"
#include "ports/ProgramInfo.h"

namespace mascot {

struct ProgramFolders {
    // The path the program is known by: the program directory plus the executable's name.
    std::string programPath;
    // The program directory, with its trailing "/".
    std::string programDir;
    // Where the run-time files missing from the program directory are read, with its trailing
    // "/"; empty when the program directory holds them all.
    std::string sharedDir;
};

// `executablePath` is the running executable; `installedDataRelative` the installed data folder
// relative to the executable's folder (as "../share/mascot"). Makes the per-user folder when it
// chooses it; when there is no home to put it in, the program directory stays the executable's
// folder.
ProgramFolders ResolveProgramFolders(const std::string& executablePath,
                                     const std::string& installedDataRelative);

// The program's path as the folders say.
class FolderProgramInfo final : public ProgramInfo {
public:
    explicit FolderProgramInfo(std::string programPath) : m_path(std::move(programPath)) {}
    std::string ExecutablePath() override { return m_path; }
    std::string PathSeparators() override { return "/"; }

private:
    std::string m_path;
};

// Reads a file directly in the program directory from the shared folder when the program
// directory does not have it, so that a file the user puts there wins. Writes and everything
// outside the program directory go to `files` unchanged.
class ProgramFileSystem final : public FileSystem {
public:
    ProgramFileSystem(FileSystem& files, ProgramFolders folders);

    std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) override;
    std::optional<std::vector<uint8_t>> ReadRange(const std::string& path, uint64_t offset,
                                                  uint32_t length) override;
    std::optional<uint64_t> FileSize(const std::string& path) override;
    bool UpdateFile(const std::string& path, const Edit& edit) override;

private:
    std::string Resolve(const std::string& path);

    FileSystem& m_files;
    ProgramFolders m_folders;
};

}  // namespace mascot
