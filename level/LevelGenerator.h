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

struct StageRecipe {
    int ropes = 2;
    int minPar = 1;
    int maxPar = 99;
    int extraSockets = 2;  // free sockets beyond the two per rope
    int scrambleMoves = 3;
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

// The playing order of the game's 26 levels, from two ropes and one move to three stages.
std::vector<LevelRecipe> CampaignRecipes();

}  // namespace Game::Level
