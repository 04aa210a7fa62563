// What a drawing backend offers the engine: draw one frame's list. The headless run has none; the
// desktop and offscreen backends install the OpenGL one.
#pragma once

#include "engine/render/DrawList.h"

namespace engine::render {

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void Draw(const DrawList& list) = 0;
};

}  // namespace engine::render
