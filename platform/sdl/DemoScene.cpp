/*
 * Builds showcase scenes out of simple shapes, tubes and particle effects placed straight into the
 * runtime, and registers a drawn menu. The two builders share Make and the kColors table, set the
 * sky and ambient light in the runtime's RenderSettings, and return raw pointers to components on
 * objects that the runtime created. They fill ropes and colors in step, one entry of each per
 * rope, and LightDemoRopes relies on that pairing. AddDemoMenu stands apart: it installs a
 * callback that fills the draw list from the current screen size.
 */
#include "platform/sdl/DemoScene.h"

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/TubeRenderer.h"
#include "engine/ui/UiIcons.h"

namespace platform {

using namespace engine::render;

namespace {
// Both builders index this table with a modulo of 8 written out by hand, so a change in the number
// of rows must be matched in those places.
const glm::vec4 kColors[] = {
    {0.56f, 0.0f, 1.0f, 1}, {1.0f, 0.0f, 0.96f, 1}, {0.0f, 1.0f, 1.0f, 1},  {0.0f, 0.04f, 1.0f, 1},
    {0.08f, 1.0f, 0.0f, 1}, {1.0f, 0.96f, 0.0f, 1}, {1.0f, 0.48f, 0.0f, 1}, {1.0f, 0.0f, 0.0f, 1},
};

// Creates one object with a MeshRenderer and returns it for further changes such as a rotation.
// The smoothness loop runs after SetShape and covers the whole materials list, because a shape can
// have more than one: the plug has a second one that BuildDemoScene recolours.
engine::SceneObject* Make(engine::Runtime& rt, const char* name, Shape shape, glm::vec3 pos,
                          glm::vec3 scale, glm::vec4 color, float smooth = 0.4f) {
    engine::SceneObject* o = rt.CreateObject(name);
    o->GetTransform().SetLocalPosition(pos);
    o->GetTransform().SetLocalScale(scale);
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetShape(shape, color);
    for (auto& m : r->materials) m->SetFloat(Material::kSmoothness, smooth);
    return o;
}
}  // namespace

// Lays the ropes out by arithmetic on the index alone, with no random numbers, so equal arguments
// give the same layout. particles must be at least 2, because the spacing along a rope divides by
// particles - 1.
DemoScene BuildDemoScene(engine::Runtime& rt, int ropeCount, int particles) {
    DemoScene scene;
    auto& settings = rt.GetService<RenderSettings>();
    settings.ambientLight = {0.45f, 0.46f, 0.55f, 1.0f};
    settings.skybox = RenderSettings::MakeSky({.top = {0.20f, 0.27f, 0.45f},
                                               .horizon = {0.62f, 0.62f, 0.72f},
                                               .bottom = {0.16f, 0.15f, 0.20f}});

    engine::SceneObject* cam = rt.CreateObject("Main Camera");
    cam->GetTransform().SetLocalPosition({0.0f, 10.5f, -6.0f});
    cam->GetTransform().LookAt({0.0f, 0.0f, 0.6f});
    scene.camera = cam->AddComponent<engine::Camera>();
    scene.camera->fieldOfView = 52.0f;

    engine::SceneObject* sun = rt.CreateObject("Light");
    sun->GetTransform().SetLocalPosition({2, 8, -3});
    sun->GetTransform().LookAt({0, 0, 0.8f});
    auto* light = sun->AddComponent<Light>();
    light->color = {1.0f, 0.96f, 0.9f, 1.0f};
    light->intensity = 1.25f;

    Make(rt, "Board", Shape::Box, {0, -0.1f, 0.6f}, {6.4f, 0.2f, 8.6f}, {0.82f, 0.80f, 0.76f, 1},
         0.2f);
    // The picture wall stands behind the board, its nodes facing the camera.
    Make(rt, "PictureWall", Shape::Box, {0, 1.5f, 5.3f}, {6.0f, 3.4f, 0.2f},
         {0.24f, 0.24f, 0.30f, 1}, 0.3f);

    const int n = std::max(1, std::min(ropeCount, 16));
    const float span = 5.2f;
    for (int i = 0; i < n; ++i) {
        const glm::vec4 color = kColors[i % 8];
        scene.colors.push_back(color);
        // Ends on the left and right edges, shuffled so that every rope crosses several others.
        const float za =
            -3.0f + 7.0f * static_cast<float>(i) / static_cast<float>(std::max(n - 1, 1));
        // Steps of five modulo n scatter the right-hand slots. With n = 8 the left slots 0 to 7
        // lead to 3, 0, 5, 2, 7, 4, 1, 6, each used once because 5 and 8 share no factor; rope 0
        // thus runs from z = -3 to z = 0. The max in the divisor keeps a single rope from dividing
        // by zero.
        const float zb = -3.0f + 7.0f * static_cast<float>((i * 5 + 3) % n) /
                                     static_cast<float>(std::max(n - 1, 1));
        const glm::vec3 a(-span * 0.5f, 0.35f, za), b(span * 0.5f, 0.35f, zb);
        for (const glm::vec3& end : {a, b}) {
            Make(rt, "Socket", Shape::Ring, {end.x, 0.02f, end.z}, glm::vec3(0.55f),
                 {0.35f, 0.36f, 0.40f, 1}, 0.8f);
            engine::SceneObject* plug =
                Make(rt, "Handle", Shape::Plug, end + glm::vec3(0, 0.05f, 0), glm::vec3(0.7f),
                     {0.93f, 0.93f, 0.95f, 1}, 0.7f);
            plug->GetComponent<MeshRenderer>()->GetMaterial(1)->SetColor(color);
        }
        engine::SceneObject* ropeObj = rt.CreateObject("Rope");
        auto* tube = ropeObj->AddComponent<TubeRenderer>();
        tube->radius = 0.07f;
        tube->GetMaterial()->SetColor(color);
        tube->GetMaterial()->SetFloat(Material::kSmoothness, 0.55f);
        std::vector<glm::vec3> pts;
        for (int k = 0; k < particles; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(particles - 1);
            glm::vec3 p = glm::mix(a + glm::vec3(0, 0.4f, 0), b + glm::vec3(0, 0.4f, 0), t);
            const float wave = std::sin(t * 3.14159f * (2.0f + static_cast<float>(i % 3))) * 0.9f;
            // The second sine is zero at both ends and one in the middle, so the sideways waves
            // fade out there and the rope still meets its two plugs. For rope 0 at t = 0.25 the
            // shift is 0.9 * 0.707, about 0.64.
            p.z += wave * std::sin(t * 3.14159f);
            // Replaces the interpolated height with one of four levels, 0.08, 0.14, 0.20 or 0.26,
            // so that ropes next to each other in the count lie at different heights.
            p.y = 0.08f + 0.06f * static_cast<float>(i % 4);
            if (t < 0.06f || t > 0.94f) p.y = 0.45f;  // rising into the plugs
            pts.push_back(p);
        }
        tube->SetPoints(pts);
        scene.ropes.push_back(tube);

        // Picture nodes in a ring on the wall, one per rope colour.
        const float ang = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        // Spreads the nodes evenly around a circle of radius 1.1. Their z of 5.18 is 0.12 nearer
        // the camera than the wall's centre, just over half of its 0.2 depth, so the wall does not
        // hide them.
        engine::SceneObject* node = Make(rt, "Node", Shape::Disc,
                                         {1.1f * std::cos(ang), 1.6f + 1.1f * std::sin(ang), 5.18f},
                                         glm::vec3(0.38f), color, 0.5f);
        node->GetTransform().SetEulerAngles({-90.0f, 0.0f, 0.0f});
        auto* glow = node->AddComponent<ParticleEffect>();
        glow->kind = ParticleEffect::Kind::Glow;
        glow->startColor = color;
        glow->glowRadius = 0.3f;
        if (i % 3 == 0) glow->Play();
    }
    return scene;
}

// Pairs ropes[i] with colors[i], so the scene must have both lists filled to the same length.
// Repeated calls overwrite the emission colour, which lets strength be animated; the keyword stays
// enabled even at strength 0. Only red, green and blue are scaled, and alpha stays 1.
void LightDemoRopes(DemoScene& scene, float strength) {
    for (std::size_t i = 0; i < scene.ropes.size(); ++i) {
        Material* m = scene.ropes[i]->GetMaterial();
        m->SetColor(Material::kEmissionColor, glm::vec4(glm::vec3(scene.colors[i]) * strength, 1));
        m->EnableKeyword(Material::kEmissionKeyword);
    }
}

}  // namespace platform

namespace platform {

// Picks each cable's state by its index: 0 and 1 are plugged in and lit, 2 is being carried, 3 and
// 4 hang loose. The camera looks along +Z, so in the offsets below a smaller z is nearer to the
// viewer.
DemoScene BuildDemoPicture(engine::Runtime& rt) {
    DemoScene scene;
    auto& settings = rt.GetService<RenderSettings>();
    settings.ambientLight = {0.40f, 0.42f, 0.52f, 1.0f};
    settings.skybox = RenderSettings::MakeSky({.top = {0.12f, 0.14f, 0.30f},
                                               .horizon = {0.40f, 0.36f, 0.52f},
                                               .bottom = {0.10f, 0.09f, 0.14f}});
    engine::SceneObject* cam = rt.CreateObject("Main Camera");
    cam->GetTransform().SetLocalPosition({0.0f, 1.8f, -11.5f});
    cam->GetTransform().LookAt({0.0f, 1.9f, 0.0f});
    scene.camera = cam->AddComponent<engine::Camera>();
    scene.camera->fieldOfView = 55.0f;
    scene.camera->renderPostProcessing = true;

    engine::SceneObject* sun = rt.CreateObject("Light");
    sun->GetTransform().SetLocalPosition({-3, 6, -6});
    sun->GetTransform().LookAt({0, 1, 0});
    sun->AddComponent<Light>()->intensity = 1.0f;

    Make(rt, "PictureWall", Shape::Box, {0, 1.0f, 0.25f}, {6.0f, 9.0f, 0.3f},
         {0.20f, 0.21f, 0.27f, 1}, 0.3f);

    // The first ends sit on a row at the top; the picture (a star) takes the second ends.
    const int n = 5;
    for (int i = 0; i < n; ++i) {
        const glm::vec4 color = kColors[(i * 3) % 8];
        scene.colors.push_back(color);
        const glm::vec3 top(-2.0f + static_cast<float>(i), 4.6f, 0.0f);
        // Starts at a quarter turn, straight up, and advances 72 degrees per cable: node 0 sits at
        // (0, 2.8), node 1 near (-1.52, 1.69).
        const float ang = 1.5707963f + 6.2831853f * static_cast<float>(i) / n;
        const glm::vec3 node(1.6f * std::cos(ang), 1.2f + 1.6f * std::sin(ang), 0.0f);
        for (const glm::vec3& p : {top, node}) {
            // The wall is centred at z 0.25 and 0.3 deep, so 0.08 puts the disc just in front of
            // it. The ring at 0.06 comes slightly nearer still, which keeps the two from
            // coinciding.
            engine::SceneObject* d = Make(rt, "Node", Shape::Disc, p + glm::vec3(0, 0, 0.08f),
                                          glm::vec3(0.42f), color, 0.6f);
            d->GetTransform().SetEulerAngles({-90.0f, 0.0f, 0.0f});
            Make(rt, "NodeRing", Shape::Ring, p + glm::vec3(0, 0, 0.06f), glm::vec3(0.55f),
                 {0.7f, 0.7f, 0.75f, 1}, 0.8f)
                ->GetTransform()
                .SetEulerAngles({-90.0f, 0.0f, 0.0f});
        }
        // Plugs lie along the wall's normal (-Z) with the sleeve facing out.
        auto plug = [&](glm::vec3 at) {
            engine::SceneObject* h =
                Make(rt, "Handle", Shape::Plug, at, glm::vec3(0.6f), color, 0.7f);
            h->GetTransform().SetEulerAngles({-90.0f, 0.0f, 0.0f});
            return h;
        };
        plug(top + glm::vec3(0, 0, -0.25f));

        glm::vec3 end;
        bool plugged = i < 2;
        if (plugged) {
            end = node + glm::vec3(0, 0, -0.25f);
        } else if (i == 2) {
            end = node + glm::vec3(0.9f, -0.7f, -0.9f);  // carried by the finger, nearly there
            auto* glow = rt.CreateObject("Glow");
            glow->GetTransform().SetLocalPosition(node + glm::vec3(0, 0, -0.1f));
            auto* fx = glow->AddComponent<ParticleEffect>();
            fx->kind = ParticleEffect::Kind::Glow;
            fx->startColor = color;
            fx->Play();
        } else {
            end = top + glm::vec3(0.15f * static_cast<float>(i - 3), -2.0f, -0.5f);  // hanging
        }
        plug(end);
        std::vector<glm::vec3> pts;
        const glm::vec3 a = top + glm::vec3(0, 0, -0.5f);
        const glm::vec3 b = end + glm::vec3(0, 0, -0.2f);
        for (int k = 0; k <= 30; ++k) {
            const float t = static_cast<float>(k) / 30.0f;
            glm::vec3 p = glm::mix(a, b, t);
            // Half a sine wave: nothing at the ends, so the cable stays attached to its plugs, and
            // the full 0.9 in the middle.
            p.y -= 0.9f * std::sin(t * 3.14159f);  // the cable sags under its weight
            p.z -= 0.4f * std::sin(t * 3.14159f);
            pts.push_back(p);
        }
        auto* tube = rt.CreateObject("Cable")->AddComponent<TubeRenderer>();
        tube->radius = 0.06f;
        tube->GetMaterial()->SetColor(color);
        tube->SetPoints(pts);
        if (plugged) {
            tube->GetMaterial()->SetColor(Material::kEmissionColor, color * 0.8f);
            tube->GetMaterial()->EnableKeyword(Material::kEmissionKeyword);
        }
        scene.ropes.push_back(tube);
        if (i == 1) {
            auto* spark = rt.CreateObject("Sparks");
            spark->GetTransform().SetLocalPosition(node + glm::vec3(0, 0, -0.3f));
            auto* fx = spark->AddComponent<ParticleEffect>();
            fx->startColor = {1.0f, 0.9f, 0.6f, 1.0f};
            fx->Play();
        }
    }
    return scene;
}

// The callback holds a reference to rt and nothing here unregisters it, so the runtime must stay
// alive as long as the callback can run. A second call registers another menu.
void AddDemoMenu(engine::Runtime& rt) {
    auto& world = rt.GetService<RenderWorld>();
    world.AddContributor([&rt](DrawList& list) {
        const float w = static_cast<float>(rt.screen.width);
        const float h = static_cast<float>(rt.screen.height);
        // Sizes are scaled by the width alone: at 540 pixels u is 0.5 and the 520-unit play button
        // becomes 260 wide. Items placed from h, such as the coins and the title, keep their
        // distance to that edge on a taller screen.
        const float u = w / 1080.0f;  // reference canvas 1080 wide
        UiQuad bg;
        bg.rect = {0, 0, w, h};
        bg.color = {0.09f, 0.10f, 0.16f, 0.92f};
        list.AddQuad(bg);
        // The route: dots between the level buttons, winding up the map.
        auto at = [&](int level) {
            // Level 0 is centred at height 380; level 1 swings 260 * sin(1.3), about 251 units, to
            // the right at height 610.
            const float x = w * 0.5f + std::sin(static_cast<float>(level) * 1.3f) * 260.0f * u;
            return glm::vec2(x, (380.0f + static_cast<float>(level) * 230.0f) * u);
        };
        // Six buttons have five gaps. The dots stand at one to four fifths of each gap, leaving
        // out the ends where the buttons go. The first three gaps are gold because they lead up to
        // the selected level, index 3.
        for (int i = 0; i < 5; ++i) {
            for (int k = 1; k < 5; ++k) {
                const glm::vec2 p = glm::mix(at(i), at(i + 1), static_cast<float>(k) / 5.0f);
                UiQuad dot;
                dot.rect = {p.x - 9 * u, p.y - 9 * u, 18 * u, 18 * u};
                dot.cornerRadius = 9 * u;
                dot.color = i < 3 ? glm::vec4(1, 0.85f, 0.3f, 1) : glm::vec4(0.4f, 0.42f, 0.5f, 1);
                list.AddQuad(dot);
            }
        }
        for (int i = 0; i < 6; ++i) {
            const glm::vec2 p = at(i);
            const bool reached = i <= 3, selected = i == 3;
            const float r = (selected ? 95.0f : 80.0f) * u;
            UiQuad b;
            b.rect = {p.x - r, p.y - r, 2 * r, 2 * r};
            b.cornerRadius = r;
            b.color =
                reached ? glm::vec4(0.98f, 0.55f, 0.20f, 1) : glm::vec4(0.30f, 0.32f, 0.40f, 1);
            b.outlineWidth = 8 * u;
            b.outlineColor = selected ? glm::vec4(1, 1, 1, 1) : glm::vec4(0.15f, 0.16f, 0.22f, 1);
            list.AddQuad(b);
            UiText t;
            t.text = std::to_string(i + 1);
            t.rect = b.rect;
            t.size = 64 * u;
            t.color = reached ? glm::vec4(1) : glm::vec4(0.6f, 0.62f, 0.7f, 1);
            list.AddText(t);
        }
        UiQuad play;
        play.rect = {w * 0.5f - 260 * u, 90 * u, 520 * u, 170 * u};
        play.cornerRadius = 60 * u;
        play.color = {0.20f, 0.78f, 0.42f, 1};
        play.outlineWidth = 6 * u;
        play.outlineColor = {0.1f, 0.45f, 0.25f, 1};
        list.AddQuad(play);
        UiText label;
        label.text = "PLAY";
        label.rect = play.rect;
        label.size = 84 * u;
        label.bold = true;
        list.AddText(label);
        UiQuad coins;
        coins.rect = {w - 330 * u, h - 150 * u, 290 * u, 100 * u};
        coins.cornerRadius = 50 * u;
        coins.color = {0, 0, 0, 0.45f};
        list.AddQuad(coins);
        UiQuad coin;
        coin.rect = {w - 320 * u, h - 140 * u, 80 * u, 80 * u};
        coin.cornerRadius = 40 * u;
        coin.color = {1.0f, 0.8f, 0.2f, 1};
        coin.outlineWidth = 6 * u;
        coin.outlineColor = {0.8f, 0.55f, 0.1f, 1};
        list.AddQuad(coin);
        UiText amount;
        amount.text = "1 250";
        amount.rect = {w - 230 * u, h - 150 * u, 180 * u, 100 * u};
        amount.size = 56 * u;
        amount.align = TextAlign::Left;
        list.AddText(amount);
        // The icon row: settings and its toggles, as the settings popup shows them.
        const char* icons[] = {"gear",  "speaker", "speaker_off", "vibrate", "vibrate_off", "play",
                               "close", "check",   "lock",        "hand",    "coin"};
        // The bound of 11 has to match the icons array. Six fit in a row, the sixth ending at 30 +
        // 5 * 175 + 150 = 1055 of 1080 units; index 7 goes to the second row at x = 205.
        for (int i = 0; i < 11; ++i) {
            UiQuad back;
            const float x = (30.0f + static_cast<float>(i % 6) * 175.0f) * u;
            const float y = h - (520.0f + static_cast<float>(i / 6) * 170.0f) * u;
            back.rect = {x, y, 150 * u, 150 * u};
            back.cornerRadius = 36 * u;
            back.color = {0.25f, 0.45f, 0.95f, 1};
            list.AddQuad(back);
            UiQuad icon;
            icon.rect = {x + 25 * u, y + 25 * u, 100 * u, 100 * u};
            icon.image = engine::ui::IconImage(icons[i], 128);
            list.AddQuad(icon);
        }
        UiText title;
        title.text = "Tanglewire";
        title.rect = {0, h - 330 * u, w, 140 * u};
        title.size = 120 * u;
        title.bold = true;
        title.color = {1, 1, 1, 1};
        list.AddText(title);
    });
}

}  // namespace platform
