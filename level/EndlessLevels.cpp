// The endless and daily recipes, the seeds tried for them, and the made level being played. The
// endless tangle starts as big as the late campaign's and grows, in cables and stages and with
// every mechanic in the mix, past the finale's to a cap; boards cycle through the shapes and
// pictures through all the figures, so that neighbouring numbers look different.
#include "level/EndlessLevels.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <numeric>
#include <optional>
#include <tuple>

#include "engine/core/Log.h"
#include "level/LevelChecker.h"
#include "level/PhysicalPlay.h"
#include "level/PictureFigures.h"

namespace Game::Level {
namespace {

// Every stage can be won within its par keeping plugs off the ropes they press on (the careful
// planners' rule, PuzzleRules::plugsHoldDown). A stage whose every shortest solution lifts a rope
// from under another rope's plug is one where the real ropes hook each other: the autoplayer and
// the hint then cannot keep to par, and neither can a player who follows the hint.
bool ParHoldsWithPlugsOnTop(const LevelData& level, const LevelReport& report) {
    for (std::size_t i = 0; i < level.stages.size() && i < report.stages.size(); ++i) {
        const StageData& stage = level.stages[i];
        const SolveResult careful =
            Solve(PuzzleBoard::FromStage(stage).PreferringPlugs(), PuzzleState::FromStage(stage));
        if (!careful.solved || static_cast<int>(careful.moves.size()) > report.stages[i].par)
            return false;
    }
    return true;
}

// A short climb: the game makes these while the player waits. A stage asked to walk (par above
// its ropes) gets a single free socket, where ends must make room for each other: that is where
// walks are found within a few tries.
StageRecipe Stage(int ropes, int minPar, int maxPar, BoardShape shape) {
    return MakeStageRecipe(ropes, minPar, maxPar, minPar > ropes ? 1 : 2, shape, false, 80);
}

// The grids and the drawn shapes taken turn about; the ring and the U, whose tangles stay short,
// and the bridge, which needs a long climb, are left to the campaign.
BoardShape ShapeFor(int k) {
    static const BoardShape shapes[] = {BoardShape::Grid,    BoardShape::Cross,   BoardShape::Hex,
                                        BoardShape::LetterT, BoardShape::Diamond, BoardShape::Band,
                                        BoardShape::Tall,    BoardShape::LetterL, BoardShape::Wide};
    constexpr int kShapes = static_cast<int>(sizeof shapes / sizeof shapes[0]);
    return shapes[((k % kShapes) + kShapes) % kShapes];
}

// The figure of a number: every figure of the library once in each run of as many numbers,
// stepping by a number prime to their count so that neighbours are far apart in the library
// (which runs from the fewest strokes to the most).
std::string FigureFor(int k) {
    const auto& figures = Figures();
    const int count = static_cast<int>(figures.size());
    int step = 7;
    while (std::gcd(step, count) != 1) ++step;
    const int index = static_cast<int>((static_cast<long long>(k) * step % count + count) % count);
    return figures[static_cast<std::size_t>(index)].name;
}

// Ropes a stage of an endless level holds.
constexpr int kFewestRopes = 3, kMostRopes = 5;

// The cables a figure is drawn with nearest to `wanted` (the larger on a tie), within
// kCableSlack of it; 0 when it draws none so near.
constexpr int kCableSlack = 6;
int CablesFor(const std::string& figure, int wanted, int fewest, int most) {
    static std::map<std::tuple<std::string, int, int, int>, int> known;
    const auto key = std::make_tuple(figure, wanted, fewest, most);
    if (auto it = known.find(key); it != known.end()) return it->second;
    int found = 0;
    auto draws = [&](int cables) {
        return cables >= fewest && cables <= most && DrawsWithCables(figure, cables);
    };
    for (int d = 0; d <= kCableSlack && found == 0; ++d) {
        if (draws(wanted + d)) {
            found = wanted + d;
        } else if (d > 0 && draws(wanted - d)) {
            found = wanted - d;
        }
    }
    known[key] = found;
    return found;
}

// Steps along the ramp: the cables a level wants over how many stages, how many of its stages
// make a rope walk (par one above its ropes), and the mechanics in the mix. Early on a stage has
// a post or a pinned end or both, in turn; from the third step on, every stage has a post and a
// pin. Ropes of their own lengths stay out of the mix: the real ropes disagree with the rules in
// random drags on such a stage (MoveAgreement's soak), which must be settled first.
// Stages of three to five ropes: bigger tangles take the generator seconds, not milliseconds, to
// prove, so the ramp grows by a fourth stage instead.
struct Step {
    int upTo;  // the last number of this step
    int cables;
    int stages;
    int walks;
    bool everyMechanic;
};
const std::vector<Step>& Ramp() {
    static const std::vector<Step> ramp = {
        {7, 11, 3, 0, false}, {15, 12, 3, 1, false},         {23, 13, 3, 2, true},
        {31, 14, 4, 2, true}, {kEndlessCap, 16, 4, 3, true},
    };
    return ramp;
}

// A stage that walks holds four ropes: with five, and on boards other than the diamond and the
// grid, the generator rarely finds a walk within its short climb.
constexpr int kWalkRopes = 4;
// Levels hold three stages, or four from the step that asks for them when there are cables
// enough for four.
constexpr int kFewestCables = 3 * kFewestRopes, kMostCables = 4 * kMostRopes;

// How a level's cables are shared out: its stages' ropes, the walking stages last, the others
// sharing the rest, the later the bigger.
std::vector<int> SplitRopes(int cables, int stages, int walks) {
    const int plain = stages - walks;
    const int rest = cables - walks * kWalkRopes;
    std::vector<int> ropes(static_cast<std::size_t>(stages), kWalkRopes);
    for (int i = 0; i < plain; ++i)
        ropes[static_cast<std::size_t>(i)] = rest / plain + (i >= plain - rest % plain ? 1 : 0);
    return ropes;
}

// The most walking stages (up to `wanted`) that leave the other stages three to five ropes.
int WalksFor(int cables, int stages, int wanted) {
    for (int w = std::min(wanted, stages); w > 0; --w) {
        const int rest = cables - w * kWalkRopes, plain = stages - w;
        if (plain == 0 ? rest == 0 : rest >= plain * kFewestRopes && rest <= plain * kMostRopes)
            return w;
    }
    return 0;
}

// The figure a number's picture takes turns to, and the cables it is drawn with: the figure of
// FigureFor, drawn with the count nearest the step's wish, or, for the rare figure that draws
// none near it, the next figure in turn that does.
std::pair<std::string, int> PictureFor(int variety, const Step& s) {
    for (int k = 0; k < static_cast<int>(Figures().size()); ++k) {
        const std::string figure = FigureFor(variety + k);
        const int cables = CablesFor(figure, s.cables, kFewestCables, kMostCables);
        if (cables > 0) return {figure, cables};
    }
    return {"", s.cables};
}

LevelRecipe RecipeFromRamp(int step, int variety, const std::string& name) {
    const Step& s = Ramp()[static_cast<std::size_t>(step)];
    LevelRecipe recipe;
    recipe.name = name;
    recipe.stages.clear();
    const auto [figure, cables] = PictureFor(variety, s);
    recipe.figure = figure;
    const int stages =
        cables > 3 * kMostRopes || (s.stages == 4 && cables >= 4 * kFewestRopes) ? 4 : 3;
    const int walks = WalksFor(cables, stages, s.walks);
    const std::vector<int> ropes = SplitRopes(cables, stages, walks);
    // A figure drawn with fewer cables than the step wishes makes up for the smaller tangle with
    // a second post on as many stages as it lacks cables.
    int extraPosts = std::max(0, s.cables - cables);
    for (std::size_t i = 0; i < ropes.size(); ++i) {
        // The last stages walk: they come after the player has warmed up.
        const bool walking = static_cast<int>(i) >= stages - walks;
        BoardShape shape = ShapeFor(variety + 4 * static_cast<int>(i));
        // The drawn shapes' arms and the narrow grids are too few sockets abreast for an end to
        // walk round another with one free socket: a stage that must walk takes the diamond (or,
        // now and then, the grid), where walks are found within a few tries.
        static const BoardShape broad[] = {BoardShape::Diamond, BoardShape::Grid,
                                           BoardShape::Diamond};
        if (walking) shape = broad[(variety + static_cast<int>(i)) % 3];
        StageRecipe stage = walking ? Stage(ropes[i], ropes[i] + 1, ropes[i] + 1, shape)
                                    : Stage(ropes[i], ropes[i], ropes[i] + 1, shape);
        const int turn = (variety + static_cast<int>(i)) % 3;
        stage.posts = s.everyMechanic || turn != 1 ? 1 : 0;
        stage.pins = s.everyMechanic || turn != 0 ? 1 : 0;
        if (extraPosts > 0) {
            ++stage.posts;
            --extraPosts;
        }
        recipe.stages.push_back(stage);
    }
    return recipe;
}

int RampStep(int number) {
    const int n = std::clamp(number, 1, kEndlessCap);
    int step = 0;
    while (Ramp()[static_cast<std::size_t>(step)].upTo < n) ++step;
    return step;
}

constexpr std::uint64_t kSeedsTried = 24;

// Seeds tried in order: the first that makes a level keeping every rule, at least as hard as
// `floor`, and that the real ropes let be won within par, is the level. Where no seed reaches
// the floor, the hardest of those that pass is taken.
engine::Result<LevelData> MakeFromSeeds(const LevelRecipe& recipe, std::uint64_t seedBase,
                                        double floor, const MakeOptions& options) {
    std::string last;
    std::optional<LevelData> hardest;
    double hardestScore = -1.0;
    for (std::uint64_t k = 0; k < kSeedsTried; ++k) {
        auto level = GenerateLevel(recipe, seedBase + k);
        if (!level) {
            last = level.error();
            continue;
        }
        LevelReport report = CheckLevel(level.value(), recipe.name);
        if (!report.Ok()) {
            last = report.problems.front();
            continue;
        }
        if (!ParHoldsWithPlugsOnTop(level.value(), report)) {
            last = "no stage within par with plugs kept off the ropes they press on";
            continue;
        }
        const double score = report.Difficulty();
        if (score < floor && score <= hardestScore) continue;
        if (options.physical) {
            const bool echo = engine::Log::Echo();
            engine::Log::SetEcho(false);
            const AutoplayResult played = PlayWithPhysics(level.value(), 600.0);
            engine::Log::SetEcho(echo);
            // Fewer moves than par is the ropes and the rules disagreeing as surely as more.
            if (!played.finished || played.moves != report.Par()) {
                last = "the real ropes did not win it in exactly par";
                continue;
            }
        }
        if (score >= floor) return level;
        hardest = level.value();
        hardestScore = score;
    }
    if (hardest) return engine::Result<LevelData>::Ok(*hardest);
    return engine::Result<LevelData>::Fail(last);
}

struct Request {
    int endless = 0;
    int daily = -1;
};
Request g_request;
std::shared_ptr<const LevelData> g_made;
int g_todayOverride = -1;

// Days from 1970-01-01 of a civil date (proleptic Gregorian), exact for every year used here.
int DaysFromCivil(int y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace

double EndlessFloor(int number) {
    const int n = std::clamp(number, 1, kEndlessCap);
    return kEndlessFirstFloor +
           (kEndlessCapFloor - kEndlessFirstFloor) * (n - 1) / static_cast<double>(kEndlessCap - 1);
}

LevelRecipe EndlessRecipe(int number) {
    return RecipeFromRamp(RampStep(number), number, EndlessName(number));
}

engine::Result<LevelData> MakeEndlessLevel(int number, const MakeOptions& options) {
    if (number < 1) return engine::Result<LevelData>::Fail("endless levels count from 1");
    auto made = MakeFromSeeds(EndlessRecipe(number), static_cast<std::uint64_t>(number) * 7919u,
                              EndlessFloor(number), options);
    // A number whose seeds all fail takes the ramp's step below (then the one below that): the
    // player always gets a level, a little smaller than its neighbours.
    for (int step = RampStep(number) - 1; !made && step >= 0; --step) {
        made = MakeFromSeeds(RecipeFromRamp(step, number, EndlessName(number)),
                             static_cast<std::uint64_t>(number) * 7919u, 0.0, options);
    }
    if (!made)
        return engine::Result<LevelData>::Fail("no endless level " + std::to_string(number) + ": " +
                                               made.error());
    return made;
}

std::string EndlessName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "Endless%04d", number);
    return name;
}

int EndlessNumber(const std::string& name) {
    if (name.rfind("Endless", 0) != 0 || name.size() <= 7) return 0;
    int n = 0;
    for (std::size_t i = 7; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9' || n > 1000000) return 0;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

LevelRecipe DailyRecipe(int day) {
    // The middle of the endless ramp: a puzzle for a few minutes, with a board, a figure and a
    // step of the ramp that change from day to day.
    const int step = 1 + (day % 2 + 2) % 2;
    return RecipeFromRamp(step, day, DailyName(day));
}

engine::Result<LevelData> MakeDailyLevel(int day, const MakeOptions& options) {
    if (day < 0) return engine::Result<LevelData>::Fail("daily puzzles start on 1970-01-01");
    // Seeds of their own, far from the endless numbers'.
    auto made = MakeFromSeeds(
        DailyRecipe(day), 0x5EED0000u + static_cast<std::uint64_t>(day) * 104729u, 0.0, options);
    if (!made)
        return engine::Result<LevelData>::Fail("no daily puzzle for " + DateOfDay(day) + ": " +
                                               made.error());
    return made;
}

std::string DailyName(int day) {
    std::string date = DateOfDay(day);
    date.erase(std::remove(date.begin(), date.end(), '-'), date.end());
    return "Daily" + date;
}

int DailyDay(const std::string& name) {
    if (name.rfind("Daily", 0) != 0 || name.size() != 13) return -1;
    const std::string d = name.substr(5);
    return DayFromDate(d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2));
}

int DayFromDate(const std::string& date) {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return -1;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (date[i] < '0' || date[i] > '9') return -1;
    }
    const int y = std::stoi(date.substr(0, 4)), m = std::stoi(date.substr(5, 2)),
              d = std::stoi(date.substr(8, 2));
    if (y < 1970 || m < 1 || m > 12 || d < 1) return -1;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return -1;
    return DaysFromCivil(y, m, d);
}

std::string DateOfDay(int day) {
    // The inverse of DaysFromCivil.
    const int z = day + 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    const int m = mp + (mp < 10 ? 3 : -9);
    const int y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    return text;
}

int Today() {
    if (g_todayOverride >= 0) return g_todayOverride;
    // The device's calendar: the date the player sees on their clock.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void SetTodayOverride(int day) {
    g_todayOverride = std::max(-1, day);
}

void RequestEndless(int number) {
    g_request = Request{std::max(0, number), -1};
}

void RequestDaily(int day) {
    g_request = Request{0, std::max(-1, day)};
}

void ClearGeneratedRequest() {
    g_request = Request{};
    g_made.reset();
}

int CurrentEndlessNumber() {
    return g_request.endless;
}

int CurrentDailyDay() {
    return g_request.daily;
}

std::shared_ptr<const LevelData> MakeRequestedLevel(std::string* error) {
    std::string name;
    if (g_request.endless > 0) {
        name = EndlessName(g_request.endless);
    } else if (g_request.daily >= 0) {
        name = DailyName(g_request.daily);
    } else {
        g_made.reset();
        return nullptr;
    }
    if (g_made && g_made->name == name) return g_made;
    auto made = g_request.endless > 0 ? MakeEndlessLevel(g_request.endless)
                                      : MakeDailyLevel(g_request.daily);
    if (!made) {
        if (error) *error = made.error();
        g_made.reset();
        return nullptr;
    }
    g_made = std::make_shared<const LevelData>(made.value());
    return g_made;
}

std::shared_ptr<const LevelData> CurrentGenerated() {
    return g_request.endless > 0 || g_request.daily >= 0 ? g_made : nullptr;
}

DailyStreak DailyStreak::Won(int day) const {
    if (day == lastWonDay) return *this;
    if (day < lastWonDay) return *this;  // a clock set back keeps the streak it had
    return DailyStreak{day, day == lastWonDay + 1 && lastWonDay >= 0 ? streak + 1 : 1};
}

int DailyStreak::Current(int today) const {
    return lastWonDay >= 0 && today - lastWonDay <= 1 && today >= lastWonDay ? streak : 0;
}

}  // namespace Game::Level
