// What a won level pays: coins for the win, and as many again when it is won within its par
// (the level tool's fewest moves), so that playing well is worth more than playing. A level won
// again pays again: the coins are for playing, and the shop has nothing that runs out. Nothing
// else earns coins; only the shop spends them.
#pragma once

namespace Game::LevelSystem {

struct WinReward {
    static constexpr int kCoinsForWin = 10;
    static constexpr int kCoinsWithinPar = 10;  // on top of the win's

    static constexpr int CoinsFor(bool withinPar) {
        return kCoinsForWin + (withinPar ? kCoinsWithinPar : 0);
    }
};

}  // namespace Game::LevelSystem
