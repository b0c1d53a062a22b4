// The characters the build packs, as a user gets them: between them they use every instruction
// of the byte code, the checker finds nothing in any of them, ten minutes of random clicks take
// each through all its patterns without a stall, and two of them in one directory share the
// settings file, each in its own section.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/MascotApp.h"
#include "app/MascotTrace.h"
#include "app/ProfileText.h"
#include "data/ContainerCheck.h"
#include "data/ContainerValidation.h"
#include "data/MascotData.h"
#include "platform/sim/SimPlatform.h"
#include "platform/sim/SimWindow.h"
#include "script/ContainerCodeCheck.h"
#include "script/InstructionDecoder.h"
#include "support/TempDir.h"

namespace mascot {
namespace {

using ::testing::IsEmpty;

constexpr uint64_t kTenMinutes = 10 * 60 * 1000;
const Rect kEditor{200, 300, 900, 800};

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> Container(const std::string& tag) {
    return ReadBytes(std::string(MASCOT_CHARACTERS_DIR) + "/" + tag + ".kq");
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// One character's program on its own simulated desktop (an editor in front), in a program
// directory that another run may share. What the mascot window does is kept in `events`.
class CharacterRun {
public:
    CharacterRun(const std::string& dir, const std::string& tag, uint32_t seed) : m_sim(dir) {
        m_sim.resources.Add("KQ32", 130, Container(tag));
        m_config.characterTag = Upper(tag);
        m_config.randomSeed = seed;
        const WindowId editor = m_sim.desktop.AddWindow(kEditor, "Editor", "EditorWnd");
        m_sim.desktop.SetForeground(editor);
    }
    ~CharacterRun() {
        if (m_app)
            Finish();
    }

    bool Start() {
        m_app = std::make_unique<CMascotApp>(m_sim.ports, m_config);
        m_app->SetTraceObserver([this](const MascotEvent& event) { events.push_back(event); });
        return m_app->InitInstance();
    }
    // Closes the mascot as the user would; the settings are written on the way out.
    void Finish() {
        SimWindow* window = Window();
        if (window && !window->IsDestroyed()) {
            window->PostClose();
            m_sim.desktop.RunFor(1);
        }
        m_app->DeleteMainWindow();
        m_app->ExitInstance();
        m_app.reset();
    }
    void RunUntil(uint64_t ms) { m_sim.desktop.RunUntil(ms); }
    // A left press and release at `point` of the mascot window, at `at` ms.
    void ClickAt(uint64_t at, Point point) {
        m_sim.desktop.ScheduleAt(at, [this, point] {
            if (SimWindow* window = Window(); window && window->IsVisible()) {
                m_sim.desktop.LeftPress(window->Id(), point);
                m_sim.desktop.LeftRelease(window->Id(), point);
            }
        });
    }

    std::vector<MascotEvent> Of(const std::string& ev) const {
        std::vector<MascotEvent> out;
        std::copy_if(events.begin(), events.end(), std::back_inserter(out),
                     [&](const MascotEvent& event) { return event.ev == ev; });
        return out;
    }
    // The value that ReadSetting found for `key`, the first time it read it.
    std::optional<int64_t> Setting(const std::string& key) const {
        for (const MascotEvent& event : Of("setting"))
            if (std::get<std::string>(event.fields[0].value) == key)
                return event.IntField("value");
        return std::nullopt;
    }
    std::set<int64_t> PatternsReached() const {
        std::set<int64_t> reached;
        for (const MascotEvent& event : Of("pattern"))
            reached.insert(*event.IntField("index"));
        return reached;
    }
    std::vector<SimEvent> Shows() { return m_sim.desktop.Log().Of(SimEvent::Kind::Show); }

    std::vector<MascotEvent> events;

private:
    SimWindow* Window() {
        CMainFrame* frame = m_app ? m_app->MainWindow() : nullptr;
        return frame ? static_cast<SimWindow*>(frame->GetWindow()) : nullptr;
    }

    SimPlatform m_sim;
    AppConfig m_config;
    std::unique_ptr<CMascotApp> m_app;
};

TEST(CharactersTest, TogetherTheyUseEveryInstruction) {
    std::set<uint8_t> used;
    for (const char* tag : {"demo", "neko", "suzume"}) {
        const std::vector<uint8_t> bytes = Container(tag);
        ASSERT_FALSE(bytes.empty()) << tag;
        const MascotData data(bytes);
        for (const auto& pattern : PatternExtents(data)) {
            ASSERT_TRUE(pattern) << tag;
            for (const DecodedInstruction& instruction : DecodeAll(*pattern, data.Version().value_or(0)))
                if (instruction.status == DecodeStatus::Instruction)
                    used.insert(instruction.opcode);
        }
    }
    std::vector<std::string> missing;
    for (uint8_t opcode = 1; opcode <= 31; ++opcode)
        if (!used.contains(opcode))
            missing.emplace_back(kInstructions[opcode].mnemonic);
    EXPECT_THAT(missing, IsEmpty());
}

class EachCharacterTest : public ::testing::TestWithParam<const char*> {};

TEST_P(EachCharacterTest, LoadsWithoutAQuestionAndTheCheckerFindsNothing) {
    const std::vector<uint8_t> bytes = Container(GetParam());
    EXPECT_EQ(ValidateDataFile(bytes).verdict, FileVerdict::Ok);
    const MascotData data(bytes);
    Findings findings;
    CheckContainerStructure(data, findings);
    CheckContainerCode(data, findings);
    for (const Finding& finding : findings)
        ADD_FAILURE() << finding.ToString();
}

INSTANTIATE_TEST_SUITE_P(Packed, EachCharacterTest, ::testing::Values("demo", "neko", "suzume"));

struct RandomClicks {
    const char* tag;
    Point inside;  // a point inside the character's shape in every pose
    size_t patterns;
};

class RandomClicksTest : public ::testing::TestWithParam<RandomClicks> {};

// The program directory holds the sounds as the build delivers them (one scrambled) and sound is
// switched on, so every sound that is asked for must load and play.
TEST_P(RandomClicksTest, TenMinutesReachEveryPatternWithNoStallButAPerch) {
    const RandomClicks& c = GetParam();
    test::TempDir dir;
    for (const auto& entry : std::filesystem::directory_iterator(MASCOT_CONTENT_DIR))
        std::filesystem::copy_file(entry.path(), dir.Path() / entry.path().filename());
    dir.Write("savedata.dat", "[Mascot-" + Upper(c.tag) + "]\r\nUseSound=1\r\n");
    CharacterRun run(dir.Dir(), c.tag, 7);
    ASSERT_TRUE(run.Start());
    std::mt19937 random(2024);
    std::uniform_int_distribution<uint64_t> gap(800, 12000);
    for (uint64_t at = gap(random); at < kTenMinutes; at += gap(random))
        run.ClickAt(at, c.inside);
    run.RunUntil(kTenMinutes);

    std::set<int64_t> all;
    for (size_t i = 0; i < c.patterns; ++i)
        all.insert(static_cast<int64_t>(i));
    EXPECT_EQ(run.PatternsReached(), all);
    EXPECT_FALSE(run.Of("click").empty());
    for (const MascotEvent& halt : run.Of("halt"))
        EXPECT_EQ(std::get<std::string>(halt.fields[0].value), "setposition");
    const std::vector<MascotEvent> sounds = run.Of("sound");
    EXPECT_FALSE(sounds.empty());
    for (const MascotEvent& sound : sounds)
        EXPECT_EQ(sound.IntField("played"), 1) << std::get<std::string>(sound.fields[0].value);
}

INSTANTIATE_TEST_SUITE_P(Packed, RandomClicksTest,
                         ::testing::Values(RandomClicks{"neko", Point{100, 85}, 3},
                                           RandomClicks{"suzume", Point{40, 50}, 3}),
                         [](const auto& info) { return std::string(info.param.tag); });

// The cat and the sparrow installed in one directory: each reads its own keys, writes its own
// section on exit and leaves the other's alone, and starts again from its own saved values.
TEST(CharactersShareSettingsTest, EachKeepsToItsOwnSection) {
    test::TempDir dir;
    dir.Write("savedata.dat", "[Mascot-NEKO]\r\nNap=2\r\n[Mascot-SUZUME]\r\nPerch=40\r\nPattern=3\r\n");
    int64_t catChoice = 0;
    {
        CharacterRun cat(dir.Dir(), "neko", 1);
        ASSERT_TRUE(cat.Start());
        cat.RunUntil(40000);
        EXPECT_EQ(cat.Setting("Nap"), 2);
        EXPECT_NE(cat.PatternsReached(), std::set<int64_t>{0}) << "two rests, and it is up to something else";
        catChoice = *cat.Of("pattern").back().IntField("choice");
        ASSERT_FALSE(cat.Shows().empty());
        EXPECT_EQ(cat.Shows()[0].a, 200 + (700 - 128) * 70 / 100) << "its own default position";
    }
    {
        CharacterRun bird(dir.Dir(), "suzume", 2);
        ASSERT_TRUE(bird.Start());
        bird.RunUntil(5000);
        EXPECT_EQ(bird.Setting("Perch"), 40);
        ASSERT_EQ(bird.Of("position").size(), 1u);
        EXPECT_EQ(bird.Of("position")[0].IntField("value"), 40);
    }
    const std::string text = dir.Read("savedata.dat");
    const std::map<std::pair<std::string, std::string>, std::string> expected = {
        {{"Mascot-NEKO", "Nap"}, "2"},
        {{"Mascot-NEKO", "Position"}, "70"},
        {{"Mascot-NEKO", "Pattern"}, std::to_string(catChoice)},
        {{"Mascot-SUZUME", "Perch"}, "40"},
        {{"Mascot-SUZUME", "Position"}, "40"},
        {{"Mascot-SUZUME", "Pattern"}, "3"},
    };
    for (const auto& [where, value] : expected)
        EXPECT_EQ(ProfileLookup(text, where.first, where.second), value)
            << where.first << " " << where.second << "\n"
            << text;

    CharacterRun again(dir.Dir(), "neko", 3);
    ASSERT_TRUE(again.Start());
    again.RunUntil(500);
    ASSERT_FALSE(again.Of("pattern").empty());
    EXPECT_EQ(again.Of("pattern")[0].IntField("choice"), catChoice) << "the pattern it was closed in";
    ASSERT_FALSE(again.Shows().empty());
    EXPECT_EQ(again.Shows()[0].a, 200 + (700 - 128) * 70 / 100) << "not the sparrow's position";
}

}  // namespace
}  // namespace mascot
