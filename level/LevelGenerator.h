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

// The layouts a board's sockets can take. The board is a rectangle under its sockets, sized to
// them; the layout is the shape the player sees on it and gives the stage its character. The
// grids fill the rectangle (loose, offset by half a step, rows of 1, 2, 3 and back, five columns,
// two columns); the other shapes leave parts of it empty: a ring (an oval wider than the reach,
// so ends travel round it), a cross, the letters L, T and U drawn two sockets thick, a diagonal
// band, and two islands joined by a bridge (the tangle fills one island and the other lies beyond
// the reach, so that ropes have to walk there end over end through the bridge's sockets).
enum class BoardShape {
    Grid,
    Hex,
    Diamond,
    Bridge,
    Wide,
    Tall,
    Ring,
    Cross,
    LetterL,
    LetterT,
    LetterU,
    Band
};
inline constexpr BoardShape kBoardShapes[] = {
    BoardShape::Grid,    BoardShape::Hex,     BoardShape::Diamond, BoardShape::Bridge,
    BoardShape::Wide,    BoardShape::Tall,    BoardShape::Ring,    BoardShape::Cross,
    BoardShape::LetterL, BoardShape::LetterT, BoardShape::LetterU, BoardShape::Band};

struct StageRecipe {
    int ropes = 2;
    int minPar = 1;
    int maxPar = 99;
    int extraSockets = 2;  // free sockets beyond the two per rope
    int scrambleMoves = 3;
    BoardShape shape = BoardShape::Grid;
    bool orderMatters = false;  // some first move must cost at least two extra moves
    bool walks = false;         // par above the rope count: some rope moves more than once
    bool detour = false;        // the reach makes par longer than it would be without it
    int minFirstMoves = 0;      // legal first moves on offer, at least
    int climbSteps = 0;         // tries at raising par by tangling further (search-driven)
    // Mechanics placed on the finished tangle, each where it lengthens the solution most (by at
    // most two moves): posts on the board, then pinned rope ends, then ropes of their own
    // lengths (one just long enough for where it starts, or a long one).
    int posts = 0;
    int pins = 0;
    int lengths = 0;
};

// A stage recipe as the campaign and the endless levels write them: par from `minPar` to
// `maxPar`, scrambled with two moves more than it has ropes; par above the rope count makes a
// rope walk.
StageRecipe MakeStageRecipe(int ropes, int minPar, int maxPar, int extraSockets, BoardShape shape,
                            bool orderMatters, int climbSteps);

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
// A named figure with fewer strokes than `strokes` is drawn with its longest strokes halved, so
// that a bigger tangle can draw it too, as long as every cable still hangs taut; a figure whose
// lines cannot carry that many is drawn smaller, inside a frame of cables round the wall.
PictureData GeneratePicture(const std::string& figure, int strokes, engine::Random& random);
// The most cables the named figure can be drawn with that way; 0 for no such figure.
int MostCables(const std::string& figure);
// Whether GeneratePicture draws the named figure with exactly `cables` cables, every node clear
// of the others on the smallest screen: on its own, or inside a frame of eight to twelve cables
// when its lines cannot carry that many.
bool DrawsWithCables(const std::string& figure, int cables);

// Stages lie this far apart along x, so that no camera sees another stage's handles.
inline constexpr float kStageGap = 30.0f;
// The board sized to its sockets (with a margin) and the camera looking straight down on it.
CameraData StageCamera(const std::vector<glm::vec2>& sockets, glm::vec2& boardSize);

const char* ShapeName(BoardShape shape);

// The sockets of a board of `shape` as a generated stage of `ropes` ropes lays them out, `count`
// of them (the level editor offers the same boards).
std::vector<glm::vec2> BoardSockets(BoardShape shape, int count, int ropes, engine::Random& random);

// The playing order of the game's 26 levels, from two ropes and one move to three stages.
std::vector<LevelRecipe> CampaignRecipes();

}  // namespace Game::Level
