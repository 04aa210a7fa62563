// The rules every level file must keep, checked by `tanglewire levels check` and by the tests:
// references and counts, reach, the picture's nodes and colours, a tangle at the start of every
// stage, and a solution found by the puzzle search (whose length is the stage's par). Each rule is
// a small named function (LevelChecker.cpp lists them); the rules over the whole campaign are in
// level/CampaignRules.h.
#pragma once

#include <string>
#include <vector>

#include "level/GreedyPlay.h"
#include "level/LevelData.h"
#include "level/LevelDifficulty.h"
#include "level/PuzzleModel.h"

namespace Game::Level {

struct StageReport {
    int ropes = 0;
    int sockets = 0;
    bool solved = false;
    bool optimal = false;
    int par = 0;
    std::vector<PuzzleMove> solution;
    StageDifficulty difficulty;  // measured only when asked for
    int freeSockets = 0;         // sockets no rope holds at the start
    GreedyVerdict greedy;        // the greedy play against par (level/GreedyPlay.h)
    std::string repeats;         // the earlier stage of the campaign with the same tangle, if any
};

struct LevelReport {
    std::string name;
    std::vector<std::string> problems;  // each names the file and the place
    std::vector<StageReport> stages;
    bool Ok() const { return problems.empty(); }
    int Par() const {
        int n = 0;
        for (const StageReport& s : stages) n += s.par;
        return n;
    }
    double Difficulty() const {
        std::vector<StageDifficulty> d;
        for (const StageReport& s : stages) d.push_back(s.difficulty);
        return LevelScore(d);
    }
};

struct CheckOptions {
    SolveOptions solve;
    bool measureDifficulty = true;  // the first-move figures cost one search per first move
};

// `expectedName` is the identifier the file is loaded under ("" to skip that check).
LevelReport CheckLevel(const LevelData& level, const std::string& expectedName = "",
                       const CheckOptions& options = {});

// The smallest screen the game supports, in pixels: picture nodes must stay apart on it.
inline constexpr int kSmallestScreenWidth = 720;
inline constexpr int kSmallestScreenHeight = 1280;

// Pairs of nodes (indices into nodes1 followed by nodes2) whose discs overlap or crowd each other
// on the smallest screen, seen through the picture camera.
std::vector<std::pair<int, int>> CrowdedNodes(const PictureData& picture);

// For each first-end node in collection order, the second-end node its cable is meant for: the
// first unused node of the same colour (either name of a pair), in list order; -1 when none.
std::vector<int> IntendedSecondNodes(const PictureData& picture);

}  // namespace Game::Level
