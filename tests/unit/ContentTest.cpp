/*
 * Tests how sound content is read. ApplyKeystream XORs bytes with a stream from a seeded linear
 * congruential generator. Content looks at the first byte: 1 marks a scrambled buffer, whose
 * second byte is the seed and whose rest is descrambled in place and handed out. LoadContent reads
 * a named file through ports for the file system, clock and random generator. The loader tests
 * also check when loading reseeds the shared generator from the clock's tick count.
 */
#include <gtest/gtest.h>

#include "backends/posix/PosixFileSystem.h"
#include "backends/sim/SimClock.h"
#include "data/Random.h"
#include "sound/Content.h"
#include "support/SoundTestSupport.h"

namespace mascot {
namespace {

using test::Bytes;

// The keystream's first bytes, worked out by hand from state * 214013 + 2531011, bits 16 to 23.
TEST(ContentTest, KeystreamMatchesItsDefinitionAndUndoesItself) {
    // Over zeros, XOR leaves the key bytes unchanged, so the result is the keystream for seed 0
    // itself.
    Bytes zeros(6, 0);
    ApplyKeystream(zeros, 0);
    EXPECT_EQ(zeros, (Bytes{0x26, 0x27, 0xF6, 0x85, 0x97, 0x15}));

    // The four bytes for seed 0x5A are reused as the key in the scrambled 0x5A case below.
    Bytes other(4, 0);
    ApplyKeystream(other, 0x5A);
    EXPECT_EQ(other, (Bytes{0x4C, 0xE4, 0x55, 0x47}));

    // Applying the same seed twice restores the input, since XOR with the same stream cancels out.
    const Bytes plain = test::MakeWave(300);
    Bytes twice = plain;
    ApplyKeystream(twice, 0xC3);
    EXPECT_NE(twice, plain);
    ApplyKeystream(twice, 0xC3);
    EXPECT_EQ(twice, plain);
}

TEST(ContentTest, FirstByteDecidesTheForm) {
    struct Case {
        const char* what;
        Bytes file;
        bool scrambled;
        Bytes handedOut;
    };
    // Only a first byte of 1 means scrambled; 0 and 2 stay plain. The data starts at index 2, so
    // files of one or two bytes hand out nothing.
    const Case cases[] = {
        {"plain", {'R', 'I', 'F', 'F'}, false, {'R', 'I', 'F', 'F'}},
        {"plain starting with 0", {0, 1, 2}, false, {0, 1, 2}},
        {"plain starting with 2", {2, 0, 0}, false, {2, 0, 0}},
        {"marker alone: no seed, nothing handed out", {1}, true, {}},
        {"marker and seed only", {1, 77}, true, {}},
        {"scrambled zeros, seed 0", {1, 0, 0, 0, 0}, true, {0x26, 0x27, 0xF6}},
        {"scrambled with seed 0x5A", {1, 0x5A, 0x4C ^ 'a', 0xE4 ^ 'b'}, true, {'a', 'b'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Content content(c.file);
        EXPECT_EQ(content.Scrambled(), c.scrambled);
        EXPECT_EQ(test::ToBytes(content.Bytes()), c.handedOut);
        // Everything read stays in the buffer, marker and seed untouched.
        ASSERT_EQ(content.Buffer().size(), c.file.size());
        // Only marker and seed are compared, since bytes from index 2 on are rewritten in place.
        for (size_t i = 0; i < c.file.size() && i < 2; ++i)
            EXPECT_EQ(content.Buffer()[i], c.file[i]);
        // The handed-out span points two bytes into the buffer, so the data was descrambled where
        // it lies and not into a copy.
        if (c.scrambled && c.file.size() > 2) {
            EXPECT_EQ(content.Bytes().data(), content.Buffer().data() + 2);
        }
    }
}

// Each test gets a temporary directory as the program directory, a simulated clock with tick base
// kTick, and a generator the loader may reseed.
class LoadContentTest : public ::testing::Test {
protected:
    static constexpr uint32_t kTick = 0x00C0FFEE;

    void SetUp() override { m_clock.SetTickBase(kTick); }

    test::TempDir m_dir;
    PosixFileSystem m_files;
    SimClock m_clock;
    Random m_random;
    ContentSource m_source = test::SourceAt(m_dir.Dir(), 0);
    // Tests change m_source afterwards and expect LoadContent to see it, so the ports refer to
    // these members, which must be declared before them.
    ContentPorts m_ports{m_files, m_clock, m_random, m_source};

    // Whether the generator was reseeded with the tick count since it was seeded with 1.
    bool ReseededWith(uint32_t tick) { return m_random.Next() == Random(tick).Next(); }
};

TEST_F(LoadContentTest, LoosePlainAndScrambledFiles) {
    const Bytes wave = test::MakeWave(64);
    const Bytes plainStartingWith1 = {1, 9, 'a', 'b', 'c'};
    Bytes expectedFromPlain1 = {'a', 'b', 'c'};
    ApplyKeystream(expectedFromPlain1, 9);
    struct Case {
        const char* what;
        std::optional<Bytes> file;  // nothing: no such file
        bool loads;
        Bytes handedOut;
        bool reseeds;
    };
    const Case cases[] = {
        {"plain wave, handed whole", wave, true, wave, false},
        {"scrambled wave, handed from its RIFF header", test::Scramble(wave, 0xA7), true, wave, true},
        {"plain file starting with 1 is taken as scrambled", plainStartingWith1, true, expectedFromPlain1,
         true},
        {"two-byte scrambled file: nothing to descramble, still reseeds", Bytes{1, 200}, true, {}, true},
        {"one byte 1: no seed byte, still reseeds", Bytes{1}, true, {}, true},
        {"empty file yields nothing", Bytes{}, false, {}, false},
        {"missing file yields nothing", std::nullopt, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(m_dir.File("c.wav"));
        if (c.file)
            test::WriteBytes(m_dir, "c.wav", *c.file);
        // Seeding with 1 gives a known state: after a reseed from the tick, the next draw matches
        // Random(kTick); otherwise it does not.
        m_random.Seed(1);
        const auto content = LoadContent(m_ports, "c.wav");
        // Empty and missing files both give nullptr, while a one-byte file of 1 still loads with
        // nothing handed out.
        ASSERT_EQ(content != nullptr, c.loads);
        if (content) {
            EXPECT_EQ(test::ToBytes(content->Bytes()), c.handedOut);
            // The buffer keeps the whole file, marker and seed included.
            EXPECT_EQ(test::ToBytes(content->Buffer()).size(), c.file->size());
        }
        // Reseeding happens only for files taken as scrambled, even ones too short to descramble.
        EXPECT_EQ(ReseededWith(kTick), c.reseeds);
    }
}

TEST_F(LoadContentTest, ReadsOnlyFromTheProgramDirectory) {
    test::WriteBytes(m_dir, "s.wav", test::MakeWave(8));
    EXPECT_NE(LoadContent(m_ports, "s.wav"), nullptr);
    // Any mode but 2 reads loose files.
    m_source.archiveMode = 7;
    EXPECT_NE(LoadContent(m_ports, "s.wav"), nullptr);
    m_source.archiveMode = 0;
    // Without a program directory nothing is looked for, not even in the current directory.
    m_source.programDir.reset();
    EXPECT_EQ(LoadContent(m_ports, "s.wav"), nullptr);
    EXPECT_EQ(LoadContent(m_ports, m_dir.File("s.wav")), nullptr);
    // A folder of that name is no content file.
    m_source.programDir = m_dir.Dir();
    std::filesystem::create_directory(m_dir.File("d.wav"));
    EXPECT_EQ(LoadContent(m_ports, "d.wav"), nullptr);
}

}  // namespace
}  // namespace mascot
