// The preference store: values survive a restart, one frame's writes are one file write, an
// unreadable file is kept aside and never lost, one game writes a data folder at a time and never
// over a newer save, odd files (FIFOs, devices, huge files, links) cost nothing but a message, and
// writers killed at any moment leave a readable file holding the old or the new content.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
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
        store.Flush();
        store.DeleteAll();
        WriteFile(dir_ / "prefs.json.tmp", "half a write");  // the name older builds used
        WriteFile(dir_ / "prefs.json.4242.tmp", "half a write");
        fs::create_directories(dir_ / "prefs.json.77.tmp");  // not a file: not ours to remove
    }
    engine::Runtime rt;
    auto& store = rt.GetService<PreferenceStore>();
    store.SetFolder(dir_);
    EXPECT_TRUE(store.All().empty());
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp"));
    EXPECT_FALSE(fs::exists(dir_ / "prefs.json.4242.tmp"));
    EXPECT_TRUE(fs::is_directory(dir_ / "prefs.json.77.tmp"));
}

// Only the first of two games on one folder writes; the second plays on the first's progress,
// writes nothing and says why, and a game after them both writes again.
TEST_F(PreferenceStoreTest, ASecondGameOnTheFolderPlaysWithoutSavingAndSaysSo) {
    auto first = std::make_unique<engine::Runtime>();
    auto& a = first->GetService<PreferenceStore>();
    a.SetFolder(dir_);
    a.SetInt("won", 1);
    ASSERT_TRUE(a.Flush());
    {
        engine::Runtime second;
        auto& b = second.GetService<PreferenceStore>();
        b.SetFolder(dir_);
        EXPECT_TRUE(b.ReadOnly());
        EXPECT_EQ(b.GetInt("won"), 1);
        EXPECT_EQ(b.SaveProblem(), "Playing in another window: progress here is not saved");
        EXPECT_NE(b.SaveProblemDetail().find((dir_ / "prefs.lock").string()), std::string::npos);
        b.SetInt("won", 2);
        EXPECT_FALSE(b.Flush());
    }
    EXPECT_EQ(PreferenceStore::Parse(ReadFile(dir_ / "prefs.json")).entries.at("won"),
              PreferenceStore::Entry(1));
    a.SetInt("won", 3);
    EXPECT_TRUE(a.Flush());
    first.reset();
    engine::Runtime after;
    auto& c = after.GetService<PreferenceStore>();
    c.SetFolder(dir_);
    EXPECT_FALSE(c.ReadOnly());
    EXPECT_EQ(c.GetInt("won"), 3);
    c.SetInt("won", 4);
    EXPECT_TRUE(c.Flush());
}

// A file saved by someone else since the store read it, with a higher generation, is never
// written over; an edit that keeps the generation is (it is not newer than this store's state).
TEST_F(PreferenceStoreTest, ASaveNeverReplacesANewerOne) {
    engine::Runtime rt;
    auto& store = rt.GetService<PreferenceStore>();
    store.SetFolder(dir_);
    store.SetInt("n", 1);
    ASSERT_TRUE(store.Flush());
    ASSERT_EQ(store.Generation(), 1);
    EXPECT_NE(ReadFile(dir_ / "prefs.json").find("\"SaveGeneration\""), std::string::npos);

    const std::string sameGeneration =
        PreferenceStore::Format({{"n", std::int32_t{7}}, {"extra", std::int32_t{1}}}, 1);
    WriteFile(dir_ / "prefs.json", sameGeneration);
    store.SetInt("n", 2);
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(store.Generation(), 2);

    const std::string newer = PreferenceStore::Format({{"n", std::int32_t{99}}}, 10);
    WriteFile(dir_ / "prefs.json", newer);
    store.SetInt("n", 3);
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(ReadFile(dir_ / "prefs.json"), newer);
    EXPECT_NE(store.SaveProblemDetail().find("generation 10, this one's 2"), std::string::npos);
    EXPECT_FALSE(store.SaveProblem().empty());
}

// A write that fails names the file that failed (here the rename of the temporary file onto a
// folder that took prefs.json's place), tells the player, is tried again a second later, and
// goes through once the way is clear.
TEST_F(PreferenceStoreTest, AFailedWriteIsNamedShownAndRetried) {
    fs::create_directories(dir_ / "prefs.json.tmp");  // once blocked every save
    engine::Runtime rt;
    auto& store = rt.GetService<PreferenceStore>();
    store.SetFolder(dir_);
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Flush());
    fs::create_directories(dir_ / "sub");
    fs::remove(dir_ / "prefs.json");
    fs::create_directories(dir_ / "prefs.json/inside");
    engine::Log::Clear();
    store.SetInt("a", 2);
    EXPECT_FALSE(store.Flush());
    const std::string temp =
        (dir_ / ("prefs.json." + std::to_string(::getpid()) + ".tmp")).string();
    EXPECT_TRUE(
        engine::Log::Contains("cannot rename " + temp + " to " + (dir_ / "prefs.json").string()));
    EXPECT_EQ(store.SaveProblem(), "Progress can't be saved: the file can't be written");
    EXPECT_FALSE(fs::exists(temp));
    const std::size_t lines = engine::Log::Lines().size();
    for (int i = 0; i < 30; ++i) rt.Frame(1.0f / 60.0f);  // half a second: not tried yet
    EXPECT_EQ(engine::Log::Lines().size(), lines);
    fs::remove_all(dir_ / "prefs.json");
    for (int i = 0; i < 40; ++i) rt.Frame(1.0f / 60.0f);
    EXPECT_FALSE(store.Dirty());
    EXPECT_TRUE(store.SaveProblem().empty());
    EXPECT_EQ(PreferenceStore::Parse(ReadFile(dir_ / "prefs.json")).entries.at("a"),
              PreferenceStore::Entry(2));
    EXPECT_TRUE(engine::Log::Contains("saves reach"));
    EXPECT_TRUE(fs::is_directory(dir_ / "prefs.json.tmp"));
}

// Files that are not a store's: refused at once with the kind named, the game plays on in
// memory, and nothing is moved or written over; a file past the size limit is kept aside.
TEST_F(PreferenceStoreTest, FifosDevicesAndHugeFilesAreRefusedAtOnce) {
    struct Odd {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* message;
    };
    const Odd cases[] = {
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "is a FIFO, expected a regular file"},
        {"zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "/dev/zero: is a character device, expected a regular file"},
    };
    for (const Odd& c : cases) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.make(dir_ / "prefs.json");
        engine::Log::Clear();
        engine::Runtime rt;
        auto& store = rt.GetService<PreferenceStore>();
        store.SetFolder(dir_);  // a read of either would never end
        EXPECT_TRUE(engine::Log::Contains(c.message)) << c.name;
        store.SetInt("a", 1);
        EXPECT_FALSE(store.Flush()) << c.name;
        EXPECT_EQ(store.SaveProblem(), "Progress can't be saved: prefs.json can't be read");
        EXPECT_TRUE(fs::exists(fs::symlink_status(dir_ / "prefs.json"))) << c.name;
        EXPECT_TRUE(CorruptCopies(dir_).empty()) << c.name;
    }

    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const std::string huge =
        "{\"s\":{\"string\":\"" + std::string(PreferenceStore::kFileLimit, 'x') + "\"}}";
    WriteFile(dir_ / "prefs.json", huge);
    engine::Runtime rt;
    auto& store = rt.GetService<PreferenceStore>();
    store.SetFolder(dir_);
    EXPECT_TRUE(store.All().empty());
    const auto copies = CorruptCopies(dir_);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(fs::file_size(copies[0]), huge.size());
    EXPECT_TRUE(engine::Log::Contains("more than the 8 MiB"));
}

// A prefs.json that is a link is the player's choice of where the file lives: it is read and
// written there, and stays a link.
TEST_F(PreferenceStoreTest, ALinkedFileIsSavedWhereTheLinkPoints) {
    fs::create_directories(dir_ / "elsewhere");
    WriteFile(dir_ / "elsewhere/mine.json", R"({"a":{"int":5}})");
    fs::create_symlink("elsewhere/mine.json", dir_ / "prefs.json");
    {
        engine::Runtime rt;
        auto& store = rt.GetService<PreferenceStore>();
        store.SetFolder(dir_);
        EXPECT_EQ(store.GetInt("a"), 5);
        store.SetInt("a", 6);
    }
    EXPECT_TRUE(fs::is_symlink(dir_ / "prefs.json"));
    EXPECT_EQ(PreferenceStore::Parse(ReadFile(dir_ / "elsewhere/mine.json")).entries.at("a"),
              PreferenceStore::Entry(6));
}

// A key written twice: the later value is used, as before, and the file with both is kept.
TEST_F(PreferenceStoreTest, ADuplicateKeyKeepsACopyOfWhatItDrops) {
    fs::create_directories(dir_);
    const std::string text = R"({"PlayerData":{"string":"five levels"},)"
                             R"("PlayerData":{"string":"one level"}})";
    WriteFile(dir_ / "prefs.json", text);
    engine::Runtime rt;
    auto& store = rt.GetService<PreferenceStore>();
    store.SetFolder(dir_);
    EXPECT_EQ(store.GetString("PlayerData"), "one level");
    const auto copies = CorruptCopies(dir_);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFile(copies[0]), text);
    EXPECT_TRUE(engine::Log::Contains("holds keys more than once"));
    EXPECT_TRUE(engine::Log::Contains("\"PlayerData\""));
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

// Two games on one folder, both saving as fast as they can, killed at random moments: the first
// holds the folder, the second waits for it and takes over when the first dies. A reader beside
// them never sees a torn or empty file, and no save either reported is ever lost. The rounds are
// few here; scripts/save-torture runs thousands (TW_KILL_ROUNDS).
TEST_F(PreferenceStoreTest, TwoGamesKilledAtRandomMomentsNeverTearTheFile) {
    fs::create_directories(dir_);
    const char* env = std::getenv("TW_KILL_ROUNDS");
    const int rounds = env ? std::atoi(env) : 20;
    engine::Random random(99);
    int confirmed = 0, reads = 0, waits = 0;
    auto check = [&](const std::string& when) {
        const std::string text = ReadFile(dir_ / "prefs.json");
        if (text.empty() && !fs::exists(dir_ / "prefs.json")) return -1;
        ++reads;
        const auto parsed = PreferenceStore::Parse(text);
        EXPECT_TRUE(parsed.error.empty()) << when << ": a torn read: " << parsed.error;
        if (!parsed.error.empty()) return -2;
        const int n = std::get<std::int32_t>(parsed.entries.at("n"));
        EXPECT_EQ(std::get<std::string>(parsed.entries.at("PlayerData")), RecordText(n)) << when;
        return n;
    };
    for (int round = 0; round < rounds && !HasFailure(); ++round) {
        struct Child {
            pid_t pid = -1;
            int pipe = -1;
        };
        Child children[2];
        for (Child& c : children) {
            int fds[2];
            ASSERT_EQ(::pipe(fds), 0);
            c.pid = ::fork();
            ASSERT_GE(c.pid, 0);
            if (c.pid == 0) {
                ::close(fds[0]);
                engine::Log::SetEcho(false);
                engine::Runtime rt;
                auto& store = rt.GetService<PreferenceStore>();
                store.SetFolder(dir_, 30.0);
                if (store.ReadOnly()) ::_exit(3);
                int n = store.GetInt("n");
                for (;;) {
                    ++n;
                    store.SetInt("n", n);
                    store.SetString("PlayerData", RecordText(n));
                    if (!store.Flush()) ::_exit(4);
                    const char done = 1;
                    if (::write(fds[1], &done, 1) != 1) break;
                }
                ::_exit(0);
            }
            ::close(fds[1]);
            c.pipe = fds[0];
        }
        // Whichever child holds the folder confirms 0 to 2 saves while the file is read, then
        // is killed wherever it is; the other takes over and the same happens to it.
        auto confirm = [&](const char* when) {
            const int n = check("round " + std::to_string(round) + when);
            if (n >= 0) {
                EXPECT_GE(n, confirmed) << "round " << round << ": a save was lost";
            }
            if (n > confirmed) confirmed = n;
        };
        int alive = 2;
        bool dead[2] = {false, false};
        while (alive > 0 && !HasFailure()) {
            const int wait = random.Range(0, 3);
            int writer = -1;
            for (int seen = 0; seen < wait;) {
                pollfd fds[2] = {{children[0].pipe, POLLIN, 0}, {children[1].pipe, POLLIN, 0}};
                for (int i = 0; i < 2; ++i)
                    if (dead[i]) fds[i].fd = -1;
                ASSERT_GT(::poll(fds, 2, 30000), 0) << "round " << round << ": no child saves";
                for (int i = 0; i < 2; ++i) {
                    char byte;
                    if ((fds[i].revents & POLLIN) && ::read(children[i].pipe, &byte, 1) == 1) {
                        writer = i;
                        ++seen;
                        confirm("");
                    }
                }
            }
            if (writer < 0) writer = dead[0] ? 1 : dead[1] ? 0 : random.Range(0, 2);
            ::kill(children[writer].pid, SIGKILL);
            int status = 0;
            ::waitpid(children[writer].pid, &status, 0);
            ::close(children[writer].pipe);
            dead[writer] = true;
            --alive;
            ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << " status " << status;
            confirm(" after a kill");
        }
        ++waits;
    }
    std::printf("two-game kill loop: %d rounds, %d file reads, none torn, last save %d\n", waits,
                reads, confirmed);
    EXPECT_TRUE(CorruptCopies(dir_).empty());
}

}  // namespace
