// A mechanic's piece of scenery (a padlock's body, a socket's crack): a shape of its own under
// the socket, so that the mechanics that dress sockets build their parts alike.
#pragma once

#include <glm/glm.hpp>

#include "engine/render/MeshRenderer.h"

namespace engine {
class SceneObject;
}

namespace Game::RopeSystem::Scripts {

// A child of `parent` named `name`, at world position `at`, of local scale `scale`, drawn as
// `shape` in `color`.
engine::SceneObject* Part(engine::SceneObject& parent, const char* name, glm::vec3 at,
                          glm::vec3 scale, engine::render::Shape shape, glm::vec4 color);

}  // namespace Game::RopeSystem::Scripts
