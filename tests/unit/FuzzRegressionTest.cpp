// Replays the inputs under tests/data/fuzz/<target>/ through what the fuzz target of that name
// does: each file is an input a fuzzer once broke the code with, named for the fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzTargets.h"
#include "fuzz/ToolFuzzTargets.h"
#include "fuzz/WaylandFuzzTargets.h"

namespace mascot {
namespace {

namespace fs = std::filesystem;

// Pairs a data directory name with its fuzz entry point. The entry point returns an empty string
// when the input runs without a fault; otherwise EXPECT_EQ shows what it returned.
struct Target {
    const char* name;
    std::string (*run)(std::span<const uint8_t>);
};

// Every subdirectory under fuzz must match one of these names.
const Target kTargets[] = {
    {"container", fuzz::Container},        {"script", fuzz::Script},
    {"archive_index", fuzz::ArchiveIndex}, {"content_file", fuzz::ContentFile},
    {"profile_text", fuzz::ProfileText},   {"assembler", fuzz::AssemblerText},
    {"manifest", fuzz::ManifestText},      {"wave", fuzz::WaveImage},
    {"sway_reply", fuzz::SwayReply},
};

TEST(FuzzRegressionTest, EveryRecordedInputRunsCleanly) {
    // MASCOT_TEST_DATA_DIR is a macro the build must define.
    const fs::path root = fs::path(MASCOT_TEST_DATA_DIR) / "fuzz";
    size_t replayed = 0;
    for (const fs::directory_entry& dir : fs::directory_iterator(root)) {
        const std::string name = dir.path().filename().string();
        const auto target = std::find_if(std::begin(kTargets), std::end(kTargets),
                                         [&](const Target& t) { return name == t.name; });
        // An unknown directory name stops the whole test, rather than skipping its inputs
        // silently.
        ASSERT_NE(target, std::end(kTargets)) << "no fuzz target named " << name;
        for (const fs::directory_entry& file : fs::directory_iterator(dir.path())) {
            SCOPED_TRACE(file.path().string());
            std::ifstream in(file.path(), std::ios::binary);
            // Reads the whole file in binary mode, so the bytes reach the target unchanged.
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            EXPECT_EQ(target->run(bytes), "");
            ++replayed;
        }
    }
    // Makes an empty or misplaced data directory fail instead of passing with nothing replayed.
    EXPECT_GT(replayed, 0u);
}

}  // namespace
}  // namespace mascot
