// A stand-in stage built from the render model alone: a board with sockets, tangled ropes of the
// game's colours ending in plugs, a picture wall with its nodes, a light, the sky and a camera. It
// lets the renderer be looked at, measured and tested before (and independently of) the levels.
#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Runtime;
class SceneObject;
namespace render {
class TubeRenderer;
class Camera;
}  // namespace render
}  // namespace engine

namespace platform {

struct DemoScene {
    engine::render::Camera* camera = nullptr;
    std::vector<engine::render::TubeRenderer*> ropes;
    std::vector<glm::vec4> colors;
};

// `ropeCount` ropes (up to 16) of `particles` particles each, crossing one another.
DemoScene BuildDemoScene(engine::Runtime& runtime, int ropeCount, int particles = 40);

// Lights every rope of the scene with its own colour (as the level's final animation does).
void LightDemoRopes(DemoScene& scene, float strength);

}  // namespace platform
