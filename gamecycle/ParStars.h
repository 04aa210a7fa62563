// Levels won within their par (the level tool's fewest moves) earn a star on the level map. The
// stars live under a preference key of their own, so the player record keeps its exact form: a
// string of level identifiers separated by commas. A key of another kind reads as no stars.
#pragma once

#include <string>

namespace Game::LevelSystem {

struct ParStars {
    static constexpr const char* kKey = "tw_par_stars";

    static bool Has(const std::string& levelName);
    static void Add(const std::string& levelName);
    // Grows with every star added in this run, so that a view refreshes only when stars change.
    static int Revision() { return revision_; }

private:
    static inline int revision_ = 0;
};

}  // namespace Game::LevelSystem
