// The Windows programs as files: what a 32-bit Windows loads (checked here because 32-bit code
// cannot run on the test machines) and what the 64-bit test build carries the same way.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "PeImage.h"
#include "res/DialogTemplates.h"

namespace mascot::petest {
namespace {

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Build {
    const char* name;
    std::string dir;
    uint16_t machine;
    uint16_t magic;
};

const Build kBuilds[] = {
    {"i686", MASCOT_WIN32_I686_DIR, 0x14C, 0x10B},
    {"x86_64", MASCOT_WIN32_X86_64_DIR, 0x8664, 0x20B},
};

// The system's own DLLs; a program that needs anything else (the compiler's runtime DLLs, say)
// does not start on a plain Windows.
// Names compare without case, as Windows compares them.
const std::set<std::string> kSystemDlls = {"ADVAPI32.DLL", "COMCTL32.DLL", "COMDLG32.DLL", "GDI32.DLL",
                                           "KERNEL32.DLL", "MSVCRT.DLL",   "SHELL32.DLL",  "USER32.DLL",   "WINMM.DLL"};

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

struct Program {
    const char* exe;
    const char* character;
};
// The default character and one other, so that both kinds of program name are covered.
const Program kPrograms[] = {{"mascot.exe", MASCOT_DEFAULT_CHARACTER},
                             {"mascot-" MASCOT_OTHER_CHARACTER ".exe", MASCOT_OTHER_CHARACTER}};

class ProgramImageTest : public testing::TestWithParam<Build> {};

TEST_P(ProgramImageTest, IsAGuiProgramOfItsArchitectureThatNeedsOnlySystemDlls) {
    const Build& build = GetParam();
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(std::string(build.name) + " " + program.exe);
        const std::vector<uint8_t> image = ReadAll(build.dir + "/bin/" + program.exe);
        const auto info = ReadPeInfo(image);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->machine, build.machine);
        EXPECT_EQ(info->magic, build.magic);
        EXPECT_EQ(info->subsystem, 2);  // Windows GUI: no console window opens with it
        EXPECT_FALSE(info->imports.empty());
        for (const std::string& dll : info->imports)
            EXPECT_TRUE(kSystemDlls.contains(Upper(dll))) << dll << " is not part of Windows";
    }
}

TEST_P(ProgramImageTest, CarriesItsCharacterTitleIconAndManifestAsResources) {
    const Build& build = GetParam();
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(std::string(build.name) + " " + program.exe);
        const std::vector<uint8_t> image = ReadAll(build.dir + "/bin/" + program.exe);
        const std::vector<uint8_t> container =
            ReadAll(build.dir + "/res/characters/" + program.character + ".kq");
        ASSERT_FALSE(container.empty());
        const auto data = FindPeResource(image, "KQ32", 130);
        ASSERT_TRUE(data);
        EXPECT_TRUE(std::equal(data->begin(), data->end(), container.begin(), container.end()))
            << "KQ32 130 holds " << data->size() << " bytes, the container " << container.size();

        // String 57344 is the first of block 3585 (string tables hold 16 strings a block): a
        // length, then UTF-16.
        const auto strings = FindPeResource(image, "#6", 57344 / 16 + 1);
        ASSERT_TRUE(strings);
        const std::string title = "Desktop Mascot";
        ASSERT_GE(strings->size(), 2 + 2 * title.size());
        EXPECT_EQ((*strings)[0], title.size());
        for (size_t i = 0; i < title.size(); ++i)
            EXPECT_EQ((*strings)[2 + 2 * i], static_cast<uint8_t>(title[i]));

        EXPECT_TRUE(FindPeResource(image, "#14", kIdiApplication)) << "no icon group " << kIdiApplication;
        EXPECT_TRUE(FindPeResource(image, "#24", 1)) << "no manifest";
        // The archive is embedded only in archive mode 2.
        EXPECT_EQ(FindPeResource(image, "ARCHIVEX", 137).has_value(), MASCOT_ARCHIVE_MODE == 2);
        EXPECT_EQ(FindPeResource(image, "ARCHIVEX", 138).has_value(), MASCOT_ARCHIVE_MODE == 2);
    }
}

// Explorer's properties and its tooltip show what the program is from its version resource.
TEST_P(ProgramImageTest, CarriesVersionInformationNamingItsCharacter) {
    const Build& build = GetParam();
    std::set<std::string> descriptions;
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(std::string(build.name) + " " + program.exe);
        const std::vector<uint8_t> image = ReadAll(build.dir + "/bin/" + program.exe);
        const auto resource = FindPeResource(image, "#16", 1);
        ASSERT_TRUE(resource) << "no version resource";
        const auto version = ReadVersionInfo(*resource);
        ASSERT_TRUE(version) << "the version resource's blocks do not fit";
        EXPECT_EQ(version->fileVersion, MASCOT_VERSION ".0");
        const auto text = [&](const std::string& key) {
            const auto it = version->strings.find("040904B0/" + key);
            return it == version->strings.end() ? std::string("(missing)") : it->second;
        };
        EXPECT_EQ(text("ProductName"), "Desktop Mascot");
        EXPECT_EQ(text("FileVersion"), MASCOT_VERSION);
        EXPECT_EQ(text("ProductVersion"), MASCOT_VERSION);
        EXPECT_EQ(text("OriginalFilename"), program.exe);
        const std::string description = text("FileDescription");
        EXPECT_TRUE(description.starts_with("Desktop Mascot: ") && description.size() > 16) << description;
        descriptions.insert(description);
    }
    EXPECT_EQ(descriptions.size(), std::size(kPrograms)) << "each character's program describes itself";
}

INSTANTIATE_TEST_SUITE_P(Builds, ProgramImageTest, testing::ValuesIn(kBuilds),
                         [](const testing::TestParamInfo<Build>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace mascot::petest
