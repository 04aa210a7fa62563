/*
 * Turns a light component into plain LightData, and keeps it registered with the RenderWorld
 * between OnEnable and OnDisable.
 */
#include "engine/render/Light.h"

#include "engine/core/Runtime.h"
#include "engine/render/RenderWorld.h"

namespace engine::render {

LightData Light::Data() const {
    LightData d;
    d.type = type;
    d.position = Owner().GetTransform().Position();
    // Read from the transform on each call, so nothing needs updating when the object moves.
    d.direction = Owner().GetTransform().Forward();
    d.color = glm::vec3(color);
    d.intensity = intensity;
    d.range = range;
    d.castsShadow = castsShadow;
    return d;
}

void Light::OnEnable() {
    Runtime::Current().GetService<RenderWorld>().Add(this);
}
void Light::OnDisable() {
    if (auto* world = Runtime::Current().FindService<RenderWorld>()) world->Remove(this);
}

}  // namespace engine::render
