// The driver's view of the level: which file owns which of the level's script words and state
// dump members, registered here in one place and in the order the driver lists them ("unknown
// command ... (known: ...)"). A new word goes into its group's file, is declared in
// LevelDriverShared.h and is added to the group's line below.
//
//   LevelConditions.cpp  conditions  level stage picture board_theme rope over_par not board hint
//                                    guide shown beaten_par moves
//   LevelDump.cpp        dump        level aids
//   FingerCommands.cpp   commands    drag hold press_plug
//   FlowCommands.cpp     commands    autoplay date next_level
//   PictureCommands.cpp  commands    light_picture picture_shot
//   HintCommands.cpp     commands    follow_hint hint_budget follow_hints
#include "app/driver/LevelDriverShared.h"

namespace tanglewire::driver::level {
namespace {

const bool kRegistered = [] {
    for (ConditionDef (*make)() :
         {LevelCondition, StageCondition, PictureCondition, BoardThemeCondition, RopeCondition,
          OverParCondition, NotCondition, BoardCondition, HintCondition, GuideCondition,
          ShownCondition, BeatenParCondition, MovesCondition, SocketCondition}) {
        RegisterCondition(make());
    }
    RegisterDumpSection("level", LevelDump);
    RegisterDumpSection("aids", AidsDump);
    for (CommandDef (*make)() :
         {DragCommand, HoldCommand, AutoplayCommand, DateCommand, LightPictureCommand,
          PictureShotCommand, NextLevelCommand, PressPlugCommand, FollowHintCommand,
          HintBudgetCommand, FollowHintsCommand}) {
        RegisterCommand(make());
    }
    return true;
}();

}  // namespace
}  // namespace tanglewire::driver::level
