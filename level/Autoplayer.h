// The autoplayer: plays the running level like a player, through a finger only. It reads the
// board (which socket each handle rests on, which ropes are collected), plans with the puzzle
// search, carries handles by pressing on them, moving and releasing, and replans when the physics
// does not do what the plan assumed. In picture mode it carries each hanging end to the node of
// its colour meant for it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Routine.h"
#include "level/AutoplayPlanner.h"

namespace Game::Level::Scripts {
class TanglewireLevelBehaviour;
class LevelStage;
}  // namespace Game::Level::Scripts

namespace Game::Level {

// What the autoplayer may do: the finger (viewport 0..1, origin bottom left) and frames.
class Finger {
public:
    virtual ~Finger() = default;
    virtual void Press(glm::vec2 viewport) = 0;
    virtual void Move(glm::vec2 viewport) = 0;
    virtual void Release() = 0;
    virtual void Frame() = 0;
};

struct AutoplayResult {
    bool finished = false;  // the victory popup was asked for
    int moves = 0;          // puzzle drags made (sent-back ones included)
    int cableMoves = 0;     // cables carried in picture mode
    int par = 0;
    double gameSeconds = 0.0;
    int replans = 0;
    std::string failure;
};

class Autoplayer {
public:
    // The drag the autoplayer makes, for one-off drags (the driver's `drag` command): press on
    // `from`, carry to `to`, release once `arrived` holds or after 4 s. True when it arrived.
    static bool DragOnce(Finger& finger, glm::vec3 from, glm::vec3 to,
                         const std::function<bool()>& arrived);

    // `level` is the running level, `victory` tells when the popup has been asked for.
    Autoplayer(Scripts::TanglewireLevelBehaviour& level, const LevelData& data, Finger& finger,
               std::function<bool()> victory);

    // Plays until the victory request or `limitSeconds` of game time.
    AutoplayResult Play(double limitSeconds);

private:
    bool PlayStageMove(int stageIndex);
    bool PlayPictureMove();
    bool Drag(glm::vec3 from, glm::vec3 to, const std::function<bool()>& arrived);
    void WaitSeconds(double seconds);
    void WaitUntil(const std::function<bool()>& done, double seconds);
    void WaitForCamera();
    std::vector<ObservedRope> Observe(int stageIndex) const;
    glm::vec2 Viewport(const glm::vec3& world) const;
    double Now() const;

    Scripts::TanglewireLevelBehaviour& level_;
    const LevelData& data_;
    Finger& finger_;
    std::function<bool()> victory_;
    std::unique_ptr<AutoplayPlanner> planner_;
    int plannerStage_ = -1;
    int moves_ = 0;
    int cableMoves_ = 0;
    int replans_ = 0;
    int par_ = 0;
    std::vector<int> usedNodes_;
};

}  // namespace Game::Level
