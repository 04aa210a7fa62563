// The rules the 26 levels keep together, over what `CheckLevel` says of each: they ask for a
// campaign that keeps asking something new, not for anything a single level file could be
// wrong about on its own, so generated and home-made levels are not held to them.
//  - no repeated tangles: no two stages of kRepeatRopes ropes or more share a tangle
//    (level/TangleForm.h: the same up to moving, turning and mirroring the board);
//  - greed is not enough: the greedy play (level/GreedyPlay.h) fails to finish within par in at
//    least kGreedyFailures stages;
//  - room to think: from level kTwoFreeSocketsFrom on, every stage has at least two free sockets;
//  - no filler: no stage of par 1 after level kLastParOneLevel;
//  - the difficulty curve: no dips, the last five above all before them, the last level's par
//    (CurveProblems in level/LevelDifficulty.h).
#pragma once

#include <string>
#include <vector>

#include "level/LevelChecker.h"
#include "level/LevelData.h"

namespace Game::Level {

inline constexpr int kRepeatRopes = 4;
inline constexpr int kGreedyFailures = 8;
inline constexpr int kTwoFreeSocketsFrom = 10;
inline constexpr int kLastParOneLevel = 5;

// `levels[i]` and `reports[i]` are the campaign's level i (CheckLevel's report of it). Problems
// that belong to one level's field are added to that level's report and fill each stage's
// `repeats`; the problems of the campaign as a whole (the greedy count, the curve) are returned.
std::vector<std::string> CheckCampaign(const std::vector<LevelData>& levels,
                                       std::vector<LevelReport>& reports);

// Stages of the campaign whose greedy play does not finish within par.
int GreedyFailures(const std::vector<LevelReport>& reports);

}  // namespace Game::Level
