// Turns a level file's data into the level object: one stage object per stage with its board,
// sockets, ropes and handles, the picture with its wall, hang surface and nodes, the light and the
// sky. The level template "Levels/" + identifier is this builder run on the file's data.
#pragma once

#include "engine/core/SceneObject.h"
#include "level/LevelData.h"

namespace Game::Level {

namespace Scripts {
class LevelStage;
class PictureView;
}  // namespace Scripts

// A stage under `parent`: the board, the sockets (children "Socket00"...), the ropes ("Rope01"...,
// each with handles "Handle1" and "Handle2") and the stage camera.
Scripts::LevelStage* BuildStage(engine::SceneObject& parent, const StageData& stage, int index);
// The picture under `parent`: wall, hang surface, nodes ("Node1_00"..., "Node2_00"...) and camera.
Scripts::PictureView* BuildPicture(engine::SceneObject& parent, const PictureData& picture);
// The whole level under `root` (the template's root object).
void BuildLevel(engine::SceneObject& root, const LevelData& level);

}  // namespace Game::Level
