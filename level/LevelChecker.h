// The rules every level file must keep, checked by `tanglewire levels check` and by the tests:
// references and counts, reach, the picture's nodes and colours, a tangle at the start of every
// stage, and a solution found by the puzzle search (whose length is the stage's par).
#pragma once

#include <string>
#include <vector>

#include "level/LevelData.h"
#include "level/PuzzleModel.h"

namespace Game::Level {

struct StageReport {
    int ropes = 0;
    int sockets = 0;
    bool solved = false;
    bool optimal = false;
    int par = 0;
    std::vector<PuzzleMove> solution;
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
};

// `expectedName` is the identifier the file is loaded under ("" to skip that check).
LevelReport CheckLevel(const LevelData& level, const std::string& expectedName = "",
                       SolveOptions options = {});

// For each first-end node in collection order, the second-end node its cable is meant for: the
// first unused node of the same colour (either name of a pair), in list order; -1 when none.
std::vector<int> IntendedSecondNodes(const PictureData& picture);

}  // namespace Game::Level
