// A level played with the real ropes away from the game: its own runtime, the level built from its
// data, and the autoplayer's finger wired straight to the rope input (no menus, no UI). The level
// tool uses it to see that the physics follows the puzzle the checker proved, and the tests to
// play levels end to end and to hold the ropes to the puzzle's rules move by move.
#pragma once

#include <memory>
#include <vector>

#include "level/Autoplayer.h"
#include "level/LearntPuzzle.h"
#include "level/LevelData.h"
#include "level/PuzzleModel.h"

namespace engine {
class Runtime;
}

namespace Game::Level::Scripts {
class LevelStage;
}

namespace Game::Level {

// Plays until the victory request or `limitSeconds` of game time (a fixed frame of 1/60 s).
AutoplayResult PlayWithPhysics(const LevelData& level, double limitSeconds);

// A level built in a runtime of its own, its first stage started, the camera settled on it, and
// a finger that reaches the rope input as a touch does (a ray from the camera picks the plug).
// One at a time: the rope manager's current level is this one while it lives.
class PhysicalLevel {
public:
    explicit PhysicalLevel(const LevelData& level);
    ~PhysicalLevel();
    PhysicalLevel(const PhysicalLevel&) = delete;
    PhysicalLevel& operator=(const PhysicalLevel&) = delete;

    Scripts::TanglewireLevelBehaviour& Behaviour() const { return *behaviour_; }
    Finger& TheFinger() const;
    const LevelData& Data() const { return data_; }

    // Runs until the first stage is being played and the camera holds still on it.
    void StartFirstStage();
    // Game time passes, frame by frame (1/60 s).
    void RunFor(double seconds);
    // Handle `move.end` of rope `move.rope` of the current stage dragged straight to socket
    // `move.target` and let go, as the driver's `drag` does (the snap's frames included).
    void Drag(const PuzzleMove& move);
    // The stage played last (the first until a drag is made on another), as the planners read
    // it: it stays readable once it is won.
    std::vector<ObservedRope> Observe() const;
    Scripts::LevelStage& Stage() const;

private:
    LevelData data_;
    std::unique_ptr<engine::Runtime> runtime_;
    Scripts::TanglewireLevelBehaviour* behaviour_ = nullptr;
    int stage_ = 0;
    struct Wiring;
    std::unique_ptr<Wiring> wiring_;
};

// What one drop did: sent back, or the ropes it freed (indices in the stage, ascending).
struct MoveOutcome {
    bool refused = false;
    std::vector<int> collected;
    bool operator==(const MoveOutcome&) const = default;
};

// The rules' verdict on `move` from `state`, which it plays on (left as it was when refused).
MoveOutcome RulesVerdict(const PuzzleBoard& board, PuzzleState& state, const PuzzleMove& move);

// What the ropes did with the drop just made: refused when the handle is back on `move.from`;
// `before` is the board as it was before the drag.
MoveOutcome RopesOutcome(const std::vector<ObservedRope>& before,
                         const std::vector<ObservedRope>& after, const PuzzleMove& move);

// The rules' state and the board agree: every rope on the sockets the model has it on,
// collected where the model collected it.
bool SameBoard(const PuzzleState& rules, const std::vector<ObservedRope>& ropes);

// Every move a player can try from the start of the first stage: each plug of each rope
// (under-ropes included) to each free socket within reach of its rope's other end.
std::vector<PuzzleMove> FirstStageMoves(const LevelData& level);

std::string Describe(const MoveOutcome& outcome);

// Random play held to the rules: from the start of the level's first stage, up to `drags` drags
// chosen at random among every plug to every free socket within reach (under-ropes included),
// each followed by `restSeconds`; after every drop the board must be the rules' board (every
// rope on the model's sockets, collected where the model collected it). Returns the first
// disagreement, or an empty string. The same seed gives the same drags.
std::string PlayRandomDrags(const LevelData& level, unsigned seed, int drags,
                            double restSeconds = 5.0);

}  // namespace Game::Level
