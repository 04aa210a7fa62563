// The preference store: values survive a restart, one frame's writes are one file write, an
// unreadable file is kept aside and never lost, and a writer killed at any moment leaves a
// readable file holding the old or the new content.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/json/JsonParse.h"
#include "engine/prefs/PreferenceStore.h"

namespace fs = std::filesystem;
using engine::PreferenceStore;

namespace {

// Binary mode keeps the bytes unchanged for exact comparison. A file that cannot be opened gives
// an empty string.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const fs::path& p, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the content is in the file
    // before the caller goes on. Earlier content is replaced.
    std::ofstream(p, std::ios::binary) << text;
}

std::vector<fs::path> CorruptCopies(const fs::path& dir) {
    // The directory iterator throws if the folder does not exist, so call this only once it has
    // been created.
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (e.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0)
            out.push_back(e.path());
    }
    return out;
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        dir_ = fs::temp_directory_path() /
               ("tw_prefs_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        // The echo setting belongs to the whole process, so it is put back for the tests that
        // follow.
        engine::Log::SetEcho(true);
    }
    fs::path dir_;
};

TEST_F(PreferenceStoreTest, ValuesSurviveARestartInTheDocumentedFileForm) {
    {
        engine::Runtime rt;
        auto& store = rt.GetService<PreferenceStore>();
        store.SetFolder(dir_);
        store.SetInt("n", -5);
        store.SetFloat("f", 0.1f);
        store.SetString("s", "two\nlines \"quoted\" \xC3\xA9");
        store.SetInt("twice", 1);
        store.SetInt("twice", 2);
    }  // the runtime goes away: the store writes what is pending
    const auto file = engine::json::Parse(ReadFile(dir_ / "prefs.json"));
    // Each entry is an object whose one member names the kind of the value. Comparing parsed
    // values leaves spacing out of the check.
    EXPECT_EQ(file["n"], engine::json::Value::parse(R"({"int":-5})"));
    EXPECT_EQ(file["f"].dump(), R"({"float":0.1})");
    EXPECT_TRUE(file["s"].contains("string"));

    // A second runtime, made after the first is gone, plays the restart: what it knows can only
    // come from the file.
    engine::Runtime rt;
    auto& store = rt.GetService<PreferenceStore>();
    store.SetFolder(dir_);
    EXPECT_EQ(store.GetInt("n"), -5);
    EXPECT_EQ(store.GetFloat("f"), 0.1f);
    EXPECT_EQ(store.GetString("s"), "two\nlines \"quoted\" \xC3\xA9");
    EXPECT_EQ(store.GetInt("twice"), 2);
    // A value of another kind, or none, reads as the default.
    EXPECT_EQ(store.GetInt("s", 9), 9);
    EXPECT_EQ(store.GetString("never", "dflt"), "dflt");
    EXPECT_TRUE(CorruptCopies(dir_).empty());
}

TEST_F(PreferenceStoreTest, WritesOfOneFrameBecomeOneFileWriteAtItsEnd) {
    engine::Runtime rt;
    auto& store = rt.GetService<PreferenceStore>();
    store.SetFolder(dir_);
    store.SetInt("a", 1);
    store.SetString("b", "x");
    store.SetFloat("c", 2.0f);
    // The three calls above changed memory only; the file appears with the end of the frame, as
    // one write.
    EXPECT_EQ(store.WriteCount(), 0u);
    EXPECT_FALSE(fs::exists(dir_ / "prefs.json"));
    rt.Frame(1.0f / 60.0f);
    EXPECT_EQ(store.WriteCount(), 1u);
    rt.Frame(1.0f / 60.0f);  // nothing changed: nothing written
    EXPECT_EQ(store.WriteCount(), 1u);
    store.SetInt("a", 2);
    rt.Frame(1.0f / 60.0f);
    EXPECT_EQ(store.WriteCount(), 2u);
    EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp"));
}

TEST_F(PreferenceStoreTest, UnreadableFilesAreKeptAsideAndTheGameGoesOn) {
    const std::pair<const char*, bool> cases[] = {
        {"{\"PlayerData\":{\"string\":\"abc", false},  // cut off mid-write by some other tool
        {"[1,2,3]", false},
        {"", false},
        {"\xFF\xFE garbage", false},
    };
    for (const auto& [text, unused] : cases) {
        (void)unused;
        // Each case needs an empty folder, or the copy kept by the previous case would break the
        // count of one below.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        WriteFile(dir_ / "prefs.json", text);
        // The log outlives the runtime of each round, so an old message would otherwise satisfy
        // the check for this case.
        engine::Log::Clear();
        engine::Runtime rt;
        auto& store = rt.GetService<PreferenceStore>();
        store.SetFolder(dir_);
        EXPECT_TRUE(store.All().empty()) << text;
        auto copies = CorruptCopies(dir_);
        ASSERT_EQ(copies.size(), 1u) << text;
        EXPECT_EQ(ReadFile(copies[0]), text);
        // The unreadable file was moved to its new name, leaving the old name free for the next
        // save.
        EXPECT_FALSE(fs::exists(dir_ / "prefs.json"));
        EXPECT_TRUE(engine::Log::Contains("it was kept as")) << text;
        store.SetInt("after", 1);
        EXPECT_TRUE(store.Flush());
        EXPECT_EQ(PreferenceStore::Parse(ReadFile(dir_ / "prefs.json")).entries.size(), 1u);
    }
}

TEST_F(PreferenceStoreTest, BadEntriesAreReportedTheRestIsLoadedAndTheFileIsCopiedAside) {
    fs::create_directories(dir_);
    // Three of the five entries are bad: an unknown kind, two kinds at once, and 4294967296, which
    // is 2^32 and too large for a 32-bit int. That leaves two to load.
    const std::string text =
        R"({"good":{"int":3},"wrongKind":{"bool":true},"two":{"int":1,"float":2},)"
        R"("tooBig":{"int":4294967296},"s":{"string":"ok"}})";
    WriteFile(dir_ / "prefs.json", text);
    engine::Runtime rt;
    auto& store = rt.GetService<PreferenceStore>();
    store.SetFolder(dir_);
    EXPECT_EQ(store.All().size(), 2u);
    EXPECT_EQ(store.GetInt("good"), 3);
    EXPECT_EQ(store.GetString("s"), "ok");
    auto copies = CorruptCopies(dir_);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFile(copies[0]), text);
    // The bad keys are listed in the order of the file, not sorted.
    EXPECT_TRUE(engine::Log::Contains("\"wrongKind\", \"two\", \"tooBig\""));
}

TEST_F(PreferenceStoreTest, DeleteAllWipesTheStoreAndAStaleTemporaryFileIsDropped) {
    {
        engine::Runtime rt;
        auto& store = rt.GetService<PreferenceStore>();
        store.SetFolder(dir_);
        store.SetInt("a", 1);
        // Puts "a" on disk first, so that DeleteAll has a saved value to wipe and not just one in
        // memory.
        store.Flush();
        store.DeleteAll();
        WriteFile(dir_ / "prefs.json.tmp", "half a write");
    }
    engine::Runtime rt;
    auto& store = rt.GetService<PreferenceStore>();
    store.SetFolder(dir_);
    EXPECT_TRUE(store.All().empty());
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp"));
}

TEST_F(PreferenceStoreTest, NonFiniteFloatsAndNonUtf8TextStillSave) {
    {
        engine::Runtime rt;
        auto& store = rt.GetService<PreferenceStore>();
        store.SetFolder(dir_);
        store.SetFloat("nan", NAN);
        store.SetFloat("inf", INFINITY);
        // The literal is split because a hex escape takes in every hex digit after it, and b is
        // one.
        store.SetString("bytes", std::string("a\xFF"
                                             "b"));
    }
    engine::Runtime rt;
    auto& store = rt.GetService<PreferenceStore>();
    store.SetFolder(dir_);
    EXPECT_TRUE(std::isnan(store.GetFloat("nan")));
    EXPECT_EQ(store.GetFloat("inf"), INFINITY);
    // The byte that is not valid UTF-8 comes back as U+FFFD, the replacement character, while the
    // text around it is kept.
    EXPECT_EQ(store.GetString("bytes"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_TRUE(CorruptCopies(dir_).empty());
}

// The record a killed writer was saving: its number, repeated so that a torn write shows.
std::string RecordText(int n) {
    // For 7 the body "record-7;" has 9 bytes, so 5462 copies are needed to reach 48 KiB, 49158
    // bytes in all.
    std::string body = "record-" + std::to_string(n) + ";";
    std::string out;
    while (out.size() < 48 * 1024) out += body;
    return out;
}

TEST_F(PreferenceStoreTest, AWriterKilledAtRandomMomentsLeavesTheOldOrTheNewRecord) {
    fs::create_directories(dir_);
    // The fixed seed repeats the same series of waits in every run; the exact moment of each kill
    // still depends on scheduling.
    engine::Random random(1234);
    int confirmed = 0;  // the highest record a child reported as saved
    constexpr int kRounds = 300;
    for (int round = 0; round < kRounds; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(pipeFds[0]);
            engine::Runtime rt;
            auto& store = rt.GetService<PreferenceStore>();
            store.SetFolder(dir_);
            int n = store.GetInt("n");
            for (;;) {
                ++n;
                // The number and its record are set before the same flush, so a file in which they
                // disagree mixes two saves.
                store.SetInt("n", n);
                store.SetString("PlayerData", RecordText(n));
                store.Flush();
                const char done = 1;
                // The byte goes out only after Flush has returned, so each one the parent reads
                // stands for a finished save.
                if (::write(pipeFds[1], &done, 1) != 1) break;
            }
            ::_exit(0);
        }
        ::close(pipeFds[1]);
        // Let the child finish 0 to 2 saves, then kill it wherever it is in the next one.
        const int wait = random.Range(0, 3);
        // The parent has closed its own writing end, so if the child dies early the read below
        // returns 0 and the loop ends instead of hanging.
        int seen = 0;
        char byte;
        while (seen < wait && ::read(pipeFds[0], &byte, 1) == 1) ++seen;
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(pipeFds[0]);
        // The child has been waited for, so nothing writes to the file during the checks below.
        // One that left its loop and exited by itself fails here.
        ASSERT_TRUE(WIFSIGNALED(status));

        // Having no file is accepted only while no round has yet found a record, as when the first
        // child is killed before its first save.
        if (!fs::exists(dir_ / "prefs.json")) {
            ASSERT_EQ(confirmed, 0) << "round " << round << ": the file vanished";
            continue;
        }
        const auto parsed = PreferenceStore::Parse(ReadFile(dir_ / "prefs.json"));
        ASSERT_TRUE(parsed.error.empty()) << "round " << round << ": " << parsed.error;
        ASSERT_TRUE(parsed.badKeys.empty()) << "round " << round;
        const int n = std::get<std::int32_t>(parsed.entries.at("n"));
        // With 5 confirmed and two bytes seen, the child has saved 6 and 7, so at least 7 must be
        // there. A higher number is fine, since the child runs on until the kill.
        ASSERT_GE(n, confirmed + seen) << "round " << round << ": a confirmed save was lost";
        ASSERT_EQ(std::get<std::string>(parsed.entries.at("PlayerData")), RecordText(n))
            << "round " << round << ": the record does not match its number";
        // Whatever is on disk becomes the new floor, even a save the child had no time to report,
        // because the next child counts on from it.
        confirmed = n;
    }
    EXPECT_TRUE(CorruptCopies(dir_).empty());
    // The waits average one save per round, so passing 150 shows that the children really made
    // progress.
    EXPECT_GT(confirmed, kRounds / 2);
}

}  // namespace
