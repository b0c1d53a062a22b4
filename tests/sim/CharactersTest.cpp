// The characters the build packs, as a user gets them: between them they use every instruction
// of the byte code, the checker finds nothing in any of them, ten minutes of a restless user
// take each through all its moods without a stall, without launching anything and without
// changing the user's choice of pattern, and two of them in one directory share the settings
// file, each in its own section. What a user saw go wrong once is kept here too: the sparrow's
// trip to its favourite spot, the cat's nap, the clock's hours and the two default positions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/MascotApp.h"
#include "app/MascotTrace.h"
#include "data/ProfileText.h"
#include "data/ContainerCheck.h"
#include "data/ContainerValidation.h"
#include "data/MascotData.h"
#include "backends/sim/SimPlatform.h"
#include "backends/sim/SimWindow.h"
#include "placement/Placement.h"
#include "script/ContainerCodeCheck.h"
#include "script/InstructionDecoder.h"
#include "support/Sjis.h"
#include "support/TempDir.h"
#include "ui/ContextMenu.h"

namespace mascot {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr uint64_t kTenMinutes = 10 * 60 * 1000;
const Rect kEditor{200, 300, 900, 800};

// Points inside each character's shape in every pose, where a user clicks it.
constexpr Point kCatInside{100, 85};
constexpr Point kSparrowInside{40, 50};

// Frames that show a mood: the cat lying awake, napping and telling the time; the sparrow
// resting, singing and fluffed up.
constexpr int64_t kCatLying = 0, kCatMeowing = 5, kCatNapping = 6, kCatSitting = 9;
constexpr int64_t kSparrowResting = 0, kSparrowEyesShut = 2, kSparrowSinging = 7, kSparrowFluffed = 8;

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

std::optional<std::string> Saved(const test::TempDir& dir, const std::string& tag, const std::string& key) {
    return ProfileLookup(dir.Read("savedata.dat"), "Mascot-" + Upper(tag), key);
}

// One character's program on its own simulated desktop (an editor in front), in a program
// directory that another run may share. What the mascot window does is kept in `events`, with
// the virtual time of each in `times`.
class CharacterRun {
public:
    CharacterRun(const std::string& dir, const std::string& tag, uint32_t seed, const Rect& editor = kEditor)
        : m_sim(dir) {
        m_sim.resources.Add("KQ32", 130, Container(tag));
        m_config.characterTag = Upper(tag);
        m_config.randomSeed = seed;
        const WindowId window = m_sim.desktop.AddWindow(editor, "Editor", "EditorWnd");
        m_sim.desktop.SetForeground(window);
    }
    ~CharacterRun() {
        if (m_app)
            Finish();
    }

    // The local time at the start; the virtual time runs on from it.
    void SetLocalTime(const LocalTime& time) { m_sim.clock.SetLocalTimeBase(time); }

    bool Start() {
        m_app = std::make_unique<CMascotApp>(m_sim.ports, m_config);
        m_app->SetTraceObserver([this](const MascotEvent& event) {
            events.push_back(event);
            times.push_back(m_sim.clock.Elapsed());
        });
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
    uint64_t Now() const { return m_sim.clock.Elapsed(); }
    // Runs until one of `frames` is drawn, at most until `limit`; whether one was.
    bool RunUntilDrawn(const std::set<int64_t>& frames, uint64_t limit) {
        while (Now() < limit) {
            RunUntil(std::min(Now() + 100, limit));
            if (FirstDrawn(frames))
                return true;
        }
        return false;
    }

    // A left press and release at `point` of the mascot window, at `at` ms.
    void ClickAt(uint64_t at, Point point) {
        m_sim.desktop.ScheduleAt(at, [this, point] {
            if (SimWindow* window = Window(); window && window->IsVisible()) {
                m_sim.desktop.LeftPress(window->Id(), point);
                m_sim.desktop.LeftRelease(window->Id(), point);
            }
        });
    }
    // A press at `point`, a move that starts the drag, and the move loop carrying the mascot
    // `dx` pixels along the edge.
    void DragAt(uint64_t at, Point point, int32_t dx) {
        m_sim.desktop.ScheduleAt(at, [this, point, dx] {
            SimWindow* window = Window();
            if (!window || !window->IsVisible() ||
                m_sim.desktop.LeftPress(window->Id(), point) != SimDesktop::Press::Press)
                return;
            m_sim.desktop.ScriptMoveLoop(SimDesktop::MoveLoopScript{200, Point{dx, 0}});
            m_sim.desktop.MouseMove(window->Id(), Point{point.x + (dx > 0 ? 1 : -1), point.y});
            m_sim.desktop.NextMoveScript();
        });
    }
    // A command from the context menu at `at` ms (a pattern: ID_PATTERN_RANDOM + n).
    void CommandAt(uint64_t at, uint32_t id) {
        m_sim.desktop.ScheduleAt(at, [this, id] {
            if (SimWindow* window = Window())
                m_sim.desktop.PostCommand(window->Id(), id);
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
    std::vector<int64_t> Positions() const {
        std::vector<int64_t> out;
        for (const MascotEvent& event : Of("position"))
            out.push_back(*event.IntField("value"));
        return out;
    }
    std::set<int64_t> FramesDrawn() const {
        std::set<int64_t> drawn;
        for (const MascotEvent& event : Of("draw"))
            drawn.insert(*event.IntField("frame"));
        return drawn;
    }
    // When one of `frames` was first drawn at or after `from`.
    std::optional<uint64_t> FirstDrawn(const std::set<int64_t>& frames, uint64_t from = 0) const {
        for (size_t i = 0; i < events.size(); ++i)
            if (times[i] >= from && events[i].ev == "draw" && frames.contains(*events[i].IntField("frame")))
                return times[i];
        return std::nullopt;
    }
    // The halt reasons from `from` on.
    std::vector<std::string> HaltsFrom(uint64_t from) const {
        std::vector<std::string> out;
        for (size_t i = 0; i < events.size(); ++i)
            if (times[i] >= from && events[i].ev == "halt")
                out.push_back(std::get<std::string>(events[i].fields[0].value));
        return out;
    }
    std::optional<int64_t> LastFrame() const {
        const std::vector<MascotEvent> draws = Of("draw");
        return draws.empty() ? std::nullopt : draws.back().IntField("frame");
    }
    // The texts of the first run that drew any, joined, in UTF-8.
    std::string FirstTexts() const {
        std::string joined;
        std::optional<uint64_t> at;
        for (size_t i = 0; i < events.size(); ++i) {
            if (events[i].ev != "text" || (at && times[i] != *at))
                continue;
            at = times[i];
            joined += std::get<std::string>(events[i].fields[2].value);
        }
        return test::SjisToUtf8(joined);
    }
    std::vector<SimEvent> Shows() { return m_sim.desktop.Log().Of(SimEvent::Kind::Show); }
    const std::vector<std::string>& Launched() const { return m_sim.launcher.Launched(); }

    std::vector<MascotEvent> events;
    std::vector<uint64_t> times;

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

struct RestlessUser {
    const char* tag;
    int choice;  // the user's choice of pattern: 0 random, n pattern n
    Point inside;
    std::set<int64_t> moods;  // a frame of each mood
};

void PrintTo(const RestlessUser& c, std::ostream* out) { *out << c.tag << " choice " << c.choice; }

class RestlessUserTest : public ::testing::TestWithParam<RestlessUser> {};

// Started in each pattern a user can choose, ten minutes of clicks, bursts of clicks and drags
// (a drag starts with a press, which runs the click handler like a click). The character goes
// through every mood by itself, and the program's choice of pattern stays the user's, so that
// is what it saves. The program directory holds the sounds as the build delivers them (one
// scrambled) and sound is switched on, so every sound that is asked for must load and play. No
// press starts another program, and a pattern stops only where the character moved itself.
TEST_P(RestlessUserTest, TenMinutesReachEveryMoodAndKeepTheUsersChoice) {
    const RestlessUser& c = GetParam();
    test::TempDir dir;
    for (const auto& entry : std::filesystem::directory_iterator(MASCOT_CONTENT_DIR))
        std::filesystem::copy_file(entry.path(), dir.Path() / entry.path().filename());
    dir.Write("savedata.dat",
              "[Mascot-" + Upper(c.tag) + "]\r\nUseSound=1\r\nPattern=" + std::to_string(c.choice) + "\r\n");
    CharacterRun run(dir.Dir(), c.tag, 7 + static_cast<uint32_t>(c.choice));
    ASSERT_TRUE(run.Start());
    std::mt19937 random(2024 + static_cast<uint32_t>(c.choice));
    std::uniform_int_distribution<uint64_t> gap(800, 12000);
    std::uniform_int_distribution<int> action(0, 9);
    std::uniform_int_distribution<int32_t> travel(-60, 60);
    for (uint64_t at = gap(random); at < kTenMinutes; at += gap(random)) {
        switch (action(random)) {
            case 0:
                for (int i = 0; i < 4; ++i, at += 900)  // clicks faster than a rest
                    run.ClickAt(at, c.inside);
                break;
            case 1:
                run.DragAt(at, c.inside, travel(random));
                break;
            default:
                run.ClickAt(at, c.inside);
                break;
        }
    }
    run.RunUntil(kTenMinutes);

    for (int64_t mood : c.moods)
        EXPECT_TRUE(run.FramesDrawn().contains(mood)) << "never drew frame " << mood;
    const std::vector<MascotEvent> patterns = run.Of("pattern");
    ASSERT_FALSE(patterns.empty());
    EXPECT_EQ(patterns.size(), 1u) << "a pattern change after the start";
    EXPECT_EQ(patterns[0].IntField("choice"), c.choice);
    EXPECT_FALSE(run.Of("click").empty());
    EXPECT_THAT(run.Of("launch"), IsEmpty());
    EXPECT_THAT(run.Launched(), IsEmpty());
    for (const std::string& halt : run.HaltsFrom(0))
        EXPECT_EQ(halt, "setposition");
    const std::vector<MascotEvent> sounds = run.Of("sound");
    EXPECT_FALSE(sounds.empty());
    for (const MascotEvent& sound : sounds)
        EXPECT_EQ(sound.IntField("played"), 1) << std::get<std::string>(sound.fields[0].value);
    run.Finish();
    EXPECT_EQ(Saved(dir, c.tag, "Pattern"), std::to_string(c.choice));
}

const std::set<int64_t> kCatMoods{kCatLying, kCatNapping, kCatSitting};
const std::set<int64_t> kSparrowMoods{kSparrowResting, kSparrowSinging, kSparrowFluffed};

INSTANTIATE_TEST_SUITE_P(Packed, RestlessUserTest,
                         ::testing::Values(RestlessUser{"neko", 0, kCatInside, kCatMoods},
                                           RestlessUser{"neko", 1, kCatInside, kCatMoods},
                                           RestlessUser{"neko", 2, kCatInside, kCatMoods},
                                           RestlessUser{"neko", 3, kCatInside, kCatMoods},
                                           RestlessUser{"suzume", 0, kSparrowInside, kSparrowMoods},
                                           RestlessUser{"suzume", 1, kSparrowInside, kSparrowMoods},
                                           RestlessUser{"suzume", 2, kSparrowInside, kSparrowMoods},
                                           RestlessUser{"suzume", 3, kSparrowInside, kSparrowMoods}),
                         [](const auto& info) {
                             return std::string(info.param.tag) + "_choice" + std::to_string(info.param.choice);
                         });

// --- チュン and its favourite spot --------------------------------------------------------------

// Four clicks within one rest, from `from` on: too many, and it flies off to its spot.
void ClickFourTimes(CharacterRun& run, uint64_t from) {
    for (uint64_t i = 0; i < 4; ++i)
        run.ClickAt(from + i * 1000, kSparrowInside);
}

// Whether the sparrow lives on by itself: it blinks (its eyes shut) between `from` and `until`
// without a click, and nothing stops its pattern.
void ExpectAlive(CharacterRun& run, uint64_t from, uint64_t until) {
    run.RunUntil(until);
    EXPECT_TRUE(run.FirstDrawn({kSparrowEyesShut}, from)) << "no blink after " << from << " ms";
    EXPECT_THAT(run.HaltsFrom(from), IsEmpty());
}

// The user put the sparrow at 60 % (or dragged it on from there); four clicks send it to its
// spot, and a click there sends it back where it was, not where the file or its spot says. Closed
// there, it starts again at the user's place with the user's choice, and lives on by itself.
TEST(SparrowTest, LeavingItsSpotItGoesBackWhereTheUserPutIt) {
    for (const int32_t drag : {0, -150}) {
        SCOPED_TRACE(drag);
        test::TempDir dir;
        dir.Write("savedata.dat", "[Mascot-SUZUME]\r\nPosition=60\r\nPerch=20\r\n");
        int64_t home = 60;
        {
            CharacterRun run(dir.Dir(), "suzume", 5);
            ASSERT_TRUE(run.Start());
            if (drag != 0)
                run.DragAt(1000, kSparrowInside, drag);
            ClickFourTimes(run, 12000);  // after a quiet rest: the drag's press was a click too
            run.ClickAt(20000, kSparrowInside);  // at its spot
            run.RunUntil(23000);
            const std::vector<int64_t> positions = run.Positions();
            ASSERT_EQ(positions.size(), 2u);
            EXPECT_EQ(positions[0], 20) << "its spot";
            if (drag == 0) {
                EXPECT_EQ(positions[1], 60);
            } else {
                EXPECT_LT(positions[1], 60) << "the place the user dragged it to";
            }
            home = positions[1];
            EXPECT_EQ(run.LastFrame(), kSparrowEyesShut) << "it rests there after the trip";
            run.ClickAt(24000, kSparrowInside);  // wakes it
            ExpectAlive(run, 24000, 40000);
        }
        EXPECT_EQ(Saved(dir, "suzume", "Position"), std::to_string(home));
        EXPECT_EQ(Saved(dir, "suzume", "Pattern"), "1");

        CharacterRun again(dir.Dir(), "suzume", 6);
        ASSERT_TRUE(again.Start());
        ExpectAlive(again, 0, 12000);
        ASSERT_FALSE(again.Shows().empty());
        EXPECT_EQ(again.Shows()[0].a, PlacementX(kEditor.left, kEditor.right, 72, static_cast<int32_t>(home)));
    }
}

// Closed while it sits at its spot, or while it rests where it came back to: the next start
// keeps the user's choice of pattern and is a lively one, not a bird that stands still until
// it is clicked.
TEST(SparrowTest, ClosedAfterItsTripItStartsAgainAsTheUserChose) {
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "closed where it came back to" : "closed at its spot");
        test::TempDir dir;
        dir.Write("savedata.dat", "[Mascot-SUZUME]\r\nPosition=60\r\nPattern=2\r\n");
        {
            CharacterRun run(dir.Dir(), "suzume", 5);
            ASSERT_TRUE(run.Start());
            run.RunUntil(15000);  // the song is over, it rests
            ClickFourTimes(run, 15000);
            if (back)
                run.ClickAt(23000, kSparrowInside);
            run.RunUntil(26000);
            ASSERT_EQ(run.Positions().size(), back ? 2u : 1u);
            EXPECT_EQ(run.HaltsFrom(0).size(), back ? 2u : 1u);
        }
        EXPECT_EQ(Saved(dir, "suzume", "Pattern"), "2");
        // Closed at its spot, the program saves the spot as the position: the character cannot
        // fly back by itself, since the pattern stops at SetPosition until a click.
        if (back) {
            EXPECT_EQ(Saved(dir, "suzume", "Position"), "60");
        }

        CharacterRun again(dir.Dir(), "suzume", 6);
        ASSERT_TRUE(again.Start());
        again.RunUntil(3000);
        EXPECT_TRUE(again.FirstDrawn({kSparrowSinging})) << "it starts with the user's song";
        ExpectAlive(again, 3000, 30000);
    }
}

// Started in おきにいり (a choice the user made in the menu and closed with), it fluffs up a
// moment where it is and goes on as のんびり within a few seconds; it neither flies off nor
// stands still. Chosen from the menu while it runs, おきにいり sends it to its spot and a click
// brings it back.
TEST(SparrowTest, StartedInItsSpotMoodItGoesOnByItself) {
    test::TempDir dir;
    dir.Write("savedata.dat", "[Mascot-SUZUME]\r\nPosition=60\r\nPattern=3\r\nPerch=20\r\n");
    {
        CharacterRun run(dir.Dir(), "suzume", 3);
        ASSERT_TRUE(run.Start());
        run.RunUntil(60000);
        EXPECT_EQ(run.FirstDrawn({kSparrowFluffed}), 0u);
        const std::optional<uint64_t> resting = run.FirstDrawn({kSparrowResting});
        ASSERT_TRUE(resting);
        EXPECT_LE(*resting, 5000u);
        EXPECT_TRUE(run.FirstDrawn({kSparrowEyesShut}, *resting)) << "it blinks as のんびり";
        EXPECT_THAT(run.Positions(), IsEmpty());
        EXPECT_THAT(run.HaltsFrom(0), IsEmpty());

        run.CommandAt(61000, ID_PATTERN_FIRST + 2);
        run.ClickAt(66000, kSparrowInside);
        run.RunUntil(70000);
        EXPECT_THAT(run.Positions(), ElementsAre(20, 60));
    }
    EXPECT_EQ(Saved(dir, "suzume", "Pattern"), "3");
    EXPECT_EQ(Saved(dir, "suzume", "Position"), "60");
}

// --- こむぎ's nap and its clock --------------------------------------------------------------

// With Nap=1 it dozes off after its first rest. Closed in its sleep, the program saves the
// user's choice (random or ごろごろ), not the nap.
TEST(CatTest, ANapLeavesTheUsersChoiceAsItWas) {
    for (const int choice : {0, 1}) {
        for (const uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << "choice " << choice << " seed " << seed);
            test::TempDir dir;
            dir.Write("savedata.dat", "[Mascot-NEKO]\r\nNap=1\r\nPattern=" + std::to_string(choice) + "\r\n");
            {
                CharacterRun run(dir.Dir(), "neko", seed);
                ASSERT_TRUE(run.Start());
                ASSERT_TRUE(run.RunUntilDrawn({kCatNapping}, 200000)) << "it never napped";
                run.RunUntil(run.Now() + 2000);
                EXPECT_THAT(std::set<int64_t>({6, 7, 8}), ::testing::Contains(*run.LastFrame()))
                    << "asleep when it is closed";
                ASSERT_EQ(run.Of("pattern").size(), 1u);
            }
            EXPECT_EQ(Saved(dir, "neko", "Pattern"), std::to_string(choice));
        }
    }
}

// Started in おひるね, it wakes by itself within about half a minute (a short nap, and perhaps
// a dream at its end), without a click.
TEST(CatTest, StartedAsleepItWakesSoon) {
    for (const uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        test::TempDir dir;
        dir.Write("savedata.dat", "[Mascot-NEKO]\r\nPattern=2\r\n");
        CharacterRun run(dir.Dir(), "neko", seed);
        ASSERT_TRUE(run.Start());
        run.RunUntil(40000);
        EXPECT_EQ(run.FirstDrawn({kCatNapping}), 0u);
        const std::optional<uint64_t> awake = run.FirstDrawn({kCatLying, kCatMeowing, kCatSitting});
        ASSERT_TRUE(awake) << "still asleep after 40 s";
        EXPECT_LE(*awake, 33000u);
    }
}

struct ClockReading {
    uint16_t hour;
    uint16_t minute;
    const char* text;
};

void PrintTo(const ClockReading& c, std::ostream* out) { *out << c.hour << ":" << c.minute; }

class CatClockTest : public ::testing::TestWithParam<ClockReading> {};

// The twelve-hour clock of Japanese clocks: ごぜん0時 after midnight, ごご0時 after noon, and the
// minutes in two digits.
TEST_P(CatClockTest, TellsTheTimeAsJapaneseClocksDo) {
    const ClockReading& c = GetParam();
    test::TempDir dir;
    dir.Write("savedata.dat", "[Mascot-NEKO]\r\nPattern=3\r\n");
    CharacterRun run(dir.Dir(), "neko", 1);
    run.SetLocalTime(LocalTime{2026, 1, 4, 1, c.hour, c.minute, 10, 0});
    ASSERT_TRUE(run.Start());
    run.RunUntil(500);
    EXPECT_EQ(run.FirstTexts(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Hours, CatClockTest,
                         ::testing::Values(ClockReading{0, 40, "ごぜん0時40分"}, ClockReading{0, 0, "ごぜん0時00分"},
                                           ClockReading{1, 5, "ごぜん1時05分"}, ClockReading{9, 59, "ごぜん9時59分"},
                                           ClockReading{11, 40, "ごぜん11時40分"},
                                           ClockReading{12, 40, "ごご0時40分"}, ClockReading{13, 40, "ごご1時40分"},
                                           ClockReading{22, 10, "ごご10時10分"},
                                           ClockReading{23, 40, "ごご11時40分"}));

// --- The two on one window --------------------------------------------------------------------

// Started with their default positions on the same window, the cat and the sparrow sit apart on
// windows of ordinary widths, with room between them; the sparrow's favourite spot is clear of
// the cat too.
TEST(CharactersTogetherTest, TheirDefaultPositionsKeepThemApart) {
    constexpr int32_t kCatWidth = 128, kSparrowWidth = 72, kRoom = 16;
    for (const int32_t width : {600, 800, 1024, 1200, 1920, 2560}) {
        SCOPED_TRACE(width);
        const Rect editor{100, 300, 100 + width, 800};
        test::TempDir dir;
        int32_t cat = 0, sparrow = 0, spot = 0;
        {
            CharacterRun run(dir.Dir(), "neko", 1, editor);
            ASSERT_TRUE(run.Start());
            run.RunUntil(500);
            ASSERT_FALSE(run.Shows().empty());
            cat = run.Shows()[0].a;
        }
        {
            CharacterRun run(dir.Dir(), "suzume", 1, editor);
            ASSERT_TRUE(run.Start());
            ClickFourTimes(run, 1000);
            run.RunUntil(6000);
            ASSERT_FALSE(run.Shows().empty());
            sparrow = run.Shows()[0].a;
            ASSERT_EQ(run.Positions().size(), 1u);
            spot = PlacementX(editor.left, editor.right, kSparrowWidth, static_cast<int32_t>(run.Positions()[0]));
        }
        EXPECT_GE(sparrow, cat + kCatWidth + kRoom) << "the sparrow right of the cat";
        EXPECT_LE(spot + kSparrowWidth + kRoom, cat) << "its spot left of the cat";
    }
}

// The cat and the sparrow installed in one directory: each reads its own keys, writes its own
// section on exit and leaves the other's alone, and starts again from its own saved values.
TEST(CharactersShareSettingsTest, EachKeepsToItsOwnSection) {
    test::TempDir dir;
    dir.Write("savedata.dat", "[Mascot-NEKO]\r\nNap=2\r\n[Mascot-SUZUME]\r\nPerch=40\r\nPattern=3\r\n");
    {
        CharacterRun cat(dir.Dir(), "neko", 1);
        ASSERT_TRUE(cat.Start());
        ASSERT_TRUE(cat.RunUntilDrawn({kCatNapping, kCatSitting}, 60000)) << "two rests, and it is up to something else";
        EXPECT_EQ(cat.Setting("Nap"), 2);
        ASSERT_FALSE(cat.Shows().empty());
        EXPECT_EQ(cat.Shows()[0].a, 200 + (700 - 128) * 60 / 100) << "its own default position";
    }
    {
        CharacterRun bird(dir.Dir(), "suzume", 2);
        ASSERT_TRUE(bird.Start());
        bird.RunUntil(8000);
        EXPECT_EQ(bird.Setting("Perch"), 40);
        ASSERT_FALSE(bird.Shows().empty());
        EXPECT_EQ(bird.Shows()[0].a, 200 + (700 - 72) * 90 / 100) << "its own default position";
    }
    const std::string text = dir.Read("savedata.dat");
    const std::map<std::pair<std::string, std::string>, std::string> expected = {
        {{"Mascot-NEKO", "Nap"}, "2"},
        {{"Mascot-NEKO", "Position"}, "60"},
        {{"Mascot-NEKO", "Pattern"}, "1"},
        {{"Mascot-SUZUME", "Perch"}, "40"},
        {{"Mascot-SUZUME", "Position"}, "90"},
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
    EXPECT_EQ(again.Of("pattern")[0].IntField("choice"), 1) << "the pattern it was closed in";
    ASSERT_FALSE(again.Shows().empty());
    EXPECT_EQ(again.Shows()[0].a, 200 + (700 - 128) * 60 / 100) << "not the sparrow's position";
}

}  // namespace
}  // namespace mascot
