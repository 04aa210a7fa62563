// What the level driver's files share (LevelDriver.cpp lists which file owns which script words):
// the level being played and its ropes as scripts name them, the finger as the autoplayer drives
// it, waiting in game time, other extensions' words by name, and the ways between the main menu
// and a level. Internal to app/driver/.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "app/driver/DriverExtensions.h"
#include "gamecycle/PlayerAids.h"
#include "level/Autoplayer.h"
#include "level/LevelData.h"

namespace Game::Level::Scripts {
class TanglewireLevelBehaviour;
}
namespace Game::RopeSystem::Scripts {
class RopeController;
}

namespace tanglewire::driver::level {

using Game::Level::Scripts::TanglewireLevelBehaviour;
using Game::LevelSystem::PlayerAids;
using Game::RopeSystem::Scripts::RopeController;

// The autoplayer's finger, pressing through the driver's frames.
class ContextFinger : public Game::Level::Finger {
public:
    explicit ContextFinger(DriverContext& c) : c_(c) {}
    void Press(glm::vec2 v) override { c_.Press(v); }
    void Move(glm::vec2 v) override { c_.Move(v); }
    void Release() override { c_.Release(); }
    void Frame() override { c_.Frame(); }

private:
    DriverContext& c_;
};

// --- The level being played (LevelDriverShared.cpp) ---------------------------------------------

TanglewireLevelBehaviour* Level();  // null outside a level
std::string LevelName();
std::vector<RopeController*> AllRopes();
RopeController* FindRope(const std::string& id);
bool Plugged(const RopeController* r);
nlohmann::json Vec(glm::vec3 v);
nlohmann::json ViewportOf(glm::vec3 world);
std::string ColorText(const glm::vec4& c);
std::string ColorName(const glm::vec4& c);
std::string LevelDataOf(const std::string& name, Game::Level::LevelData& data);

bool Holds(const std::string& keyword, const Args& args);
bool Run(DriverContext& context, const std::string& name, const Args& args);
bool WaitFor(DriverContext& context, const std::function<bool()>& done, double seconds);

int& OverPar();
int& BeatenPar();
void CountAgainstPar(int moves, int par);

const char* HintStateName(PlayerAids::HintState s);
std::string BoardText();
glm::vec2 ToViewport(glm::vec2 screen);

// --- Between the main menu and a level (FlowCommands.cpp) ---------------------------------------

bool InMainMenu();
CommandOutcome Continue(DriverContext& context);
CommandOutcome StartSelected(DriverContext& context);
CommandOutcome StartEndless(DriverContext& context);

// --- The script words, by the file that owns them
// -------------------------------------------------

// LevelConditions.cpp: what `expect` and `until` ask of the level.
ConditionDef LevelCondition();
ConditionDef StageCondition();
ConditionDef PictureCondition();
ConditionDef BoardThemeCondition();
ConditionDef RopeCondition();
ConditionDef OverParCondition();
ConditionDef NotCondition();
ConditionDef BoardCondition();
ConditionDef HintCondition();
ConditionDef GuideCondition();
ConditionDef ShownCondition();
ConditionDef BeatenParCondition();
ConditionDef MovesCondition();
ConditionDef SocketCondition();

// LevelDump.cpp: the state dump's "level" and "aids".
nlohmann::json LevelDump();
nlohmann::json AidsDump();

// FingerCommands.cpp: a finger on a rope end.
CommandDef DragCommand();
CommandDef HoldCommand();
CommandDef PressPlugCommand();

// FlowCommands.cpp: levels played through, and the day.
CommandDef AutoplayCommand();
CommandDef DateCommand();
CommandDef NextLevelCommand();

// PictureCommands.cpp: the lit picture and its shot, for the level gallery.
CommandDef LightPictureCommand();
CommandDef PictureShotCommand();

// HintCommands.cpp: a player who follows the hint.
CommandDef FollowHintCommand();
CommandDef HintBudgetCommand();
CommandDef FollowHintsCommand();

}  // namespace tanglewire::driver::level
