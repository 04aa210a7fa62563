// Levels made rather than loaded: the endless levels the main menu offers once the campaign is
// done, one per number, and the daily puzzle, one per calendar day. Each is made by the level
// generator from its number or its date as the seed, so the same number or day always gives the
// same level on every device, offline. A made level is kept only when it keeps every rule of the
// level checker and the real ropes let the autoplayer win it within par; otherwise the next seed
// is tried, in order, so the result stays the same.
//
// Neither touches the player record: endless progress and the daily streak live under keys of
// their own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Result.h"
#include "level/LevelGenerator.h"

namespace Game::Level {

// The preference key holding the number of the next endless level to play (from 1). It lives
// beside the player record, which keeps its exact form.
inline constexpr const char* kEndlessLevelKey = "EndlessLevel";
// From this number on, endless levels stop growing.
inline constexpr int kEndlessCap = 40;

struct MakeOptions {
    // Play the made level with the real ropes before keeping it (the game and the tests do; the
    // level tool's quick survey may not).
    bool physical = true;
};

// How hard an endless level is at least (the checker's difficulty): from the late campaign's at
// the first number to the cap, where it stays, well above the finale's (tests/level hold it
// there against the shipped Level025).
inline constexpr double kEndlessFirstFloor = 18.0;
inline constexpr double kEndlessCapFloor = 28.0;
double EndlessFloor(int number);

LevelRecipe EndlessRecipe(int number);
// The level of `number` (1 or more), checked; always the same level for the same number.
engine::Result<LevelData> MakeEndlessLevel(int number, const MakeOptions& options = {});

// "Endless0007": the name an endless level goes by while it is played.
std::string EndlessName(int number);
// The number in such a name, or 0 when the name is not an endless level's.
int EndlessNumber(const std::string& name);

// The daily puzzle of a day, counted in days since 1970-01-01 (a civil date, not a time zone's
// instant: every device shows the puzzle of the date on its own calendar).
LevelRecipe DailyRecipe(int day);
engine::Result<LevelData> MakeDailyLevel(int day, const MakeOptions& options = {});
// "Daily20270104".
std::string DailyName(int day);
// The day in such a name, or -1 when the name is not a daily level's.
int DailyDay(const std::string& name);

// Civil dates as days since 1970-01-01 and back ("2027-01-04"). DayFromDate gives -1 for text
// that is not a valid date from 1970 to 9999.
int DayFromDate(const std::string& date);
std::string DateOfDay(int day);
// Today on this device's calendar, or the day a test or a driver script set.
int Today();
void SetTodayOverride(int day);  // -1: the device's calendar again

// The made level being started or played. `RequestEndless`/`RequestDaily` say which one the game
// scene makes next; `CurrentGenerated` is its data once made (kept across restarts of the
// level, so a restart does not make it again), none while a campaign level is played.
void RequestEndless(int number);
void RequestDaily(int day);
void ClearGeneratedRequest();
int CurrentEndlessNumber();  // 0 when none
int CurrentDailyDay();       // -1 when none
// Makes the requested level (or returns the one made for the same request); none without a
// request, or with the reason in `error`.
std::shared_ptr<const LevelData> MakeRequestedLevel(std::string* error = nullptr);
std::shared_ptr<const LevelData> CurrentGenerated();

// The daily streak: days in a row on which the daily puzzle was won. Pure rules, so that the
// keys and the menu share them.
struct DailyStreak {
    int lastWonDay = -1;
    int streak = 0;
    // The streak after winning `day`'s puzzle: one more after the day before, unchanged on the
    // same day, one again after a gap.
    DailyStreak Won(int day) const;
    // The streak as it stands on `today`: lost once a whole day went by without a win.
    int Current(int today) const;
};
inline constexpr const char* kDailyLastWonKey = "tw_daily_last_won";
inline constexpr const char* kDailyStreakKey = "tw_daily_streak";

}  // namespace Game::Level
