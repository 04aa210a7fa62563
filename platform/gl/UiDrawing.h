// Puts the engine's UI (engine/ui's draw items: shapes, icons, texts with their clips) into the
// frame's draw list, so the renderer draws the game's screens on top of the scene.
#pragma once

#include "engine/render/RenderWorld.h"

namespace platform::gl {

// Registers the UI as a contributor of `runtime`'s render world (after the scene); returns its id.
engine::render::RenderWorld::ContributorId InstallUiDrawing(engine::Runtime& runtime);

}  // namespace platform::gl
