// The game's icon art, drawn by code: each named icon is one signed distance in icon space, made
// of a few circles, boxes, strokes and convex polygons. The one description serves the renderer,
// which rasterises it once per size into a white picture that it tints, and every check of what
// an icon covers (the colour symbols must differ by shape), so both see the same shapes. No art
// files are shipped.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/DrawList.h"

namespace engine::ui {

// Signed distance from `p` to the named icon's outline, negative inside; none for an unknown
// name. Icon space spans -1..1 on both axes, +Y up. Names: "play", "close", "check", "coin",
// "gear", "shop", "speaker", "speaker_off", "vibrate", "vibrate_off", "hand", "lock", "back",
// "restart", "undo", "hint", "star" and the colour symbols "sym_circle", "sym_triangle",
// "sym_square", "sym_diamond", "sym_star", "sym_cross", "sym_heart", "sym_hexagon".
std::optional<float> IconDistance(const std::string& name, glm::vec2 p);

// Whether the named icon covers `p` (icon space); false for an unknown name.
bool IconCovers(const std::string& name, glm::vec2 p);

// The icon's picture, size x size pixels of white with the coverage in alpha (edges smoothed
// over one pixel); null for an unknown name or a size below one. Made once per name and size.
std::shared_ptr<const render::Image> IconImage(const std::string& name, int size);

}  // namespace engine::ui
