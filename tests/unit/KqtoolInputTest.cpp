// Every kqtool command reads its command line through the same option table and its files through
// the same reader: the same messages for the same mistakes, and a FIFO, a device, a directory or
// an oversized file refused at once instead of read until memory runs out or forever.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempDir.h"
#include "tools/common/Png.h"

namespace mascot {
namespace {

using ::testing::HasSubstr;

struct ToolRun {
    int code = -1;
    std::string err;
};

class KqtoolInputTest : public ::testing::Test {
protected:
    // Runs kqtool in the test's directory; a run that does not end within 20 s is stopped and
    // counts as a hang.
    ToolRun Kqtool(const std::string& args) const {
        const std::string command = "cd '" + m_dir.Dir() + "' && timeout 20 '" MASCOT_KQTOOL_PATH "' " +
                                    args + " >/dev/null 2>'" + m_dir.File("stderr.txt") + "' </dev/null";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, m_dir.Read("stderr.txt")};
    }

    test::TempDir m_dir;
};

TEST_F(KqtoolInputTest, EveryCommandParsesItsOptionsTheSameWay) {
    struct Case {
        const char* args;
        const char* err;
    };
    const Case cases[] = {
        {"asm --version 304 x.kqs", "--version takes a container version from 0 to 303"},
        {"disasm --version 304 x.bin", "--version takes a container version from 0 to 303"},
        {"disasm --pattern 65536 x.kq", "--pattern takes a number from 0 to 65535"},
        {"asm -o a.bin -o b.bin x.kqs", "-o given twice"},
        {"asm x.kqs y.kqs", "unexpected argument 'y.kqs'"},
        {"build --strict", "no manifest"},
        {"run --seed", "--seed needs a value"},
        {"run --seconds 1 --seconds 2 x.kq", "--seconds given twice"},
        {"scramble --seed 256 a b", "--seed takes a number from 0 to 255"},
        {"archive list -o", "-o needs a value"},
        {"check a.kq b.kq", "expects exactly one FILE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun run = Kqtool(c.args);
        EXPECT_EQ(run.code, 64);
        EXPECT_THAT(run.err, HasSubstr(c.err));
    }
    for (const char* command :
         {"asm", "disasm", "build", "check", "dump", "run", "archive list", "scramble", "unscramble"}) {
        SCOPED_TRACE(command);
        const ToolRun run = Kqtool(std::string(command) + " --bogus x");
        EXPECT_EQ(run.code, 64);
        EXPECT_THAT(run.err, HasSubstr("unknown option '--bogus'"));
    }
}

TEST_F(KqtoolInputTest, InputsThatAreNoRegularFileOfSaneSizeAreRefusedAtOnce) {
    ASSERT_EQ(::mkfifo(m_dir.File("fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(m_dir.File("folder"));
    // Sparse: takes no room on the disk, but its size is past what any tool reads.
    std::filesystem::resize_file((m_dir.Write("huge", ""), m_dir.File("huge")), 65ull << 20);
    m_dir.Write("manifest.txt", "frame = 2 x 2\nimage = picture 0 0 colour24\npattern = p.kqs\n");
    m_dir.Write("p.kqs", "Name \"p\"\n Wait 50\n");
    struct Input {
        const char* path;
        const char* why;
    };
    const Input inputs[] = {{"fifo", "a FIFO, not a regular file"},
                            {"folder", "a directory, not a regular file"},
                            {"/dev/zero", "a device, not a regular file"},
                            {"huge", "larger than"}};
    struct Command {
        const char* args;  // %s is the input
        int code;
    };
    const Command commands[] = {
        {"run %s", 2},
        {"check %s", 2},
        {"dump %s", 2},
        {"disasm %s", 2},
        {"asm -o out.bin %s", 2},
        {"archive list %s", 2},
        {"scramble %s out", 2},
        {"unscramble %s out", 2},
        {"build -o out.kq %s", 2},
        {"build -o out.kq manifest.txt", 1},  // the manifest's picture is the input
    };
    for (const Input& input : inputs) {
        for (const Command& command : commands) {
            std::string args = command.args;
            if (args.find("manifest.txt") != std::string::npos) {
                std::error_code ignored;
                std::filesystem::remove(m_dir.File("picture"), ignored);
                std::filesystem::create_symlink(input.path[0] == '/' ? input.path : m_dir.File(input.path),
                                                m_dir.File("picture"));
            } else {
                args.replace(args.find("%s"), 2, input.path);
            }
            SCOPED_TRACE(args + " on " + input.path);
            const ToolRun run = Kqtool(args);
            EXPECT_EQ(run.code, command.code);
            EXPECT_THAT(run.err, HasSubstr(input.why));
        }
    }
}

// Standard output that cannot be written is an output that cannot be written: exit status 2.
TEST_F(KqtoolInputTest, AFullStandardOutputIsAFailure) {
    m_dir.Write("p.kqs", "Name \"p\"\nloop: SetHeight 1\n Wait 50\n Goto loop\n");
    ASSERT_EQ(Kqtool("asm -o p.bin p.kqs").code, 0);
    ASSERT_TRUE(WritePng(m_dir.File("body.png"), Picture{2, 2, std::vector<uint32_t>(4, kOpaque)}));
    m_dir.Write("c.txt", "frame = 2 x 2\nimage = body.png 0 0 colour24\npattern = p.kqs\n");
    ASSERT_EQ(Kqtool("build -o c.kq c.txt").code, 0);
    for (const char* args : {"run --seconds 1 c.kq", "dump c.kq", "check c.kq", "disasm c.kq", "disasm p.bin",
                             "archive --help"}) {
        SCOPED_TRACE(args);
        const std::string command = "cd '" + m_dir.Dir() + "' && timeout 20 '" MASCOT_KQTOOL_PATH "' " +
                                    args + " >/dev/full 2>'" + m_dir.File("stderr.txt") + "'";
        const int status = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2);
        EXPECT_THAT(m_dir.Read("stderr.txt"), HasSubstr("standard output"));
    }
}

// check and dump take one FILE; icon a container and an output whose ending picks the format,
// --size only for a PNG, the size three digits from 1 to 256. Every icon mistake gets the message
// that shows both forms. Options may stand anywhere, as for every other command.
TEST_F(KqtoolInputTest, CheckDumpAndIconTakeExactlyTheirArguments) {
    std::filesystem::copy_file(MASCOT_DEMO_CONTAINER, m_dir.File("c.kq"));
    const char* const kIconUsage = "expected CONTAINER and OUT.ico, or CONTAINER OUT.png [--size N]";
    struct Case {
        const char* args;
        int code;
        const char* err;      // part of the message; empty for none
        const char* written;  // the output file a successful run leaves
        int32_t side;         // the PNG's size, 0 when it is no PNG
    };
    const Case cases[] = {
        {"check", 64, "kqtool check: expects exactly one FILE", "", 0},
        {"dump", 64, "kqtool dump: expects exactly one FILE", "", 0},
        {"dump c.kq c.kq", 64, "expects exactly one FILE", "", 0},
        {"dump --bogus c.kq", 64, "unknown option '--bogus'", "", 0},
        {"icon", 64, kIconUsage, "", 0},
        {"icon c.kq", 64, kIconUsage, "", 0},
        {"icon c.kq out.png extra", 64, kIconUsage, "", 0},
        {"icon c.kq out.ico --size 32", 64, kIconUsage, "", 0},
        {"icon c.kq out.png --size", 64, kIconUsage, "", 0},
        {"icon c.kq out.png --size 0", 64, kIconUsage, "", 0},
        {"icon c.kq out.png --size 257", 64, kIconUsage, "", 0},
        {"icon c.kq out.png --size 0256", 64, kIconUsage, "", 0},
        {"icon c.kq out.png --size +5", 64, kIconUsage, "", 0},
        {"icon c.kq out.png --size 8 --size 8", 64, kIconUsage, "", 0},
        {"icon c.kq out.png --bogus", 64, kIconUsage, "", 0},
        {"icon - out.png", 64, kIconUsage, "", 0},
        {"icon c.kq -", 64, kIconUsage, "", 0},
        {"icon missing.kq out.ico", 2, "kqtool icon: missing.kq", "", 0},
        {"icon c.kq out.ico", 0, "", "out.ico", 0},
        {"icon c.kq out.png", 0, "", "out.png", 48},
        {"icon c.kq out.png --size 256", 0, "", "out.png", 256},
        {"icon c.kq out.png --size 007", 0, "", "out.png", 7},
        {"icon --size 16 c.kq out.png", 0, "", "out.png", 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        for (const char* file : {"out.ico", "out.png", "-"})
            std::filesystem::remove(m_dir.File(file));
        const ToolRun run = Kqtool(c.args);
        EXPECT_EQ(run.code, c.code);
        if (*c.err)
            EXPECT_THAT(run.err, HasSubstr(c.err));
        else
            EXPECT_EQ(run.err, "");
        EXPECT_EQ(m_dir.Exists("out.ico"), std::string(c.written) == "out.ico");
        EXPECT_EQ(m_dir.Exists("out.png"), std::string(c.written) == "out.png");
        EXPECT_FALSE(m_dir.Exists("-"));
        if (c.side) {
            const auto png = ReadPng(m_dir.File("out.png"));
            ASSERT_TRUE(png) << png.Error();
            EXPECT_EQ(png->width, c.side);
            EXPECT_EQ(png->height, c.side);
        }
    }
}

}  // namespace
}  // namespace mascot
