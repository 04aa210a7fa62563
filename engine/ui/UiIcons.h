// The game's icon art, drawn by code: each named icon is a shape defined by a few circles, boxes
// and strokes, rasterised once into a small white RGBA picture that the renderer tints.
#pragma once

#include <memory>
#include <string>

#include "engine/render/DrawList.h"

namespace engine::ui {

// The picture of an icon ("play", "gear", "close", "speaker", "speaker_off", "vibrate",
// "vibrate_off", "coin", "hand", "check", "lock"), made on first use; none for an unknown name.
std::shared_ptr<const render::Image> IconImage(const std::string& name);
// Coverage of an icon at a point of its square, both coordinates in -1..1 (y up).
bool IconCovers(const std::string& name, float x, float y);

}  // namespace engine::ui
