/*
 * Turns a shape, its slot materials and its object's transform into one MeshDraw per Collect, and
 * keeps this renderer's raw pointer in RenderWorld only while enabled.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Runtime.h"
#include "engine/render/RenderWorld.h"

namespace engine::render {

void MeshRenderer::SetShape(Shape s, glm::vec4 base) {
    shape = s;
    materials.clear();
    for (int i = 0; i < SlotCount(s); ++i) materials.push_back(Material::Create({}, base));
}

Material* MeshRenderer::GetMaterial(int slot) const {
    return SharedMaterial(slot).get();
}

std::shared_ptr<Material> MeshRenderer::SharedMaterial(int slot) const {
    if (slot >= 0 && slot < static_cast<int>(materials.size())) return materials[slot];
    return materials.empty() ? nullptr : materials.front();
}

void MeshRenderer::Collect(DrawList& list) const {
    MeshDraw d;
    d.shape = shape;
    d.model = Owner().GetTransform().LocalToWorld();
    // Column 3 holds the matrix's translation, so the offset acts in world space, unaffected by
    // the object's rotation or scale.
    d.model[3] += glm::vec4(drawOffset, 0.0f);
    d.castsShadow = castsShadow;
    d.lift = lift;
    for (int i = 0; i < kMaxMaterialSlots; ++i) {
        if (const Material* m = GetMaterial(i)) d.slots[i] = m->Surface();
    }
    list.meshes.push_back(d);
}

void MeshRenderer::OnEnable() {
    Runtime::Current().GetService<RenderWorld>().Add(this);
}
void MeshRenderer::OnDisable() {
    // The lookup may come back null, and then there is no registry left to leave.
    if (auto* world = Runtime::Current().FindService<RenderWorld>()) world->Remove(this);
}

}  // namespace engine::render
