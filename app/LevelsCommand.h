// `tanglewire levels ...`: the level designer's tool. `check` validates level files and reports
// each level's par; `generate` makes a new solvable level from a seed.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tanglewire {

// `args` are the words after "levels" (e.g. {"check"} or {"generate", "--seed", "7"}). Returns
// the exit status: 0 when every level passes or the level was written, 1 when a level breaks a
// rule or cannot be generated, 2 for a malformed command line.
int RunLevelsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tanglewire
