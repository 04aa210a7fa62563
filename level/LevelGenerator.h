// Making new levels: ropes are laid on a board of sockets so that none touches another (a solved
// board), then scrambled with legal moves of the puzzle; the result is kept when the search
// solves it in at least the wanted number of moves and every rope starts tangled. The picture is
// a figure from the library with one stroke per rope of the level.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Result.h"
#include "level/LevelData.h"

namespace Game::Level {

// The socket grids a board can carry. The board is a rectangle under its sockets; the grid gives
// the stage its character: on a bridge board the tangle fills one island and the other lies
// beyond the reach, so that ropes have to walk there end over end through the bridge's sockets.
enum class BoardShape { Grid, Hex, Diamond, Bridge, Wide, Tall };

struct StageRecipe {
    int ropes = 2;
    int minPar = 1;
    int maxPar = 99;
    int extraSockets = 2;  // free sockets beyond the two per rope
    int scrambleMoves = 3;
    BoardShape shape = BoardShape::Grid;
    bool orderMatters = false;  // some first move must cost at least two extra moves
    bool walks = false;         // par above the rope count: some rope moves more than once
    int climbSteps = 0;         // tries at raising par by tangling further (search-driven)
};

struct LevelRecipe {
    std::string name = "Level000";
    std::string title;   // empty: the figure's name
    std::string figure;  // empty: any figure with as many strokes as ropes
    std::vector<StageRecipe> stages{StageRecipe{}};
};

engine::Result<LevelData> GenerateLevel(const LevelRecipe& recipe, std::uint64_t seed);
// One stage on a board at `boardPosition`.
std::optional<StageData> GenerateStage(const StageRecipe& recipe, glm::vec3 boardPosition,
                                       engine::Random& random, int* par = nullptr);
PictureData GeneratePicture(const std::string& figure, int strokes, engine::Random& random);

const char* ShapeName(BoardShape shape);

// The playing order of the game's 26 levels, from two ropes and one move to three stages.
std::vector<LevelRecipe> CampaignRecipes();

}  // namespace Game::Level
