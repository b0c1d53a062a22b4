/*
 * Runs the built kqtool binary as a child process on folders made in a temporary directory, and
 * checks its archive, scramble and unscramble commands by exit code, standard error text and the
 * files left behind. The fixture writes a fixed set of files under content/. Each test shells out
 * through Kqtool, and some then read the results back through LoadArchiveIndex and LoadContent to
 * show that the tool's output is what the program loads. The exit codes expected here are 0 for
 * success, 1 for an index cut short, 2 for refused or missing inputs and 64 for command-line
 * mistakes.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "backends/posix/PosixFileSystem.h"
#include "backends/sim/SimClock.h"
#include "backends/sim/SimResources.h"
#include "sound/Archive.h"
#include "sound/Content.h"
#include "support/SoundTestSupport.h"
#include "tools/common/ArchiveFiles.h"

namespace mascot {
namespace {

using test::Bytes;

// Outcome of one kqtool run; code stays -1 when the process did not exit normally, for example
// when a signal killed it.
struct ToolRun {
    int code = -1;
    std::string out;
    std::string err;
};

// Runs kqtool with `args` (already quoted as the shell needs) in `dir`.
ToolRun Kqtool(const test::TempDir& dir, const std::string& args) {
    // MASCOT_KQTOOL_PATH must be a string literal, since it is pasted between literals. `args`
    // goes in unquoted, so the shell splits it. Both streams go to fixed files in dir that every
    // run overwrites, so the result reflects only this run.
    const std::string command = "cd '" + dir.Dir() + "' && '" MASCOT_KQTOOL_PATH "' " + args + " >'" +
                                dir.File("stdout.txt") + "' 2>'" + dir.File("stderr.txt") + "'";
    const int status = std::system(command.c_str());
    ToolRun run;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const Bytes out = test::ReadBytes(dir, "stdout.txt");
    const Bytes err = test::ReadBytes(dir, "stderr.txt");
    run.out.assign(out.begin(), out.end());
    run.err.assign(err.begin(), err.end());
    return run;
}

class KqtoolArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Creates content/sub so that archive build meets a subfolder, which it is expected to
        // skip with a message rather than pack.
        std::filesystem::create_directories(m_dir.File("content/sub"));
        for (const auto& [name, bytes] : m_files)
            test::WriteBytes(m_dir, "content/" + name, bytes);
    }

    // Loads sa0016_.wav the way the program would, after loading the archive index for `mode`. The
    // index load is checked here, but the content load may still fail, and then the result is
    // nullopt.
    std::optional<Bytes> LoadFrom(const std::string& programDir, int mode, Resources* resources) {
        ContentSource source = test::SourceAt(programDir, mode, resources);
        PosixFileSystem files;
        SimClock clock;
        Random random;
        EXPECT_TRUE(LoadArchiveIndex(source, mode, files));
        const auto content = LoadContent(ContentPorts{files, clock, random, source}, "sa0016_.wav");
        // The stored entry is scrambled with seed 0x99, so a result equal to m_wave shows that
        // LoadContent unscrambles it.
        return content ? std::optional<Bytes>(test::ToBytes(content->Bytes())) : std::nullopt;
    }

    // Declared before m_files because members are initialised in declaration order and m_files
    // scrambles m_wave.
    const Bytes m_wave = test::MakeWave(120);
    test::TempDir m_dir;
    // Two names differ only in case and must stay separate entries; 'empty' checks that a
    // zero-length entry survives the round trip.
    const std::vector<std::pair<std::string, Bytes>> m_files = {
        {"sa0016_.wav", test::Scramble(m_wave, 0x99)},
        {"Sa0016_.wav", test::MakeWave(10)},
        {"empty", {}},
        {"notes.txt", {'h', 'i'}},
    };
};

TEST_F(KqtoolArchiveTest, BuildListExtractRoundTrip) {
    const ToolRun build = Kqtool(m_dir, "archive build content -o out/archive");
    // The build does not create its output folder, so writing to out/archive must fail until out
    // exists.
    ASSERT_NE(build.code, 0) << "the output folder does not exist yet";
    std::filesystem::create_directory(m_dir.File("out"));
    const ToolRun built = Kqtool(m_dir, "archive build content -o out/archive");
    ASSERT_EQ(built.code, 0) << built.err;
    EXPECT_NE(built.err.find("skipping 'sub'"), std::string::npos) << built.err;

    // list prints each entry name on its own line, indented by two spaces.
    const ToolRun list = Kqtool(m_dir, "archive list out/archive.idx");
    ASSERT_EQ(list.code, 0) << list.err;
    for (const auto& [name, bytes] : m_files)
        EXPECT_NE(list.out.find("  " + name + "\n"), std::string::npos) << name << " in\n" << list.out;

    const ToolRun all = Kqtool(m_dir, "archive extract out/archive.idx -o all");
    ASSERT_EQ(all.code, 0) << all.err;
    for (const auto& [name, bytes] : m_files)
        EXPECT_EQ(test::ReadBytes(m_dir, "all/" + name), bytes) << name;
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("all/sub")));

    // A name missing from the archive makes the run exit 2, yet the named entries that do exist
    // are still written. Only those are written, so the lowercase twin stays out.
    const ToolRun some = Kqtool(m_dir, "archive extract out/archive.idx -o some Sa0016_.wav nothere.wav");
    EXPECT_EQ(some.code, 2);
    EXPECT_NE(some.err.find("'nothere.wav' is not in the archive"), std::string::npos) << some.err;
    EXPECT_EQ(test::ReadBytes(m_dir, "some/Sa0016_.wav"), test::MakeWave(10));
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("some/sa0016_.wav")));
}

TEST_F(KqtoolArchiveTest, BuiltArchiveServesTheProgramInBothModes) {
    // The build writes archive.idx and archive.dat side by side in m_dir, which then serves as the
    // program folder for mode 1.
    ASSERT_EQ(Kqtool(m_dir, "archive build content -o archive").code, 0);
    std::filesystem::create_directory(m_dir.File("empty-dir"));
    // Mode 1: the files beside the program; mode 2: the same bytes as resources.
    EXPECT_EQ(LoadFrom(m_dir.Dir(), 1, nullptr), m_wave);
    // Mode 2 gets an empty folder so nothing can come from files beside the program; the same two
    // files are offered only as resources of type ARCHIVEX.
    SimResources resources;
    resources.Add("ARCHIVEX", kArchiveIndexResource, test::ReadBytes(m_dir, "archive.idx"));
    resources.Add("ARCHIVEX", kArchiveDataResource, test::ReadBytes(m_dir, "archive.dat"));
    EXPECT_EQ(LoadFrom(m_dir.File("empty-dir/"), 2, &resources), m_wave);
}

TEST_F(KqtoolArchiveTest, RefusesBrokenInputsWithTheirReason) {
    // Names too many for 64 KiB of index.
    std::filesystem::create_directory(m_dir.File("many"));
    // The names run from 201 to 203 characters, 60,790 bytes of name text across the 300 files
    // (10×201 + 90×202 + 200×203). With the per-entry fields this is expected to pass the 64 KiB
    // index limit, and the refusal must leave no many.idx behind.
    for (int i = 0; i < 300; ++i)
        test::WriteBytes(m_dir, "many/" + std::to_string(i) + std::string(200, 'n'), {});
    ToolRun run = Kqtool(m_dir, "archive build many -o many");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("64 KiB"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("many.idx")));

    run = Kqtool(m_dir, "archive build nowhere -o x");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("kqtool archive: cannot read folder 'nowhere': "), std::string::npos) << run.err;
    // A build without -o, an unknown subcommand and list without a file are all usage errors with
    // exit 64, while --help exits 0 and prints the usage on standard output.
    EXPECT_EQ(Kqtool(m_dir, "archive build content").code, 64);
    EXPECT_EQ(Kqtool(m_dir, "archive frobnicate").code, 64);
    EXPECT_EQ(Kqtool(m_dir, "archive list").code, 64);
    run = Kqtool(m_dir, "archive --help");
    EXPECT_EQ(run.code, 0);
    EXPECT_NE(run.out.find("usage: kqtool archive build DIR -o NAME"), std::string::npos);

    // An index whose entry names a path outside the output folder, and one cut short.
    const auto evil = BuildArchive({{"../evil", {1, 2}}, {"fine", {3}}});
    // BuildArchive in the library takes any name, so an index holding '../evil' can be made here
    // even though the tool's extract must refuse it.
    ASSERT_TRUE(evil) << evil.Error();
    test::WriteBytes(m_dir, "evil.idx", evil->index);
    test::WriteBytes(m_dir, "evil.dat", evil->data);
    run = Kqtool(m_dir, "archive extract evil.idx -o out");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("kqtool archive: not extracting '../evil': the name is not a plain file name\n"),
              std::string::npos)
        << run.err;
    // out/../evil resolves to m_dir/evil, where the refused entry would have landed; the plain
    // entry beside it is still extracted.
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("evil")));
    EXPECT_EQ(test::ReadBytes(m_dir, "out/fine"), Bytes{3});

    // A data file cut short: the entries whose data it lacks are named, the others extracted.
    test::WriteBytes(m_dir, "short.idx", evil->index);
    // The data holds {1, 2} for '../evil' and then {3} for 'fine', so 'fine' sits at offset 2 with
    // length 1. Keeping only 2 bytes puts its byte past the end, as the expected message spells
    // out.
    test::WriteBytes(m_dir, "short.dat", Bytes(evil->data.begin(), evil->data.begin() + 2));
    run = Kqtool(m_dir, "archive extract short.idx -o short fine");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(
        run.err.find("kqtool archive: not extracting 'fine': its data (offset 2, length 1) lies outside "
                     "the data file of 2 bytes\n"),
        std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("short/fine")));

    // Dropping the last three index bytes leaves an entry that reaches past the end of the index;
    // list reports this with exit 1 rather than the 2 used for unreadable inputs.
    test::WriteBytes(m_dir, "cut.idx", Bytes(evil->index.begin(), evil->index.end() - 3));
    run = Kqtool(m_dir, "archive list cut.idx");
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("lies outside the index"), std::string::npos) << run.err;
}

TEST_F(KqtoolArchiveTest, ScrambleRoundTripAndLoad) {
    test::WriteBytes(m_dir, "plain.wav", m_wave);
    // The output must match test::Scramble byte for byte. When --seed is absent, the seed is 0.
    ASSERT_EQ(Kqtool(m_dir, "scramble plain.wav s.wav --seed 200").code, 0);
    EXPECT_EQ(test::ReadBytes(m_dir, "s.wav"), test::Scramble(m_wave, 200));
    ASSERT_EQ(Kqtool(m_dir, "scramble plain.wav d.wav").code, 0);
    EXPECT_EQ(test::ReadBytes(m_dir, "d.wav"), test::Scramble(m_wave, 0));
    // unscramble is given no seed, so it takes the seed from the scrambled file itself.
    ASSERT_EQ(Kqtool(m_dir, "unscramble s.wav back.wav").code, 0);
    EXPECT_EQ(test::ReadBytes(m_dir, "back.wav"), m_wave);
    {
        // Mode 0 with no resources: LoadContent reads s.wav from the folder and returns the
        // unscrambled bytes.
        const ContentSource source = test::SourceAt(m_dir.Dir(), 0);
        PosixFileSystem files;
        SimClock clock;
        Random random;
        const auto content = LoadContent(ContentPorts{files, clock, random, source}, "s.wav");
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(test::ToBytes(content->Bytes()), m_wave);
    }

    test::WriteBytes(m_dir, "empty.wav", {});
    ASSERT_EQ(Kqtool(m_dir, "scramble empty.wav e.wav --seed 3").code, 0);
    // With no payload, the output is just the two header bytes, the marker 1 and the seed 3;
    // unscrambling that gives an empty file.
    EXPECT_EQ(test::ReadBytes(m_dir, "e.wav"), (Bytes{1, 3}));
    ASSERT_EQ(Kqtool(m_dir, "unscramble e.wav e2.wav").code, 0);
    EXPECT_TRUE(test::ReadBytes(m_dir, "e2.wav").empty());

    // A file holding only the marker byte lacks the seed byte that must follow it.
    test::WriteBytes(m_dir, "marker.wav", {1});
    struct Case {
        const char* args;
        int code;
        const char* err;
    };
    // Seeds outside 0 to 255 and a wrong argument count are usage errors (64); unreadable or
    // malformed inputs exit 2.
    const Case cases[] = {
        {"unscramble plain.wav x", 2, "its first byte is not 1"},
        {"unscramble marker.wav x", 2, "no seed byte"},
        {"unscramble missing.wav x", 2, "cannot read missing.wav: No such file"},
        {"scramble plain.wav x --seed 256", 64, "0 to 255"},
        {"scramble plain.wav x --seed", 64, "--seed needs a value"},
        {"scramble plain.wav x --seed -1", 64, "0 to 255"},
        {"scramble plain.wav", 64, "expected IN and OUT"},
        {"scramble plain.wav x --fast", 64, "unknown option '--fast'"},
        {"unscramble a b c", 64, "expected IN and OUT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun run = Kqtool(m_dir, c.args);
        EXPECT_EQ(run.code, c.code);
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
    // Every case in the table fails, so none of them may leave an output file x behind.
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("x")));
}

}  // namespace
}  // namespace mascot
