// A stand-in stage built from the render model alone: a board with sockets, tangled ropes of the
// game's colours ending in plugs, a picture wall with its nodes, a light, the sky and a camera. It
// lets the renderer be looked at, measured and tested before (and independently of) the levels.
#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Runtime;
class SceneObject;
class Camera;
namespace render {
class TubeRenderer;
}  // namespace render
}  // namespace engine

namespace platform {

struct DemoScene {
    engine::Camera* camera = nullptr;
    std::vector<engine::render::TubeRenderer*> ropes;
    std::vector<glm::vec4> colors;
};

// `ropeCount` ropes (up to 16) of `particles` particles each, crossing one another.
DemoScene BuildDemoScene(engine::Runtime& runtime, int ropeCount, int particles = 40);

// Lights every rope of the scene with its own colour (as the level's final animation does).
void LightDemoRopes(DemoScene& scene, float strength);

// Picture mode: the wall of nodes seen from the front, cables plugged in by their first end and
// hanging, one being carried to its glowing node, one just plugged in with its sparks.
DemoScene BuildDemoPicture(engine::Runtime& runtime);

// A menu drawn through the UI part of the draw list: a level map of round numbered buttons on a
// route, a coin counter and a play button (stand-in content for looking at the UI drawing).
void AddDemoMenu(engine::Runtime& runtime);

}  // namespace platform
