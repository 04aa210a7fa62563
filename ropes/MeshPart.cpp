// A mechanic's piece of scenery; see MeshPart.h.
#include "ropes/MeshPart.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace Game::RopeSystem::Scripts {

// The position is in world space even though the object gets a parent, while the scale is local to
// that parent. A zero scale is fine: CrumblingSocket grows its pit from one.
engine::SceneObject* Part(engine::SceneObject& parent, const char* name, glm::vec3 at,
                          glm::vec3 scale, engine::render::Shape shape, glm::vec4 color) {
    engine::SceneObject* o = engine::Runtime::Current().CreateObject(name, &parent);
    o->GetTransform().SetPosition(at);
    o->GetTransform().SetLocalScale(scale);
    o->AddComponent<engine::render::MeshRenderer>()->SetShape(shape, color);
    return o;
}

}  // namespace Game::RopeSystem::Scripts
