// When two frames look the same: a still window draws nothing, so a change that shows must never
// pass for "the same", and a settled rope's last sway below what any pixel shows must.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/DrawList.h"

using namespace engine::render;

namespace {
DrawList AFrame(const std::shared_ptr<Image>& picture) {
    DrawList l;
    l.lights.push_back({});
    MeshDraw plug;
    plug.shape = Shape::Plug;
    l.meshes.push_back(plug);
    const glm::vec3 rope[] = {{0, 0, 0}, {1, 0, 0}, {2, 0.1f, 0}};
    l.AddTube(rope, 0.05f, {});
    UiQuad q;
    q.rect = {10, 10, 100, 40};
    q.image = picture;
    l.AddQuad(q);
    UiText t;
    t.text = "Level 1";
    l.AddText(t);
    return l;
}
}  // namespace

TEST(DrawList, LookTheSameOnlyWhenNothingVisibleChanged) {
    auto picture = std::make_shared<Image>();
    const DrawList shown = AFrame(picture);
    struct Case {
        const char* what;
        std::function<void(DrawList&)> change;
        bool same;
    };
    const Case cases[] = {
        {"nothing", [](DrawList&) {}, true},
        {"a settled rope sways a tenth of a millimetre",
         [](DrawList& l) { l.points[1].y += 1e-4f; }, true},
        {"a rope moves two millimetres", [](DrawList& l) { l.points[1].y += 2e-3f; }, false},
        {"the held rope lights up", [](DrawList& l) { l.tubes[0].lift = 1.0f; }, false},
        {"its other end lights up", [](DrawList& l) { l.meshes[0].lift = 1.0f; }, false},
        {"a plug turns", [](DrawList& l) { l.meshes[0].model[3].x += 0.01f; }, false},
        {"a colour fades a step", [](DrawList& l) { l.meshes[0].slots[0].baseColor.r -= 0.01f; },
         false},
        {"a rope more",
         [](DrawList& l) {
             const glm::vec3 p[] = {{0, 1, 0}, {1, 1, 0}};
             l.AddTube(p, 0.05f, {});
         },
         false},
        {"a spark", [](DrawList& l) { l.particles.push_back({}); }, false},
        {"the camera moves", [](DrawList& l) { l.camera.view[3].z += 0.01f; }, false},
        {"bloom switched on", [](DrawList& l) { l.camera.postProcessing = true; }, false},
        {"a label's text", [](DrawList& l) { l.texts[0].text = "Level 2"; }, false},
        {"a button slides half a pixel", [](DrawList& l) { l.quads[0].rect.x += 0.5f; }, false},
    };
    for (const Case& c : cases) {
        DrawList next = AFrame(picture);
        c.change(next);
        EXPECT_EQ(LookTheSame(next, shown), c.same) << c.what;
    }
    // On a screen, what counts is the pixel: a camera 10 units away with a 90 degree view on
    // 1000 pixels shows 50 pixels a unit, so 5 mm is a quarter pixel and 5 cm two and a half.
    DrawList seen = AFrame(picture);
    seen.camera.view = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -10));
    seen.camera.projection = glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 100.0f);
    for (auto [move, same] : {std::pair{0.005f, true}, std::pair{0.05f, false}}) {
        DrawList next = seen;
        next.points[1].y += move;
        EXPECT_EQ(LookTheSame(next, seen, 1000.0f), same) << move << " units";
    }
    // A picture redrawn in place (same object, new version) is a change too.
    DrawList next = AFrame(picture);
    picture->version++;
    DrawList redrawn = AFrame(picture);
    EXPECT_TRUE(LookTheSame(next, shown));
    EXPECT_FALSE(LookTheSame(redrawn, shown));
}
