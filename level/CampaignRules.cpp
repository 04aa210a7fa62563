// The campaign's rules, each a small function over all the levels in playing order.
#include "level/CampaignRules.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "level/TangleForm.h"

namespace Game::Level {
namespace {

// What every rule works on: `levels` and `reports` are matched by index, and all three members are
// references to vectors that must outlive it.
struct Campaign {
    const std::vector<LevelData>& levels;
    std::vector<LevelReport>& reports;
    std::vector<std::string>& overall;  // problems of no one level

    void Add(std::size_t level, const std::string& where, const std::string& expected) {
        reports[level].problems.push_back(levels[level].file + ": " + where + ": " + expected);
    }
};

// Pads to three digits: 10 gives Level010.
std::string LevelName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "Level%03d", i);
    return name;
}

// Stages are counted from 0, as in the paths of the problems.
std::string StageName(const LevelData& level, std::size_t stage) {
    return level.name + " stage " + std::to_string(stage);
}

// Each tangle is compared with the first occurrences found so far, in playing order. The earlier
// stage stays clear and the later one gets the problem; a repeat is not remembered, so a third
// copy also names the first.
void NoRepeatedTangles(Campaign& c) {
    struct Seen {
        TangleForm form;
        std::size_t level, stage;
    };
    std::vector<Seen> seen;
    for (std::size_t l = 0; l < c.levels.size(); ++l) {
        // Bounded by both lists, as a report may hold a different number of stages from its level.
        for (std::size_t s = 0; s < c.reports[l].stages.size() && s < c.levels[l].stages.size();
             ++s) {
            StageReport& sr = c.reports[l].stages[s];
            // Stages of three ropes or fewer are neither reported nor remembered.
            if (sr.ropes < kRepeatRopes) continue;
            TangleForm form = FormOf(c.levels[l].stages[s]);
            const auto earlier = std::find_if(
                seen.begin(), seen.end(), [&](const Seen& e) { return SameTangle(form, e.form); });
            if (earlier == seen.end()) {
                seen.push_back({std::move(form), l, s});
                continue;
            }
            sr.repeats = StageName(c.levels[earlier->level], earlier->stage);
            c.Add(l, "/stages/" + std::to_string(s),
                  "a tangle of its own, found the tangle of " + sr.repeats +
                      " (the same up to moving, turning and mirroring the board)");
        }
    }
}

// Eight failing stages satisfy the rule; seven add one problem to the campaign's own list, as no
// single level is at fault.
void GreedyIsNotEnough(Campaign& c) {
    const int failures = GreedyFailures(c.reports);
    if (failures < kGreedyFailures) {
        c.overall.push_back("campaign: at least " + std::to_string(kGreedyFailures) +
                            " stages the greedy play does not finish within par, found " +
                            std::to_string(failures));
    }
}

// Level index 10 is itself included, and a campaign of ten levels or fewer passes without a check.
void TwoFreeSocketsLate(Campaign& c) {
    for (std::size_t l = kTwoFreeSocketsFrom; l < c.levels.size(); ++l) {
        for (std::size_t s = 0; s < c.reports[l].stages.size(); ++s) {
            const StageReport& sr = c.reports[l].stages[s];
            if (sr.freeSockets < 2) {
                c.Add(l, "/stages/" + std::to_string(s) + "/sockets",
                      "at least two sockets no rope holds at the start (from " +
                          LevelName(kTwoFreeSocketsFrom) + " on), found " +
                          std::to_string(sr.freeSockets));
            }
        }
    }
}

// Checking begins at level index 6, so a one-move stage in level 5 is still allowed.
void NoParOneFiller(Campaign& c) {
    for (std::size_t l = kLastParOneLevel + 1; l < c.levels.size(); ++l) {
        for (std::size_t s = 0; s < c.reports[l].stages.size(); ++s) {
            if (c.reports[l].stages[s].par == 1) {
                c.Add(l, "/stages/" + std::to_string(s),
                      "a stage of par 2 or more (after " + LevelName(kLastParOneLevel) +
                          " a one-move stage is filler)");
            }
        }
    }
}

// The points must be in playing order, since a dip is a matter of what came before.
void CurveWithoutDips(Campaign& c) {
    std::vector<CurvePoint> curve;
    for (std::size_t l = 0; l < c.levels.size(); ++l)
        curve.push_back({c.levels[l].name, c.reports[l].Difficulty(), c.reports[l].Par()});
    for (std::string& p : CurveProblems(curve)) c.overall.push_back(std::move(p));
}

using CampaignRule = void (*)(Campaign&);
// A rule runs only if it is listed here, and the order is that of the messages: the greedy count
// comes before the curve in the returned list.
constexpr CampaignRule kCampaignRules[] = {NoRepeatedTangles, GreedyIsNotEnough, TwoFreeSocketsLate,
                                           NoParOneFiller, CurveWithoutDips};

}  // namespace

// Counts stages, not levels: a level with two such stages adds two.
int GreedyFailures(const std::vector<LevelReport>& reports) {
    int failures = 0;
    for (const LevelReport& r : reports) {
        for (const StageReport& s : r.stages) failures += s.greedy.WithinPar() ? 0 : 1;
    }
    return failures;
}

// Needs a report for each level, as the rules index `reports` unchecked. An empty result speaks
// only for the campaign as a whole; single levels' problems are in their reports. Those are
// appended, so a second call on the same reports would add them again.
std::vector<std::string> CheckCampaign(const std::vector<LevelData>& levels,
                                       std::vector<LevelReport>& reports) {
    std::vector<std::string> overall;
    Campaign c{levels, reports, overall};
    for (CampaignRule rule : kCampaignRules) rule(c);
    return overall;
}

}  // namespace Game::Level
