/*
 * Tests how sound content is found through an archive in its two archive modes. Mode 1 reads
 * archive.idx and archive.dat from the program directory, and loose files there take precedence
 * over archive entries. Mode 2 reads the embedded "ARCHIVEX" resources and ignores loose files.
 * The fixture builds one archive in SetUp, and Install writes it as both files and resources, so
 * the mode alone decides which copy is used. Load goes through ports that hold the fixture's file
 * system, clock, random generator and source, so later changes to m_source take effect. A file
 * system wrapper cuts range reads short, which lets the tests simulate a truncated read.
 */
#include <gtest/gtest.h>

#include "backends/posix/PosixFileSystem.h"
#include "backends/sim/SimClock.h"
#include "backends/sim/SimResources.h"
#include "data/Random.h"
#include "sound/Archive.h"
#include "sound/Content.h"
#include "support/SoundTestSupport.h"
#include "tools/common/ArchiveFiles.h"

namespace mascot {
namespace {

using test::Bytes;

// Files as the platform gives them, except that ranges come back cut to `m_rangeLimit` bytes, as
// from a file truncated while it is read.
class ShortReadFileSystem final : public FileSystem {
public:
    std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) override {
        return m_real.ReadFile(path);
    }
    std::optional<std::vector<uint8_t>> ReadRange(const std::string& path, uint64_t offset,
                                                  uint32_t length) override {
        // A read is only ever shortened, never lengthened, and a failed read passes through
        // unchanged.
        auto bytes = m_real.ReadRange(path, offset, length);
        if (bytes && bytes->size() > m_rangeLimit)
            bytes->resize(m_rangeLimit);
        return bytes;
    }
    std::optional<uint64_t> FileSize(const std::string& path) override { return m_real.FileSize(path); }
    bool UpdateFile(const std::string& path, const Edit& edit) override {
        return m_real.UpdateFile(path, edit);
    }

    // SIZE_MAX means no cut, so reads behave like the platform until a test lowers this limit.
    size_t m_rangeLimit = SIZE_MAX;

private:
    PosixFileSystem m_real;
};

class ArchiveContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // sa0018 holds the same bytes as sa0014 but sorts last, so it sits at the end of the data.
        // No sa0017 is added, so that name can be used to test a miss.
        const auto archive = BuildArchive({
            {"sa0014_.wav", m_archived},
            {"sa0015_.wav", test::Scramble(m_scrambledPlain, 0x31)},
            {"sa0016_.wav", {}},  // an entry of length 0
            {"sa0018_.wav", m_archived},
        });
        ASSERT_TRUE(archive) << archive.Error();
        m_archive = *archive;
    }

    // Puts the archive where `mode` reads it and loads its index.
    void Install(int mode) {
        // Both the files and the resources are written on every call, so the test does not depend
        // on which copy the mode uses. The assertion requires the index to load only in modes 1
        // and 2.
        m_source.archiveMode = mode;
        test::WriteBytes(m_dir, "archive.idx", m_archive.index);
        test::WriteBytes(m_dir, "archive.dat", m_archive.data);
        m_resources.Add("ARCHIVEX", kArchiveIndexResource, m_archive.index);
        m_resources.Add("ARCHIVEX", kArchiveDataResource, m_archive.data);
        ASSERT_EQ(LoadArchiveIndex(m_source, mode, m_files), mode == 1 || mode == 2);
    }

    std::optional<Bytes> Load(const std::string& name) {
        const auto content = LoadContent(m_ports, name);
        // A null content means nothing was found or nothing could be handed out, and it is
        // reported as nullopt.
        return content ? std::optional<Bytes>(test::ToBytes(content->Bytes())) : std::nullopt;
    }

    // The three waves are built from different arguments, so an equality check shows which source
    // a load returned.
    const Bytes m_archived = test::MakeWave(40, 8000, 1);
    const Bytes m_scrambledPlain = test::MakeWave(50, 8000, 2);
    const Bytes m_loose = test::MakeWave(30, 8000, 3);
    test::TempDir m_dir;
    ShortReadFileSystem m_files;
    SimClock m_clock;
    SimResources m_resources;
    Random m_random;
    ContentSource m_source = test::SourceAt(m_dir.Dir(), 0, &m_resources);
    // The ports are declared after the members they hold, because members are initialised in
    // declaration order.
    ContentPorts m_ports{m_files, m_clock, m_random, m_source};
    BuiltArchive m_archive;
};

TEST_F(ArchiveContentTest, EntriesLoadInBothArchiveModes) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        Install(mode);
        EXPECT_EQ(Load("sa0014_.wav"), m_archived);
        m_clock.SetTickBase(0x4242);
        m_random.Seed(1);
        EXPECT_EQ(Load("sa0015_.wav"), m_scrambledPlain);
        // Loading the scrambled entry must reseed the generator from the clock tick base 0x4242,
        // replacing the earlier seed of 1.
        EXPECT_EQ(m_random.Next(), Random(0x4242).Next())
            << "a scrambled archive entry reseeds the generator";
        EXPECT_EQ(Load("sa0016_.wav"), std::nullopt) << "an entry of length 0 yields nothing";
        EXPECT_EQ(Load("sa0017_.wav"), std::nullopt);
        // This name falls in the same bucket as sa0014_.wav, but the lookup compares names
        // exactly.
        EXPECT_EQ(Load("Sa0014_.wav"), std::nullopt);
    }
}

TEST_F(ArchiveContentTest, LooseFilesComeFirstInMode1AndAreIgnoredInMode2) {
    test::WriteBytes(m_dir, "sa0014_.wav", m_loose);
    test::WriteBytes(m_dir, "sa0017_.wav", m_loose);  // not in the archive
    test::WriteBytes(m_dir, "sa0018_.wav", {});       // an empty loose file hides the archive's entry

    Install(1);
    EXPECT_EQ(Load("sa0014_.wav"), m_loose);
    EXPECT_EQ(Load("sa0017_.wav"), m_loose);
    EXPECT_EQ(Load("sa0018_.wav"), std::nullopt);
    m_source.index.Free();
    // Freeing the index removes every archive entry, even though archive.dat is still on disk.
    EXPECT_EQ(Load("sa0015_.wav"), std::nullopt) << "without an index there is no fallback";

    Install(2);
    EXPECT_EQ(Load("sa0014_.wav"), m_archived);
    EXPECT_EQ(Load("sa0017_.wav"), std::nullopt);
    EXPECT_EQ(Load("sa0018_.wav"), m_archived);
    // The embedded archive does not need the program directory at all.
    m_source.programDir.reset();
    EXPECT_EQ(Load("sa0014_.wav"), m_archived);
}

TEST_F(ArchiveContentTest, MissingOrShortArchiveDataYieldsNothing) {
    Install(1);
    // The index stays loaded, but each load still reads archive.dat and finds nothing once it is
    // gone.
    std::filesystem::remove(m_dir.File("archive.dat"));
    EXPECT_EQ(Load("sa0014_.wav"), std::nullopt);
    // A data file cut before the entry's end: the range lies outside the data.
    test::WriteBytes(m_dir, "archive.dat", Bytes(m_archive.data.begin(), m_archive.data.end() - 1));
    // Only sa0018, the last entry in the data, is cut off by the missing byte, so sa0014 still
    // loads.
    EXPECT_EQ(Load("sa0018_.wav"), std::nullopt);
    EXPECT_EQ(Load("sa0014_.wav"), m_archived);

    Install(2);
    SimResources indexOnly;
    indexOnly.Add("ARCHIVEX", kArchiveIndexResource, m_archive.index);
    // The loaded index is kept while the resource set is swapped, so only the data resource
    // differs between these cases.
    m_source.resources = &indexOnly;
    EXPECT_EQ(Load("sa0014_.wav"), std::nullopt);
    SimResources shortData;
    shortData.Add("ARCHIVEX", kArchiveIndexResource, m_archive.index);
    shortData.Add("ARCHIVEX", kArchiveDataResource, Bytes(m_archive.data.begin(), m_archive.data.end() - 1));
    m_source.resources = &shortData;
    EXPECT_EQ(Load("sa0014_.wav"), m_archived);
    EXPECT_EQ(Load("sa0018_.wav"), std::nullopt);
}

TEST_F(ArchiveContentTest, AShortReadHandsOutOnlyTheBytesRead) {
    Install(1);
    m_files.m_rangeLimit = 10;
    EXPECT_EQ(Load("sa0014_.wav"), Bytes(m_archived.begin(), m_archived.begin() + 10));
    // A read that returns zero bytes yields nothing, the same as an entry of length 0.
    m_files.m_rangeLimit = 0;
    EXPECT_EQ(Load("sa0014_.wav"), std::nullopt);
    // A scrambled entry cut after its seed byte: nothing is left to hand out.
    m_files.m_rangeLimit = 2;
    const auto content = LoadContent(m_ports, "sa0015_.wav");
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->Bytes().empty());
    // The buffer keeps both bytes that were read, while Bytes() hands out none of them.
    EXPECT_EQ(content->Buffer().size(), 2u);
}

TEST_F(ArchiveContentTest, IndexLoadsOnlyInTheArchiveModes) {
    test::WriteBytes(m_dir, "archive.idx", m_archive.index);
    m_resources.Add("ARCHIVEX", kArchiveIndexResource, m_archive.index);
    struct Case {
        int mode;
        bool loads;
    };
    // The cases run in order, so modes 3 and -1 coming after mode 2 show that a failed load leaves
    // no index from an earlier call.
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, false}, Case{-1, false}}) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        EXPECT_EQ(LoadArchiveIndex(m_source, c.mode, m_files), c.loads);
        EXPECT_EQ(m_source.index.IsLoaded(), c.loads);
        EXPECT_EQ(m_source.index.Find("sa0014_.wav") != 0, c.loads);
    }
    // Without the index file or resource there is no index; freeing twice is harmless.
    std::filesystem::remove(m_dir.File("archive.idx"));
    EXPECT_FALSE(LoadArchiveIndex(m_source, 1, m_files));
    m_source.resources = nullptr;
    // Mode 2 needs the resources, so removing them makes the load fail in that mode.
    EXPECT_FALSE(LoadArchiveIndex(m_source, 2, m_files));
    m_source.index.Free();
    m_source.index.Free();
    EXPECT_FALSE(m_source.index.IsLoaded());
    // With no index loaded, reading content through the archive yields nothing.
    EXPECT_EQ(ReadArchiveContent(m_source, 1, 0, m_files), std::nullopt);
}

}  // namespace
}  // namespace mascot
