// What the screens built in code share; see UiParts.h.
#include "ui/screens/UiParts.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "level/LevelChecker.h"
#include "ropes/RopeColorConfig.h"

namespace Game::UISystem::Scripts::UiParts {

using engine::SceneObject;

// The layer is set on each element explicitly, and the RectTransform is added here so that RectOf
// can rely on it.
SceneObject& Node(SceneObject& parent, const std::string& name) {
    SceneObject* o = parent.GetRuntime().CreateObject(name, &parent);
    o->SetLayer(engine::ui::kUiLayer);
    o->AddComponent<engine::ui::RectTransform>();
    return *o;
}

// Dereferences without a check: the object must have a RectTransform, as those made by Node do.
engine::ui::RectTransform& RectOf(SceneObject& o) {
    return *o.GetComponent<engine::ui::RectTransform>();
}

SceneObject& Placed(SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                    glm::vec2 size) {
    SceneObject& o = Node(parent, name);
    RectOf(o).Place(anchor, pos, size);
    return o;
}

engine::ui::Image& AddImage(SceneObject& o, engine::ui::SpriteRef sprite, glm::vec4 color,
                            bool raycast) {
    auto* img = o.AddComponent<engine::ui::Image>();
    img->sprite = std::move(sprite);
    img->color = color;
    img->raycastTarget = raycast;
    return *img;
}

engine::ui::SpriteRef Rounded(float radius) {
    return engine::ui::MakeSprite("Rounded" + std::to_string(static_cast<int>(radius)),
                                  engine::ui::Sprite::Shape::RoundedRect, radius);
}

// Strokes are added below the frame and earlier ones are not removed, so a second call on the same
// frame draws over the first.
void DrawFigure(SceneObject& frame, const Game::Level::PictureData& picture, float strokeWidth) {
    const std::vector<int> second = Game::Level::IntendedSecondNodes(picture);
    // The figure's box, fitted into the frame with a margin, as the lit wall frames it.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const auto* nodes : {&picture.nodes1, &picture.nodes2}) {
        for (const auto& n : *nodes) {
            lo = glm::min(lo, n.position);
            hi = glm::max(hi, n.position);
        }
    }
    // With no nodes the box keeps its inverted start values, 1e9 against -1e9, and there is
    // nothing to draw.
    if (lo.x > hi.x) return;
    // Only the frame's width is read, so the frame is taken to be square. For a frame 200 wide and
    // a figure 10 by 5, inner is 144 and k is 14.4, leaving a margin of 28 at each side. The 1e-3
    // floor prevents a division by zero when all nodes coincide.
    const float inner = RectOf(frame).SizeDelta().x * 0.72f;
    const float k = inner / std::max({hi.x - lo.x, hi.y - lo.y, 1e-3f});
    const glm::vec2 mid = (lo + hi) * 0.5f;
    for (std::size_t i = 0; i < picture.nodes1.size() && i < second.size(); ++i) {
        // A cable whose second node is not a valid index into nodes2 gets no stroke; the others
        // are still drawn.
        if (second[i] < 0 || second[i] >= static_cast<int>(picture.nodes2.size())) continue;
        const glm::vec2 a = (picture.nodes1[i].position - mid) * k;
        const glm::vec2 b =
            (picture.nodes2[static_cast<std::size_t>(second[i])].position - mid) * k;
        const glm::vec2 d = b - a;
        // The stroke is centred between its nodes and one width longer than their distance, so its
        // round ends are centred on the nodes: 50 apart at width 8 gives 58 by 8.
        SceneObject& stroke = Placed(frame, "Stroke" + std::to_string(i), {0.5f, 0.5f},
                                     (a + b) * 0.5f, {glm::length(d) + strokeWidth, strokeWidth});
        // The rectangle is laid out along x, then turned about its centre: d = (30, 40) gives
        // about 53 degrees.
        stroke.GetTransform().SetLocalRotation(
            glm::angleAxis(std::atan2(d.y, d.x), glm::vec3(0.0f, 0.0f, 1.0f)));
        AddImage(stroke, Rounded(strokeWidth * 0.5f),
                 Game::RopeSystem::Scripts::RopeColorConfig::GetColorOf(picture.nodes1[i].color),
                 false);
    }
}

}  // namespace Game::UISystem::Scripts::UiParts
