// Made levels: one endless level per number and one daily puzzle per day, always the same,
// checked, won by the real ropes within par, growing along the ramp; the calendar and the streak.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include "engine/core/Log.h"
#include "level/EndlessLevels.h"
#include "level/LevelChecker.h"
#include "level/LevelFile.h"
#include "level/PhysicalPlay.h"
#include "level/PictureFigures.h"

namespace {

using namespace Game::Level;

int Posts(const StageData& stage) {
    return static_cast<int>(stage.posts.size());
}
int Pins(const StageData& stage) {
    return static_cast<int>(std::count_if(stage.ropes.begin(), stage.ropes.end(),
                                          [](const RopeData& r) { return r.pinned >= 0; }));
}
// Some stage of the level has the mechanic.
bool Has(const LevelData& level, int (*count)(const StageData&)) {
    return std::any_of(level.stages.begin(), level.stages.end(),
                       [&](const StageData& s) { return count(s) > 0; });
}

// Under the sanitizers a level is made and played some thirty times slower: there the tests make
// the smallest levels that still run every path (the first number, one level at the cap), for the
// memory faults that making them may show; the release build makes them all and holds the figures.
#ifdef TW_SANITIZE
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST(EndlessLevels, ANumberOrADayAlwaysMakesTheSameLevelThatTheRealRopesWinWithinPar) {
    engine::Log::SetEcho(false);
    const std::vector<int> made =
        kSanitized ? std::vector<int>{1} : std::vector<int>{1, kEndlessCap + 3};
    for (int n : made) {
        auto a = MakeEndlessLevel(n);
        auto b = MakeEndlessLevel(n);
        ASSERT_TRUE(a.ok()) << a.error();
        ASSERT_TRUE(b.ok());
        EXPECT_EQ(FormatLevelText(WriteLevel(a.value())), FormatLevelText(WriteLevel(b.value())));
        EXPECT_EQ(a.value().name, EndlessName(n));
        LevelReport report = CheckLevel(a.value(), EndlessName(n));
        for (const std::string& p : report.problems) ADD_FAILURE() << n << ": " << p;
        // The mechanics are in the mix from the first number on.
        EXPECT_TRUE(Has(a.value(), &Posts)) << n;
        EXPECT_TRUE(Has(a.value(), &Pins)) << n;
        const AutoplayResult played = PlayWithPhysics(a.value(), 600.0);
        EXPECT_TRUE(played.finished) << n << ": " << played.failure;
        EXPECT_LE(played.moves, report.Par()) << n;
    }
    const int day = DayFromDate("2027-01-04");
    auto daily = MakeDailyLevel(day);
    ASSERT_TRUE(daily.ok()) << daily.error();
    EXPECT_EQ(daily.value().name, "Daily20270104");
    EXPECT_TRUE(CheckLevel(daily.value(), daily.value().name).Ok());
    auto next = MakeDailyLevel(day + 1);
    ASSERT_TRUE(next.ok()) << next.error();
    EXPECT_NE(FormatLevelText(WriteLevel(daily.value())),
              FormatLevelText(WriteLevel(next.value())));
    EXPECT_FALSE(MakeEndlessLevel(0).ok());
    EXPECT_FALSE(MakeDailyLevel(-1).ok());
    engine::Log::SetEcho(true);
}

// The finale's difficulty as the checker measures the shipped file: the cap is held against it,
// not against a figure copied here, so that a rebuilt campaign keeps the endless levels honest.
double FinaleDifficulty() {
    auto finale =
        ReadLevelFile((std::filesystem::path(TW_ASSETS_DIR) / "Levels" / "Level025.json").string());
    EXPECT_TRUE(finale.ok()) << finale.error();
    return finale.ok() ? CheckLevel(finale.value()).Difficulty() : 0.0;
}

// Along the ramp the floor never falls and ends well above the finale; at the cap every stage
// stands a post and pins an end, the figures take turns
// through the whole library, and the levels made there are on average at least a fifth harder
// than the finale.
TEST(EndlessLevels, TheRampClimbsWellPastTheFinaleWithEveryFigureAndMechanic) {
    engine::Log::SetEcho(false);
    const double finale = FinaleDifficulty();
    for (int n = 2; n <= kEndlessCap + 5; ++n) EXPECT_GE(EndlessFloor(n), EndlessFloor(n - 1)) << n;
    EXPECT_LT(EndlessFloor(1), finale);
    EXPECT_GE(EndlessFloor(kEndlessCap), 1.2 * finale);
    EXPECT_EQ(EndlessFloor(kEndlessCap + 100), EndlessFloor(kEndlessCap));

    std::set<std::string> figures;
    for (int n = kEndlessCap; n < kEndlessCap + static_cast<int>(Figures().size()); ++n) {
        const LevelRecipe r = EndlessRecipe(n);
        figures.insert(r.figure);
        int cables = 0;
        for (const StageRecipe& s : r.stages) {
            cables += s.ropes;
            EXPECT_GE(s.posts, 1) << n;
            EXPECT_GE(s.pins, 1) << n;
        }
        EXPECT_TRUE(DrawsWithCables(r.figure, cables)) << n << " " << r.figure;
    }
    EXPECT_EQ(figures.size(), Figures().size());

    MakeOptions quick;
    quick.physical = false;
    double total = 0.0;
    const std::vector<int> numbers =
        kSanitized ? std::vector<int>{kEndlessCap}
                   : std::vector<int>{kEndlessCap, kEndlessCap + 1, kEndlessCap + 2};
    for (int n : numbers) {
        auto level = MakeEndlessLevel(n, quick);
        ASSERT_TRUE(level.ok()) << level.error();
        total += CheckLevel(level.value()).Difficulty();
        EXPECT_TRUE(Has(level.value(), &Posts)) << n;
        EXPECT_TRUE(Has(level.value(), &Pins)) << n;
    }
    // One level is no mean: its difficulty varies round the floor.
    if (!kSanitized) {
        EXPECT_GE(total / static_cast<double>(numbers.size()), 1.2 * finale);
    }
    engine::Log::SetEcho(true);
}

TEST(EndlessLevels, NamesCarryTheirNumberOrTheirDay) {
    const std::vector<std::pair<std::string, int>> names = {
        {"Endless0001", 1}, {"Endless0042", 42}, {"Endless12345", 12345}, {"Level001", 0},
        {"Endless", 0},     {"Endless00x1", 0},  {"endless0001", 0}};
    for (const auto& [name, n] : names) EXPECT_EQ(EndlessNumber(name), n) << name;
    EXPECT_EQ(EndlessNumber(EndlessName(7)), 7);
    EXPECT_EQ(DailyDay(DailyName(20822)), 20822);
    for (const char* bad : {"Daily2027014", "Daily20271301", "Level000", "Daily2027010x"})
        EXPECT_EQ(DailyDay(bad), -1) << bad;
}

TEST(EndlessLevels, CalendarDatesCountDaysFrom1970) {
    const std::vector<std::pair<std::string, int>> dates = {
        {"1970-01-01", 0},     {"1970-01-02", 1},     {"2000-02-29", 11016},
        {"2027-01-04", 20822}, {"2028-02-29", 21243}, {"2100-03-01", 47541}};
    for (const auto& [date, day] : dates) {
        EXPECT_EQ(DayFromDate(date), day) << date;
        EXPECT_EQ(DateOfDay(day), date) << day;
    }
    for (const char* bad : {"2027-02-29", "2100-02-29", "2027-13-01", "2027-00-10", "1969-12-31",
                            "2027-1-04", "20270104", "2027-01-32", "abcd-ef-gh", ""})
        EXPECT_EQ(DayFromDate(bad), -1) << bad;
    SetTodayOverride(20822);
    EXPECT_EQ(Today(), 20822);
    SetTodayOverride(-1);
    EXPECT_GT(Today(), 20000);  // the device's calendar again
}

TEST(EndlessLevels, TheDailyStreakCountsDaysInARow) {
    struct Case {
        DailyStreak before;
        int wonDay;
        int after;
    };
    const std::vector<Case> cases = {
        {{-1, 0}, 100, 1},   // the first win
        {{99, 4}, 100, 5},   // the day after
        {{100, 5}, 100, 5},  // the same day again
        {{97, 4}, 100, 1},   // after a gap
        {{105, 3}, 100, 3},  // a clock set back keeps the streak
    };
    for (const Case& c : cases) EXPECT_EQ(c.before.Won(c.wonDay).streak, c.after) << c.wonDay;
    const DailyStreak streak{100, 5};
    EXPECT_EQ(streak.Current(100), 5);
    EXPECT_EQ(streak.Current(101), 5);  // today's not yet won
    EXPECT_EQ(streak.Current(102), 0);  // a whole day missed
    EXPECT_EQ((DailyStreak{}.Current(100)), 0);
}

TEST(EndlessLevels, TheRequestedLevelIsMadeOnceAndForgottenWhenCleared) {
    engine::Log::SetEcho(false);
    ClearGeneratedRequest();
    EXPECT_EQ(MakeRequestedLevel(), nullptr);
    RequestEndless(2);
    auto made = MakeRequestedLevel();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name, EndlessName(2));
    EXPECT_EQ(MakeRequestedLevel(), made);  // a restart plays the same data, not made again
    EXPECT_EQ(CurrentGenerated(), made);
    RequestDaily(20822);
    EXPECT_EQ(CurrentEndlessNumber(), 0);
    ASSERT_NE(MakeRequestedLevel(), nullptr);
    EXPECT_EQ(CurrentGenerated()->name, "Daily20270104");
    ClearGeneratedRequest();
    EXPECT_EQ(CurrentGenerated(), nullptr);
    EXPECT_EQ(CurrentDailyDay(), -1);
    engine::Log::SetEcho(true);
}

}  // namespace
