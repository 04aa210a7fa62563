// The UI's icons ("play", "gear", "close", "speaker", "speaker_off", "vibrate", "vibrate_off",
// "coin", "hand", "check", "lock") drawn by our own code: each is a few distance-field shapes
// rasterised once into a white-on-transparent picture that the UI tints. No art files are shipped.
#pragma once

#include <memory>
#include <string>

#include "engine/render/DrawList.h"

namespace platform::gl {

// The icon's picture (size x size), or null for an unknown name. Cached per name.
std::shared_ptr<const engine::render::Image> IconImage(const std::string& name, int size = 128);

}  // namespace platform::gl
