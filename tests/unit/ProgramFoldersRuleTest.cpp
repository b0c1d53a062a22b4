// The one rule for where a desktop program keeps its files, as the Linux and Windows backends
// ask it: which folder becomes the program directory, where missing run-time files come from,
// and that a question is asked only when its answer matters (a copy run from a writable folder
// of its own never makes the per-user folder).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "backends/common/ProgramFolders.h"

namespace mascot {
namespace {

// One row of the rule: what each question answers, the folders expected back, and which questions
// must have been asked.
struct RuleCase {
    const char* name;
    const char* exe;
    // Characters that end a folder name in exe; with backslash and colon, "E:mascot.exe" splits
    // after the colon and its folder is "E:".
    const char* separators;
    const char* installedData;  // what the platform finds installed beside the program
    bool writable;
    const char* userFolder;     // "" when the per-user folder cannot be had
    const char* programDir;
    const char* sharedDir;
    bool asksWritable;
    bool makesUserFolder;
};

// Read across the rows: when installed data is found, the per-user folder becomes the program
// directory and the installed folder the shared one, and writability is never asked. Otherwise the
// exe's folder is asked about. A writable one is used as is, with nothing shared and no per-user
// folder made. A read-only one sends the program to the per-user folder and shares the exe's
// folder. An empty per-user answer falls back to the exe's folder with nothing shared. A bare name
// gives "./".
const RuleCase kRuleCases[] = {
    {"unpacked zip", R"(C:\Tools\mascot\mascot.exe)", "\\:", "", true, R"(C:\AppData\mascot\)",
     R"(C:\Tools\mascot\)", "", true, false},
    {"installed, writable", R"(C:\Local\Programs\mascot\mascot-suzume.exe)", "\\:",
     R"(C:\Local\Programs\mascot\)", true, R"(C:\AppData\mascot\)", R"(C:\AppData\mascot\)",
     R"(C:\Local\Programs\mascot\)", false, true},
    {"Program Files, not installed by us", R"(C:\Program Files\mascot\mascot.exe)", "\\:", "", false,
     R"(C:\AppData\mascot\)", R"(C:\AppData\mascot\)", R"(C:\Program Files\mascot\)", true, true},
    {"read-only, no per-user folder", R"(D:\ro\mascot.exe)", "\\:", "", false, "", R"(D:\ro\)", "",
     true, true},
    {"installed, no per-user folder", R"(C:\P\mascot.exe)", "\\:", R"(C:\P\)", true, "", R"(C:\P\)", "",
     false, true},
    {"drive root", "E:mascot.exe", "\\:", "", true, "", "E:", "", true, false},
    {"Linux install", "/usr/bin/mascot", "/", "/usr/share/mascot/", true, "/home/u/.local/share/mascot/",
     "/home/u/.local/share/mascot/", "/usr/share/mascot/", false, true},
    {"Linux build", "/src/build/bin/mascot", "/", "", true, "/home/u/.local/share/mascot/",
     "/src/build/bin/", "", true, false},
    {"bare name", "mascot", "/", "", true, "", "./", "", true, false},
};

// Each question is a lambda that records its call, so the test checks both the folders chosen and
// which questions ChooseProgramFolders asked.
TEST(ProgramFoldersRuleTest, ChoosesTheProgramsFolderOrTheUsersOwn) {
    for (const RuleCase& c : kRuleCases) {
        SCOPED_TRACE(c.name);
        bool askedWritable = false;
        bool madeUserFolder = false;
        std::string askedAbout;
        FolderQuestions ask;
        ask.installedData = [&](const std::string& exeDir) {
            // Kept so writable can be checked to receive the same folder; since askedAbout starts
            // empty, that check also needs installedData to have been asked first.
            askedAbout = exeDir;
            return std::string(c.installedData);
        };
        ask.writable = [&](const std::string& exeDir) {
            EXPECT_EQ(exeDir, askedAbout);
            askedWritable = true;
            return c.writable;
        };
        ask.userFolder = [&] {
            madeUserFolder = true;
            return std::string(c.userFolder);
        };
        const ProgramFolders folders = ChooseProgramFolders(c.exe, c.separators, ask);
        EXPECT_EQ(folders.programDir, c.programDir);
        EXPECT_EQ(folders.sharedDir, c.sharedDir);
        const std::string exe = c.exe;
        // The program's name is what follows the last separator, or the whole exe when there is
        // none. programPath must then be the chosen folder plus that name, so "/usr/bin/mascot"
        // gives "/home/u/.local/share/mascot/mascot".
        const std::string name = exe.substr(exe.find_last_of(c.separators) == std::string::npos
                                                ? 0
                                                : exe.find_last_of(c.separators) + 1);
        EXPECT_EQ(folders.programPath, folders.programDir + name);
        EXPECT_EQ(askedWritable, c.asksWritable);
        EXPECT_EQ(madeUserFolder, c.makesUserFolder);
    }
}

// Files by path, in memory.
class MemoryFiles final : public FileSystem {
public:
    // Returns the stored string's bytes, or std::nullopt for a path never written.
    std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) override {
        const auto it = files.find(path);
        if (it == files.end())
            return std::nullopt;
        return std::vector<uint8_t>(it->second.begin(), it->second.end());
    }
    std::optional<std::vector<uint8_t>> ReadRange(const std::string& path, uint64_t offset,
                                                  uint32_t length) override {
        auto bytes = ReadFile(path);
        // An offset past the end gives std::nullopt and an offset equal to the size an empty
        // vector. The length is cut to what remains: offset 3 with length 10 on a 5-byte file
        // gives 2 bytes.
        if (!bytes || offset > bytes->size())
            return std::nullopt;
        const auto from = bytes->begin() + static_cast<std::ptrdiff_t>(offset);
        return std::vector<uint8_t>(from, from + std::min<uint64_t>(length, bytes->end() - from));
    }
    std::optional<uint64_t> FileSize(const std::string& path) override {
        const auto it = files.find(path);
        return it == files.end() ? std::nullopt : std::optional<uint64_t>(it->second.size());
    }
    bool UpdateFile(const std::string& path, const Edit& edit) override {
        const auto it = files.find(path);
        // The edit sees the current text, or std::nullopt for a missing path; an edit returning
        // std::nullopt leaves the map as it was and the update reports failure.
        const auto next = edit(it == files.end() ? std::nullopt : std::optional<std::string>(it->second));
        if (next)
            files[path] = *next;
        return next.has_value();
    }

    // Contents by full path.
    std::map<std::string, std::string> files;
};

// On Windows both slashes and a drive's colon lead out of the folder; none of them may take a
// read from the program directory into the installed folder's neighbours.
TEST(ProgramFoldersRuleTest, WindowsReadsOnlyNamesDirectlyInTheFolderFromTheInstalledOne) {
    MemoryFiles memory;
    const std::string user = R"(C:\AppData\mascot\)";
    const std::string installed = R"(C:\Programs\mascot\)";
    memory.files[installed + "sa0014_.wav"] = "installed";
    memory.files[installed + "sa0015_.wav"] = "installed";
    memory.files[user + "sa0015_.wav"] = "mine";
    // Reachable from the installed folder only through a backslash, a slash or a drive colon; the
    // cases expect every one of them to read as none from the program directory.
    memory.files[installed + R"(sub\x)"] = "deeper";
    memory.files[installed + "sub/x"] = "deeper";
    memory.files[installed + "d:x"] = "drive";
    // Separators here are backslash, slash and colon; the program directory is the user's folder
    // and the shared folder is the installed one.
    ProgramFileSystem files(memory, ProgramFolders{user + "mascot.exe", user, installed}, "\\/:");
    const auto text = [&](const std::string& path) {
        const auto bytes = files.ReadFile(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(none)");
    };
    // A name missing from the user folder is read from the installed one (sa0014_.wav), a name in
    // both reads the user's copy (sa0015_.wav gives "mine"), and a name found in neither reads as
    // none.
    const struct {
        std::string path;
        const char* read;
    } cases[] = {
        {user + "sa0014_.wav", "installed"}, {user + "sa0015_.wav", "mine"}, {user + R"(sub\x)", "(none)"},
        {user + "sub/x", "(none)"},          {user + "d:x", "(none)"},       {user + "missing.wav", "(none)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(c.path), c.read) << c.path;

    // A write lands in the program directory only; the installed folder gets no copy.
    ASSERT_TRUE(files.UpdateFile(user + "savedata.dat", [](const auto&) { return std::string("[s]\r\n"); }));
    EXPECT_EQ(memory.files[user + "savedata.dat"], "[s]\r\n");
    EXPECT_FALSE(memory.files.contains(installed + "savedata.dat"));
}

}  // namespace
}  // namespace mascot
