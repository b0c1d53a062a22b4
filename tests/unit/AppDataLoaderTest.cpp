/*
 * Tests the application's data loader and the plain data layer beneath it, using fakes for the
 * message box and file dialog, the file system and resource lookup. The fixture builds the
 * AppDataLoader on the first call to Loader(), so each test first sets the fakes and the data file
 * state it needs. Every fake records what reached it: shown messages, dialog requests, read paths
 * and resource queries. The hooks append "stop timer" and "loaded ..." lines to events, so tests
 * compare the whole course of a load in order. Most tests loop over tables of sample containers,
 * each broken in one chosen place.
 */
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "app/AppDataLoader.h"
#include "data/DataLoader.h"
#include "ports/FileSystem.h"
#include "ports/Resources.h"
#include "ports/Ui.h"
#include "support/DataFixtures.h"
#include "ui/Texts.h"

namespace mascot {
namespace {

using Bytes = std::vector<uint8_t>;

// One message box call as FakeUi received it.
struct ShownMessage {
    std::string text;
    std::string caption;
    MessageBoxButtons buttons;
    MessageBoxIcon icon;
};

// OK-only boxes always answer Ok without touching answers; every other box takes the next queued
// answer.
class FakeUi final : public Ui {
public:
    MessageBoxResult MessageBox(const std::string& text, const std::string& caption,
                                MessageBoxButtons buttons, MessageBoxIcon icon) override {
        // Recorded before answering, so OK boxes are counted too.
        shown.push_back({text, caption, buttons, icon});
        if (buttons == MessageBoxButtons::Ok)
            return MessageBoxResult::Ok;
        // An empty queue answers No, so a question the test did not expect is declined.
        const MessageBoxResult answer = answers.empty() ? MessageBoxResult::No : answers.front();
        if (!answers.empty())
            answers.pop_front();
        return answer;
    }
    int RunDialog(DialogModel&) override { return 0; }
    // The front pick is returned without being removed, so every call gets the same answer until
    // the test replaces picks; nullopt stands for a cancelled dialog.
    std::optional<std::string> ChooseOpenFile(const OpenFileRequest& request) override {
        requests.push_back(request);
        return picks.empty() ? std::nullopt : picks.front();
    }

    // The texts shown so far, in order.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const ShownMessage& m : shown)
            texts.push_back(m.text);
        return texts;
    }

    // Every message box, oldest first; tests clear it between cases.
    std::vector<ShownMessage> shown;
    std::deque<MessageBoxResult> answers;
    std::vector<OpenFileRequest> requests;
    // Answers for the open-file dialog; empty means cancel.
    std::deque<std::optional<std::string>> picks;
};

// Serves only whole-file reads from the map; range reads, sizes and updates all fail.
class FakeFiles final : public FileSystem {
public:
    std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) override {
        // Logged even when the path is absent, so tests see the order of attempts, such as
        // "xxx.xx" before "picked.kq".
        reads.push_back(path);
        const auto it = files.find(path);
        return it == files.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<std::vector<uint8_t>> ReadRange(const std::string&, uint64_t, uint32_t) override {
        return {};
    }
    std::optional<uint64_t> FileSize(const std::string&) override { return {}; }
    bool UpdateFile(const std::string&, const Edit&) override { return false; }

    // Keyed by exact path; an empty vector is a file that exists but holds no bytes, unlike a
    // missing key.
    std::map<std::string, Bytes> files;
    std::vector<std::string> reads;
};

// Answers every query with the same blob whatever the type and id, and logs each query as
// "type/id".
class FakeResources final : public Resources {
public:
    std::optional<std::span<const uint8_t>> Find(const std::string& type, uint16_t id) override {
        asked.push_back(type + "/" + std::to_string(id));
        if (!blob)
            return std::nullopt;
        // The span points into blob's own storage, so tests can compare data pointers to prove the
        // loader uses it in place.
        return std::span<const uint8_t>(*blob);
    }
    std::optional<Bytes> blob;
    std::vector<std::string> asked;
};

// The caption handed to the loader; every message box must carry it.
const std::string kCaption = "Mascot";
// Expected texts: per the cases below, M1 for an unreadable file, M2 for an empty or cut one, M3
// for a foreign or one-byte file, M4 for versions above 303, Q for the yes/no question.
const std::string M1(texts::kMsgCannotRead);
const std::string M2(texts::kMsgCorrupted);
const std::string M3(texts::kMsgOldVersion);
const std::string M4(texts::kMsgProgramTooOld);
const std::string Q(texts::kMsgMayBeCorrupted);

class AppDataLoaderTest : public testing::Test {
protected:
    // The title starts as "display name" so tests can tell when a failed load leaves it alone.
    AppDataLoaderTest() {
        hooks.stopScriptTimer = [this] { events.push_back("stop timer"); };
        hooks.dataLoaded = [this](DataSourceKind kind) {
            events.push_back(kind == DataSourceKind::File ? "loaded file" : "loaded embedded");
        };
        state.m_strTitle = "display name";
    }
    AppDataLoader& Loader() {
        if (!loader)
            loader.emplace(ui, files, resources, state, kCaption, hooks);
        return *loader;
    }

    FakeUi ui;
    FakeFiles files;
    FakeResources resources;
    DataFileState state;
    DataLoaderHooks hooks;
    std::vector<std::string> events;
    // Empty until Loader() is first called.
    std::optional<AppDataLoader> loader;
};

Bytes Sample(uint16_t version) {
    return test::SampleContainer(version).bytes;
}

// Version 302 unless told.
Bytes WithTitle(const std::string& title, uint16_t version = 302) {
    return test::SampleWriter(version).SetTitle(title).Build().bytes;
}

// Each bad file gets its one message, captioned with the application title, OK button and
// exclamation icon; the container loaded before stays in place.
TEST_F(AppDataLoaderTest, RejectedFilesShowTheirMessageAndKeepTheOldData) {
    // Only the field at offset 8 is wrong; the checksums are rewritten to agree, so the file fails
    // on the table running past the end, not on a checksum.
    BuiltContainer unusable = test::SampleContainer();
    unusable.PutU32(8, 0xFFFFFFF0).RewriteChecksums();
    // Version 300 sample; its first 36 bytes make the header-only case.
    const Bytes plain = Sample(300);
    struct Case {
        const char* what;
        std::optional<Bytes> file;
        std::string message;
    };
    const Case cases[] = {
        {"unreadable", std::nullopt, M1},
        {"empty", Bytes{}, M2},
        {"a bitmap", Bytes{'B', 'M', 0x36, 0, 0, 0}, M3},
        {"one byte", Bytes{'K'}, M3},
        {"no version word", Bytes{'K', 'Q', 1}, M2},
        {"version 304 with correct checksums", Sample(304), M4},
        {"version 65535", Sample(65535), M4},
        {"version 302, table past the end", unusable.bytes, M2},
        {"version 300, header only", Bytes(plain.begin(), plain.begin() + 36), M2},
    };
    // A good file goes in first, so each rejection can be checked against the data it must not
    // replace.
    files.files["good.kq"] = WithTitle("first");
    ASSERT_TRUE(Loader().LoadDataFile("good.kq"));
    // An unchanged pointer later shows the container was neither replaced nor reloaded.
    const uint8_t* before = Loader().Data().Bytes().data();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case without bytes removes the file, so ReadFile returns nothing and M1 is expected.
        if (c.file)
            files.files["bad.kq"] = *c.file;
        else
            files.files.erase("bad.kq");
        // Cleared per case so exactly one message is counted for each file.
        ui.shown.clear();
        EXPECT_FALSE(Loader().LoadDataFile("bad.kq"));
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].text, c.message);
        EXPECT_EQ(ui.shown[0].caption, kCaption);
        EXPECT_EQ(ui.shown[0].buttons, MessageBoxButtons::Ok);
        EXPECT_EQ(ui.shown[0].icon, MessageBoxIcon::Exclamation);
        EXPECT_EQ(Loader().Data().Bytes().data(), before);
        EXPECT_EQ(Loader().Data().Title(), "first");
    }
}

TEST_F(AppDataLoaderTest, QuestionOnlyForVersions301To303WithAFailedTest) {
    struct Case {
        const char* what;
        uint16_t version;
        // Breakages combine: 7 breaks all three checks at once.
        int breakage;  // bit 0 length, bit 1 header checksum, bit 2 table checksum
        bool asks;
    };
    const Case cases[] = {
        {"intact 301", 301, 0, false},
        {"intact 303", 303, 0, false},
        {"length off by one", 303, 1, true},
        {"header checksum", 302, 2, true},
        {"table checksum", 301, 4, true},
        {"all three", 302, 7, true},
        {"version 300, all three broken", 300, 7, false},
        {"version 0, all three broken", 0, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuiltContainer built = test::SampleContainer(c.version);
        // Offset 28 holds the container length; one more than the real size fails the length test.
        if (c.breakage & 1)
            built.PutU32(28, static_cast<uint32_t>(built.bytes.size() + 1));
        if (c.breakage & 2)
            built.BreakHeaderChecksum();
        if (c.breakage & 4)
            built.BreakTableChecksum();
        files.files["x.kq"] = built.bytes;
        ui.shown.clear();
        // Yes is queued for every case; the cases that ask must then load the doubtful file.
        ui.answers = {MessageBoxResult::Yes};
        EXPECT_TRUE(Loader().LoadDataFile("x.kq"));
        if (c.asks) {
            // Asked once, however many tests failed.
            ASSERT_EQ(ui.shown.size(), 1u);  // once, however many tests failed
            EXPECT_EQ(ui.shown[0].text, Q);
            EXPECT_EQ(ui.shown[0].buttons, MessageBoxButtons::YesNo);
            EXPECT_EQ(ui.shown[0].icon, MessageBoxIcon::Exclamation);
            EXPECT_EQ(ui.shown[0].caption, kCaption);
        } else {
            EXPECT_TRUE(ui.shown.empty());
        }
        // Equal size shows the doubtful bytes were taken as built, breakage included.
        EXPECT_EQ(Loader().Data().Bytes().size(), built.bytes.size());  // Yes: used unchanged
    }
}

// No to the question fails without a further message, and keeps the container that was there.
TEST_F(AppDataLoaderTest, NoToTheQuestionKeepsTheOldData) {
    // Each load either succeeds or is refused, one step after another on the same loader.
    files.files["good.kq"] = WithTitle("good");
    BuiltContainer doubtful = test::SampleWriter().SetTitle("doubtful").Build();
    doubtful.BreakTableChecksum();
    files.files["doubtful.kq"] = doubtful.bytes;
    ASSERT_TRUE(Loader().LoadDataFile("good.kq"));
    ui.answers = {MessageBoxResult::No};
    EXPECT_FALSE(Loader().LoadDataFile("doubtful.kq"));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{Q});
    EXPECT_EQ(Loader().Data().Title(), "good");
    // The source still holds its own copy of the good file after the refusal.
    EXPECT_TRUE(Loader().Source().OwnsBytes());
    ui.answers = {MessageBoxResult::Yes};
    EXPECT_TRUE(Loader().LoadDataFile("doubtful.kq"));
    EXPECT_EQ(Loader().Data().Title(), "doubtful");
    // "stop timer" appears for all three loads, the declined one included; "loaded file" only for
    // the two accepted.
    EXPECT_EQ(events, (std::vector<std::string>{"stop timer", "loaded file", "stop timer", "stop timer",
                                                "loaded file"}));
}

// ChooseDataFile fills the open-file request, loads the pick and stores its path and title in the
// state.
TEST_F(AppDataLoaderTest, ChooseDataFileAsksWithTheDialogsSettings) {
    files.files["/data/chara.kq"] = WithTitle("Chara");
    ui.picks = {"/data/chara.kq"};
    EXPECT_TRUE(Loader().ChooseDataFile());
    ASSERT_EQ(ui.requests.size(), 1u);
    const OpenFileRequest& r = ui.requests[0];
    // The dialog title is held in Shift-JIS and compared after conversion.
    EXPECT_EQ(test::SjisToUtf8(r.title), "データファイルの変更");
    EXPECT_EQ(r.filter, "KQ Files (*.kq) | *.kq ||");
    EXPECT_EQ(r.initialName, "*.kq");
    EXPECT_EQ(r.defaultExt, "kq");
    EXPECT_TRUE(r.fileMustExist);
    EXPECT_TRUE(r.hideReadOnly);
    EXPECT_EQ(state.m_strDataFile, "/data/chara.kq");
    EXPECT_EQ(state.m_strTitle, "Chara");
    EXPECT_TRUE(ui.shown.empty());
}

// Cancelling fails without a message; a failed load fails without showing the dialog again;
// neither touches the file name or the title.
TEST_F(AppDataLoaderTest, ChooseDataFileFailures) {
    // A cancelled dialog reads nothing at all.
    ui.picks = {std::nullopt};
    EXPECT_FALSE(Loader().ChooseDataFile());
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_TRUE(files.reads.empty());

    // An empty file gives M2 only, and the count of two requests shows the dialog was not shown
    // again.
    ui.picks = {"empty.kq"};
    files.files["empty.kq"] = {};
    EXPECT_FALSE(Loader().ChooseDataFile());
    EXPECT_EQ(ui.requests.size(), 2u);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{M2});
    // The data file name stays the state's initial "xxx.xx".
    EXPECT_EQ(state.m_strDataFile, "xxx.xx");
    EXPECT_EQ(state.m_strTitle, "display name");
    EXPECT_FALSE(Loader().Source().HasData());
}

// Embedded data is taken without the checks a file gets: version 304, both checksums broken and a
// length of 1 at offset 28 still load.
TEST_F(AppDataLoaderTest, CreationWithEmbeddedData) {
    // Embedded data is not validated: wrong checksums, wrong length, a too new version.
    BuiltContainer built = test::SampleWriter(304).SetTitle("embedded").Build();
    built.BreakHeaderChecksum().BreakTableChecksum().PutU32(28, 1);
    resources.blob = built.bytes;
    EXPECT_TRUE(Loader().LoadForCreation(DataSourceKind::Embedded));
    // The resource is asked for once, as type KQ32, id 130.
    EXPECT_EQ(resources.asked, std::vector<std::string>{"KQ32/130"});
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_TRUE(ui.requests.empty());
    // Same address as the blob: the bytes are used where they lie, not copied.
    EXPECT_EQ(Loader().Data().Bytes().data(), resources.blob->data());  // used in place
    EXPECT_FALSE(Loader().Source().OwnsBytes());
    EXPECT_EQ(state.m_strTitle, "embedded");
    // Only the embedded hook fires; creation does not report a stopped timer.
    EXPECT_EQ(events, std::vector<std::string>{"loaded embedded"});
}

// A missing or too short resource ends creation quietly, before anything reads through it.
TEST_F(AppDataLoaderTest, CreationFailsOnUnusableEmbeddedData) {
    // Missing, empty, a 35-byte header and a file whose last 120 bytes are cut.
    const Bytes sample = Sample(302);
    const std::optional<Bytes> blobs[] = {
        std::nullopt, Bytes{}, Bytes(sample.begin(), sample.begin() + 35),
        Bytes(sample.begin(), sample.end() - 120),  // the table's fixed part is cut
    };
    for (const auto& blob : blobs) {
        SCOPED_TRACE(blob ? blob->size() : -1);
        resources.blob = blob;
        EXPECT_FALSE(Loader().LoadForCreation(DataSourceKind::Embedded));
        EXPECT_FALSE(Loader().Source().HasData());
        EXPECT_TRUE(ui.shown.empty());
        EXPECT_EQ(state.m_strTitle, "display name");
    }
    // No hook fires for any of the failures.
    EXPECT_TRUE(events.empty());
}

// The state's initial name "xxx.xx" is tried first, is absent from the fake, so M1 is shown before
// the dialog.
TEST_F(AppDataLoaderTest, CreationWithADataFile) {
    // The named file fails (M1), the dialog offers another, which loads.
    files.files["picked.kq"] = WithTitle("picked");
    ui.picks = {"picked.kq"};
    EXPECT_TRUE(Loader().LoadForCreation(DataSourceKind::File));
    EXPECT_EQ(files.reads, (std::vector<std::string>{"xxx.xx", "picked.kq"}));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{M1});
    EXPECT_EQ(state.m_strTitle, "picked");
    EXPECT_EQ(state.m_strDataFile, "picked.kq");
    // A file chosen in the dialog marks the data as named.
    EXPECT_EQ(state.m_bDataNamed, 1);
}

// One fixture for all three steps, so the loader and the request count carry over.
TEST_F(AppDataLoaderTest, CreationOrder) {
    // No name known: straight to the dialog, whatever the build embeds.
    state.m_bDataNamed = 0;
    resources.blob = Sample(302);
    ui.picks = {std::nullopt};
    EXPECT_FALSE(Loader().LoadForCreation(DataSourceKind::Embedded));
    EXPECT_EQ(ui.requests.size(), 1u);
    // With no name known, resources are not even queried, though the kind is Embedded.
    EXPECT_TRUE(resources.asked.empty());

    // The named file loads: no dialog; its title is taken.
    state.m_bDataNamed = 1;
    state.m_strDataFile = "named.kq";
    files.files["named.kq"] = WithTitle("named");
    EXPECT_TRUE(Loader().LoadForCreation(DataSourceKind::File));
    // Still one request: the named file loaded without the dialog.
    EXPECT_EQ(ui.requests.size(), 1u);
    EXPECT_EQ(state.m_strTitle, "named");

    // Both the named file and the dialog fail: creation fails.
    state.m_strDataFile = "missing.kq";
    ui.picks = {std::nullopt};
    EXPECT_FALSE(Loader().LoadForCreation(DataSourceKind::File));
    EXPECT_EQ(ui.requests.size(), 2u);
    // The title is still the one from the previous step.
    EXPECT_EQ(state.m_strTitle, "named");
}

// A title without its NUL is not taken; the copy keeps what it had.
TEST_F(AppDataLoaderTest, TitleWithoutNulLeavesTheCopy) {
    // 32 bytes of 'T' fill the title field with no terminator; the load still succeeds.
    files.files["x.kq"] = WithTitle(std::string(32, 'T'));
    ui.picks = {"x.kq"};
    EXPECT_TRUE(Loader().ChooseDataFile());
    EXPECT_EQ(state.m_strTitle, "display name");
}

// The data layer alone: a verdict for every file, no message, and the container replaced only
// on acceptance.
TEST(DataLoaderTest, GivesItsVerdictAndKeepsTheContainerUntilAccepted) {
    // DataLoader alone has no Ui, so each outcome is a verdict rather than a message.
    FakeFiles files;
    FakeResources resources;
    BuiltContainer unusable = test::SampleContainer();
    // Cut 50 bytes into the table.
    unusable.Truncate(unusable.tableOffset + 50);
    files.files = {{"good.kq", WithTitle("good")},
                   {"empty.kq", {}},
                   {"foreign.kq", Bytes{'M', 'Z', 0, 0}},
                   {"new.kq", test::SampleWriter(304).Build().bytes},
                   {"short.kq", unusable.bytes},
                   {"doubtful.kq", test::SampleContainer().BreakTableChecksum().bytes}};
    struct Case {
        const char* path;
        std::optional<FileVerdict> verdict;  // nothing: the file cannot be read
    };
    const Case cases[] = {
        {"missing.kq", std::nullopt},
        {"empty.kq", FileVerdict::Empty},
        {"foreign.kq", FileVerdict::NotContainer},
        {"new.kq", FileVerdict::TooNew},
        {"short.kq", FileVerdict::Unusable},
        {"doubtful.kq", FileVerdict::Doubtful},
        {"good.kq", FileVerdict::Ok},
    };
    // One loader for all cases; good.kq is read last, so AcceptDataFile takes that file.
    DataLoader loader(files, resources);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Reading only judges the file; nothing is taken until AcceptDataFile.
        const auto verdict = loader.ReadDataFile(c.path);
        EXPECT_EQ(verdict.ToOptional(), c.verdict);
        if (!verdict) {
            // Only a file that cannot be read gives an error instead of a verdict.
            EXPECT_EQ(verdict.Error(), DataFileFault::Unreadable);
        }
        // No data even after an Ok verdict, since nothing has been accepted yet.
        EXPECT_FALSE(loader.Source().HasData());
    }
    loader.AcceptDataFile();
    EXPECT_EQ(loader.Data().Title(), "good");
    EXPECT_TRUE(loader.Source().OwnsBytes());
}

// Embedded data is taken in place or turned down with its reason, the container left as it was.
TEST(DataLoaderTest, EmbeddedDataIsTakenOrTurnedDownWithItsReason) {
    FakeFiles files;
    const Bytes sample = Sample(302);
    struct Case {
        const char* name;
        std::optional<Bytes> blob;
        std::optional<EmbeddedDataFault> fault;  // nothing: taken
    };
    const Case cases[] = {
        {"no resource", std::nullopt, EmbeddedDataFault::Missing},
        {"empty resource", Bytes{}, EmbeddedDataFault::Unusable},
        {"header cut", Bytes(sample.begin(), sample.begin() + 35), EmbeddedDataFault::Unusable},
        {"table cut", Bytes(sample.begin(), sample.end() - 120), EmbeddedDataFault::Unusable},
        {"whole", sample, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh resource fake and loader each case, so nothing carries over between cases.
        FakeResources resources;
        resources.blob = c.blob;
        DataLoader loader(files, resources);
        const auto loaded = loader.LoadEmbeddedData();
        EXPECT_EQ(loaded.Ok(), !c.fault);
        if (!loaded) {
            EXPECT_EQ(loaded.Error(), *c.fault);
        }
        EXPECT_EQ(loader.Source().HasData(), !c.fault);
        // Null data on a fault; on success the blob's own storage.
        EXPECT_EQ(loader.Data().Bytes().data(), c.fault ? nullptr : resources.blob->data());
    }
}

}  // namespace
}  // namespace mascot
